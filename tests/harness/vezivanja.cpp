/*
 * Puts each binding into a mutex-guarded log that the threads share, then forwards the call to the
 * library.
 */
#include "vezivanja.hpp"

#include "izvorna.hpp"

#include <mutex>

namespace {
std::mutex g_m;
std::vector<harness::Vezivanje> g_vezivanja;
}  // namespace

extern "C" Bool glXMakeCurrent(Display *d, GLXDrawable w, GLXContext k)
{
    static const auto prava = harness::izvorna(&glXMakeCurrent, "glXMakeCurrent");
    {
        // Logged before the bind, so a failed one counts too; the lock is released before the
        // library runs.
        std::lock_guard l(g_m);
        g_vezivanja.push_back({std::this_thread::get_id(), k});
    }
    return prava(d, w, k);
}

namespace harness {
void obrisi_vezivanja()
{
    std::lock_guard l(g_m);
    g_vezivanja.clear();
}

std::vector<Vezivanje> vezivanja()
{
    std::lock_guard l(g_m);
    return g_vezivanja;
}
}  // namespace harness
