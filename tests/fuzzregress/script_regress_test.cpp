// Replays the kept inputs of the script fuzz target (fuzz/script_fuzz.cpp) in a normal build.
#define LLVMFuzzerTestOneInput scriptOne
#include "fuzz/script_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzzregress/FuzzCases.h"

TEST(FuzzRegress, Script) { fuzzregress::replayAll("script", scriptOne); }
