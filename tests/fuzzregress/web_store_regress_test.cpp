// Replays the kept inputs of the web_store fuzz target (fuzz/web_store_fuzz.cpp) in a normal
// build.
#define LLVMFuzzerTestOneInput webStoreOne
#include "fuzz/web_store_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzzregress/FuzzCases.h"

TEST(FuzzRegress, WebStore) { fuzzregress::replayAll("web_store", webStoreOne); }
