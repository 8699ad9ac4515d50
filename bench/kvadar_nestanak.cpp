// The cuboid viewer's window destroyed by another client while redraws are
// queued: 200 presses of 'r', each followed by a resize, then the window is
// destroyed. Prints the time from the destroy to the program's end and the
// program's peak virtual memory, beside the same input ended with 'q'.
// Run by hand: build/bench/kvadar_nestanak [rounds]
#include "harness.hpp"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace std::chrono_literals;
using Sat = std::chrono::steady_clock;

namespace {

struct Ishod {
    double sekunde = -1;
    long vrh_kib = -1;
    bool uredno = false;
};

// One round: the flood, then the destroy (or 'q'); the program is watched
// until it ends, its VmPeak read all along.
Ishod krug(const std::string &ime_servera, bool unisti)
{
    harness::Proces program(PRIKAZ_KVADRA, {}, {"DISPLAY=" + ime_servera});
    harness::Veza x(ime_servera.c_str());
    const Window w = harness::nadji_prozor(x, "Kvadar", 20s);
    if (w == 0)
        return {};
    harness::fokusiraj(x, w);
    const KeyCode r = XKeysymToKeycode(x, XK_r);
    for (int i = 0; i < 200; ++i) {
        XTestFakeKeyEvent(x, r, True, CurrentTime);
        XTestFakeKeyEvent(x, r, False, CurrentTime);
        XResizeWindow(x, w, static_cast<unsigned>(400 + (i * 37) % 800),
                      static_cast<unsigned>(300 + (i * 53) % 700));
        XFlush(x);
    }
    if (unisti)
        XDestroyWindow(x, w);
    else
        harness::pritisni(x, XK_q);
    XSync(x, False);
    const auto pocetak = Sat::now();
    Ishod ishod;
    harness::cekaj_dok(
        [&] {
            ishod.vrh_kib =
                std::max(ishod.vrh_kib, harness::memorija_kib(program.pid(), "VmPeak:"));
            return program.cekaj_kraj(0ms);
        },
        120s);
    ishod.sekunde = std::chrono::duration<double>(Sat::now() - pocetak).count();
    ishod.uredno = program.izasao_s(0) && program.standardna_greska().empty();
    return ishod;
}

}  // namespace

int main(int argc, char **argv)
{
    const int krugova = argc > 1 ? std::atoi(argv[1]) : 3;
    harness::VirtualniServer server;
    std::printf("%-8s %5s %12s %14s  %s\n", "end", "round", "seconds", "VmPeak MiB", "status");
    for (bool unisti : {true, false})
        for (int k = 1; k <= krugova; ++k) {
            const Ishod i = krug(server.ime(), unisti);
            std::printf("%-8s %5d %12.2f %14.1f  %s\n", unisti ? "destroy" : "'q'", k, i.sekunde,
                        static_cast<double>(i.vrh_kib) / 1024.0,
                        i.uredno ? "0, stderr empty" : "NOT CLEAN");
        }
    return 0;
}
