// Replays the kept inputs of the prefs_parse fuzz target (fuzz/prefs_parse_fuzz.cpp) in a normal
// build.
#define LLVMFuzzerTestOneInput prefsParseOne
#include "fuzz/prefs_parse_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzzregress/FuzzCases.h"

TEST(FuzzRegress, PrefsParse) { fuzzregress::replayAll("prefs_parse", prefsParseOne); }
