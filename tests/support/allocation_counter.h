#pragma once

namespace zenlith::testing {

// Counts the allocations (operator new) of the test program that links this
// file, between start and stop: a loop that should allocate nothing shows
// it. Linking it replaces the program's operator new.
void startCountingAllocations();
// The allocations since the start; counting ends.
long stopCountingAllocations();

}  // namespace zenlith::testing
