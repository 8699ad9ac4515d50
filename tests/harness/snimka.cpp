// snimka NASLOV SLIKA.png [SEKUNDE]: waits for the window titled NASLOV on
// $DISPLAY, lets it draw for SEKUNDE (default 2), saves its pixels as a PNG
// and presses 'q' in it.
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "harness.hpp"

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: snimka TITLE OUT.png [SECONDS]\n");
        return 2;
    }
    const double sekunde = argc > 3 ? std::atof(argv[3]) : 2.0;
    try {
        harness::Veza x;
        const Window w = harness::nadji_prozor(x, argv[1], std::chrono::milliseconds(10000));
        if (w == 0) {
            std::fprintf(stderr, "no window titled %s\n", argv[1]);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(sekunde));
        harness::spremi_png(harness::snimi(x, w), argv[2]);
        harness::fokusiraj(x, w);
        harness::pritisni(x, XK_q);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
