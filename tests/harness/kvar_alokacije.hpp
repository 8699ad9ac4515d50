// Allocation failure injection for death tests: the allocations made
// through the project's zero-filled allocator are counted from the call of
// uskrati_alokaciju, and the chosen one returns null.
#pragma once

namespace harness {
// Makes the allocation with number `redni` (1 = the next one) fail.
void uskrati_alokaciju(int redni);
// Stops injecting failures.
void dopusti_alokacije();
}  // namespace harness
