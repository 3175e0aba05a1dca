// Replays the kept inputs of the font_outlines fuzz target (fuzz/font_outlines_fuzz.cpp) in a
// normal build.
#define LLVMFuzzerTestOneInput fontOutlinesOne
#include "fuzz/font_outlines_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzzregress/FuzzCases.h"

TEST(FuzzRegress, FontOutlines) { fuzzregress::replayAll("font_outlines", fontOutlinesOne); }
