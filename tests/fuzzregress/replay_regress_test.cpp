// Replays the kept inputs of the replay fuzz target (fuzz/replay_fuzz.cpp) in a normal build.
#define LLVMFuzzerTestOneInput replayOne
#include "fuzz/replay_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzzregress/FuzzCases.h"

TEST(FuzzRegress, Replay) { fuzzregress::replayAll("replay", replayOne); }
