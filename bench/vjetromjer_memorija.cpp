// A long run: vjetromjer for 60 seconds on a private virtual X server,
// resized every second, with its resident memory printed along the way.
// Growth after the first seconds would mean something piles up per frame
// or per event.
#include <X11/keysym.h>

#include <cstdio>
#include <string>
#include <thread>

#include "harness.hpp"

using namespace std::chrono_literals;

int main()
{
    harness::VirtualniServer server;
    harness::Proces program(VJETROMJER, {}, {"DISPLAY=" + server.ime(), "LIBGL_ALWAYS_SOFTWARE=1"});
    harness::Veza x(server.ime().c_str());
    const Window w = harness::nadji_prozor(x, "Vjetromjer", 10s);
    if (w == 0) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    std::printf("second  resident KiB\n");
    long na_5 = 0, zadnje = 0;
    for (int s = 0; s <= 60; ++s) {
        if (s % 5 == 0 || s == 2) {
            zadnje = harness::memorija_kib(program.pid(), "VmRSS:");
            std::printf("%6d  %8ld\n", s, zadnje);
            if (s == 5)
                na_5 = zadnje;
        }
        // A resize every second, between two sizes.
        XResizeWindow(x, w, s % 2 == 0 ? 700u : 600u, s % 2 == 0 ? 500u : 600u);
        XSync(x, False);
        std::this_thread::sleep_for(1s);
    }
    std::printf("growth from second 5 to second 60: %ld KiB\n", zadnje - na_5);
    harness::fokusiraj(x, w);
    harness::pritisni(x, XK_q);
    const bool kraj = program.cekaj_kraj(5s);
    std::printf("'q' at the end: %s\n",
                kraj && program.izasao_s(0) ? "status 0" : "did not end cleanly");
    return kraj && program.izasao_s(0) ? 0 : 1;
}
