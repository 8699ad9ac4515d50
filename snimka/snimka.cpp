// snimka TITLE OUT.png [SECONDS [FRAMES INTERVAL_MS [KEY]]]
//
// Waits for the window titled TITLE on $DISPLAY and for its first drawn
// picture (anything but black), lets it draw for SECONDS more (default 2)
// and saves its pixels as OUT.png. With FRAMES > 1 it saves FRAMES pictures
// INTERVAL_MS apart as OUT-000.png, OUT-001.png, ..., and with KEY (a key
// symbol name, such as "r") presses that key before every picture after
// the first, and waits for the picture to change before the interval. The
// waits end only a program that hangs: a minute each. Then it presses 'q'
// in the window, also when a picture could not be saved or did not come;
// it then names the reason, and ends with status 1.
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "zaslon.hpp"

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: snimka TITLE OUT.png [SECONDS [FRAMES INTERVAL_MS [KEY]]]\n");
        return 2;
    }
    const double sekunde = argc > 3 ? std::atof(argv[3]) : 2.0;
    const int okviri = argc > 4 ? std::atoi(argv[4]) : 1;
    const int razmak = argc > 5 ? std::atoi(argv[5]) : 0;
    const KeySym tipka = argc > 6 ? XStringToKeysym(argv[6]) : NoSymbol;
    if (argc > 6 && tipka == NoSymbol) {
        std::fprintf(stderr, "unknown key %s\n", argv[6]);
        return 2;
    }
    try {
        harness::Veza x;
        const Window w = harness::nadji_prozor(x, argv[1], std::chrono::milliseconds(10000));
        if (w == 0) {
            std::fprintf(stderr, "no window titled %s\n", argv[1]);
            return 1;
        }
        harness::fokusiraj(x, w);
        const std::string rok = std::to_string(harness::dugi_rok / std::chrono::seconds(1)) + " s";
        // A slow machine (or an emulated one) may show the window some
        // seconds before the program has drawn into it.
        std::string greska;
        harness::Slika prethodna;
        if (!harness::cekaj_dok(
                [&] { return harness::pokriveno(prethodna = harness::snimi(x, w)) > 0; },
                harness::dugi_rok))
            greska = std::string("the window titled ") + argv[1] + " showed nothing within " + rok;
        else
            std::this_thread::sleep_for(std::chrono::duration<double>(sekunde));
        const std::string izlaz = argv[2];
        const std::string osnova = izlaz.substr(0, izlaz.rfind(".png"));
        // A picture that cannot be saved ends the series, but the program
        // is still told to quit, so that whoever started it is not left
        // waiting for it.
        for (int i = 0; i < okviri && greska.empty(); ++i) {
            if (i > 0) {
                if (tipka != NoSymbol) {
                    harness::pritisni(x, tipka);
                    if (!harness::cekaj_dok([&] { return !(harness::snimi(x, w) == prethodna); },
                                            harness::dugi_rok)) {
                        greska = "the picture did not change within " + rok + " of key " + argv[6];
                        break;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(razmak));
            }
            char broj[16];
            std::snprintf(broj, sizeof broj, "-%03d.png", i);
            try {
                prethodna = harness::snimi(x, w);
                harness::spremi_png(prethodna, okviri > 1 ? osnova + broj : izlaz);
            } catch (const std::runtime_error &e) {
                greska = e.what();
            }
        }
        harness::fokusiraj(x, w);
        harness::pritisni(x, XK_q);
        if (!greska.empty()) {
            std::fprintf(stderr, "%s\n", greska.c_str());
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
