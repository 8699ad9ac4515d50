// Preloaded into a program (LD_PRELOAD), holds back its first picture: the
// first glXSwapBuffers waits VJ_ODGODA_PRVE_SLIKE seconds (default 5)
// before it swaps, so that the window is shown, and stays empty, for that
// long, as on a slow or emulated machine. Every later swap is the GL
// library's own at once.
#include <GL/glx.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

extern "C" void glXSwapBuffers(Display *d, GLXDrawable povrsina)
{
    static std::atomic<bool> prva{true};
    if (prva.exchange(false)) {
        const char *odgoda = std::getenv("VJ_ODGODA_PRVE_SLIKE");
        std::this_thread::sleep_for(
            std::chrono::duration<double>(odgoda != nullptr ? std::atof(odgoda) : 5.0));
    }
    using Zamjena = void (*)(Display *, GLXDrawable);
    static const auto prava = reinterpret_cast<Zamjena>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    prava(d, povrsina);
}
