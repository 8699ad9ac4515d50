#include "kvar_alokacije.hpp"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<int> g_preostalo{0};  // 0: inject nothing
}

// Overrides the weak hook of the project's allocator in test binaries.
extern "C" bool osnova_uskrati_alokaciju(std::size_t, std::size_t)
{
    int n = g_preostalo.load();
    while (n > 0 && !g_preostalo.compare_exchange_weak(n, n - 1)) {
    }
    return n == 1;
}

namespace harness {
void uskrati_alokaciju(int redni) { g_preostalo.store(redni); }
void dopusti_alokacije() { g_preostalo.store(0); }
}  // namespace harness
