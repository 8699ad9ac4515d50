// The X side of the test harness, without any test framework, so that the
// screenshot tool can use it too: a connection of one's own, windows found
// by title, key presses through XTEST, window pixels and PNG files.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace harness {

using namespace std::chrono_literals;

// The deadline of a wait for something that must happen. It only ends a
// test whose program hangs, so it is far longer than any machine, however
// slow or busy, or any sanitizer run, needs: no test passes or fails on
// how fast the machine is.
inline constexpr std::chrono::milliseconds dugi_rok = 60s;

// Polls `uvjet` every few milliseconds until it holds or `rok` passes.
bool cekaj_dok(const std::function<bool()> &uvjet, std::chrono::milliseconds rok);

// A connection of the test's own to the X server (DISPLAY, or `ime`).
class Veza {
public:
    explicit Veza(const char *ime = nullptr);
    ~Veza();
    Veza(const Veza &) = delete;
    Veza &operator=(const Veza &) = delete;
    Display *d() const { return d_; }
    operator Display *() const { return d_; }

private:
    Display *d_;
};

// The window titled `naslov` (a child of the root, or of a window manager's
// frame) once it is shown (mapped and viewable) and takes key presses, or 0
// if none does within `rok`.
Window nadji_prozor(Display *d, const std::string &naslov,
                    std::chrono::milliseconds rok = dugi_rok);
// The size of a window as the server has it.
void velicina(Display *d, Window w, int &sirina, int &visina);
// Gives `w` the input focus and moves the pointer into it.
void fokusiraj(Display *d, Window w);
// Presses and releases the key of `simbol` through XTEST, with Shift held
// down around it if `shift`.
void pritisni(Display *d, KeySym simbol, bool shift = false);

// An RGB picture, row 0 at the top, each pixel 0xRRGGBB.
struct Slika {
    int sirina = 0;
    int visina = 0;
    std::vector<std::uint32_t> pikseli;
    std::uint32_t u(int x, int y) const
    {
        return pikseli[static_cast<std::size_t>(y * sirina + x)];
    }
    // The pixel at (x, y) counted from the lower left corner, as GL counts.
    std::uint32_t gl(int x, int y) const { return u(x, visina - 1 - y); }
    bool operator==(const Slika &) const = default;
};

inline int crvena(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xff); }
inline int zelena(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xff); }
inline int plava(std::uint32_t p) { return static_cast<int>(p & 0xff); }

// How many pixels of the picture are not black.
int pokriveno(const Slika &slika);

// The window's current pixels (XGetImage).
Slika snimi(Display *d, Window w);
// Writes the picture as a compressed PNG file; throws std::runtime_error,
// naming the path and the reason, if it cannot be written whole.
void spremi_png(const Slika &slika, const std::string &putanja);
// Reads a PNG file as an RGB picture, or with `s_alfom` as an ARGB one
// (each pixel 0xAARRGGBB, alpha not premultiplied); throws
// std::runtime_error if it is not a PNG file that can be read whole.
Slika ucitaj_png(const std::string &putanja, bool s_alfom = false);
}  // namespace harness
