// Replays the kept inputs of the prefs_store fuzz target (fuzz/prefs_store_fuzz.cpp) in a normal
// build.
#define LLVMFuzzerTestOneInput prefsStoreOne
#include "fuzz/prefs_store_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzzregress/FuzzCases.h"

TEST(FuzzRegress, PrefsStore) { fuzzregress::replayAll("prefs_store", prefsStoreOne); }
