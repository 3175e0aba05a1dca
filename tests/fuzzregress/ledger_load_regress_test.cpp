// Replays the kept inputs of the ledger_load fuzz target (fuzz/ledger_load_fuzz.cpp) in a normal
// build.
#define LLVMFuzzerTestOneInput ledgerLoadOne
#include "fuzz/ledger_load_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzzregress/FuzzCases.h"

TEST(FuzzRegress, LedgerLoad) { fuzzregress::replayAll("ledger_load", ledgerLoadOne); }
