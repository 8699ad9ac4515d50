/*
 * Drives a program's window from outside, as a user at the screen would, and records what it
 * shows. A window is found by polling for its title, given the focus, and then sent fake key
 * events, which go to the focused window. Its pixels are read from the server into a Slika of
 * 0xRRGGBB values, which can be counted or written as a PNG without any image library.
 */
#include "zaslon.hpp"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace harness {

using Sat = std::chrono::steady_clock;

// The condition is tested before the clock, so it runs at least once even with a zero limit, and
// once more after the last sleep.
bool cekaj_dok(const std::function<bool()> &uvjet, std::chrono::milliseconds rok)
{
    const auto kraj = Sat::now() + rok;
    for (;;) {
        if (uvjet())
            return true;
        if (Sat::now() >= kraj)
            return false;
        std::this_thread::sleep_for(5ms);
    }
}

// ---------------------------------------------------------------- X

Veza::Veza(const char *ime) : d_(XOpenDisplay(ime))
{
    // A throw here means the destructor does not run, so XCloseDisplay is not given a null
    // display.
    if (d_ == nullptr)
        throw std::runtime_error("cannot open the test display");
}

Veza::~Veza() { XCloseDisplay(d_); }

// Looks only at direct children of the root, so a client that a window manager has put inside a
// frame is not found by its own title. Returns 0 when the time runs out.
Window nadji_prozor(Display *d, const std::string &naslov, std::chrono::milliseconds rok)
{
    Window nadjen = 0;
    cekaj_dok(
        [&] {
            Window root_povrat = 0, roditelj = 0;
            Window *djeca = nullptr;
            unsigned int broj = 0;
            if (XQueryTree(d, DefaultRootWindow(d), &root_povrat, &roditelj, &djeca, &broj) == 0)
                return false;
            for (unsigned int i = 0; i < broj && nadjen == 0; ++i) {
                char *ime = nullptr;
                if (XFetchName(d, djeca[i], &ime) != 0 && ime != nullptr) {
                    if (naslov == ime)
                        nadjen = djeca[i];
                    XFree(ime);
                }
            }
            if (djeca != nullptr)
                XFree(djeca);
            return nadjen != 0;
        },
        rok);
    return nadjen;
}

void velicina(Display *d, Window w, int &sirina, int &visina)
{
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    sirina = a.width;
    visina = a.height;
}

void fokusiraj(Display *d, Window w)
{
    int sirina = 0, visina = 0;
    velicina(d, w, sirina, visina);
    // With no source window the pointer moves from wherever it is, here to the middle: (250, 200)
    // in a 500 by 400 window.
    XWarpPointer(d, None, w, 0, 0, 0, 0, sirina / 2, visina / 2);
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    // Waits until the server has handled both requests; False keeps the events already queued.
    XSync(d, False);
}

void pritisni(Display *d, KeySym simbol, bool shift)
{
    // A keycode stands for a key, not a character: r and R usually share one, and the caller's
    // shift flag chooses between them.
    const KeyCode kod = XKeysymToKeycode(d, simbol);
    const KeyCode shift_kod = XKeysymToKeycode(d, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(d, shift_kod, True, CurrentTime);
    XTestFakeKeyEvent(d, kod, True, CurrentTime);
    XTestFakeKeyEvent(d, kod, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(d, shift_kod, False, CurrentTime);
    XSync(d, False);
}

// Counts pixels that are not pure black, so a black background is taken as empty.
int pokriveno(const Slika &slika)
{
    return static_cast<int>(std::count_if(slika.pikseli.begin(), slika.pikseli.end(),
                                          [](std::uint32_t p) { return p != 0; }));
}

Slika snimi(Display *d, Window w)
{
    Slika s;
    velicina(d, w, s.sirina, s.visina);
    XImage *img = XGetImage(d, w, 0, 0, static_cast<unsigned int>(s.sirina),
                            static_cast<unsigned int>(s.visina), AllPlanes, ZPixmap);
    if (img == nullptr)
        throw std::runtime_error("XGetImage failed");
    // Rows follow each other without padding: in an image 10 wide, pixel (3, 2) is at index 23.
    // The mask drops bits above the 24 of colour, so black is exactly 0.
    s.pikseli.resize(static_cast<std::size_t>(s.sirina * s.visina));
    for (int y = 0; y < s.visina; ++y)
        for (int x = 0; x < s.sirina; ++x)
            s.pikseli[static_cast<std::size_t>(y * s.sirina + x)] =
                static_cast<std::uint32_t>(XGetPixel(img, x, y) & 0xffffff);
    XDestroyImage(img);
    return s;
}

// ---------------------------------------------------------------- PNG

namespace {

// The inversion on entry and exit cancels out between calls, so passing an earlier result as `crc`
// continues the sum over further bytes.
std::uint32_t crc32(const unsigned char *p, std::size_t n, std::uint32_t crc = 0)
{
    static const auto tablica = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i)
        crc = tablica[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG and the zlib checksum need: 0x01020304 becomes 1, 2, 3, 4.
void dodaj32(std::vector<unsigned char> &v, std::uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(static_cast<unsigned char>(x >> s));
}

// The length counts the data alone, while the checksum covers the four type letters as well.
void dodaj_komad(std::vector<unsigned char> &png, const char *tip,
                 const std::vector<unsigned char> &podaci)
{
    dodaj32(png, static_cast<std::uint32_t>(podaci.size()));
    std::vector<unsigned char> tijelo(tip, tip + 4);
    tijelo.insert(tijelo.end(), podaci.begin(), podaci.end());
    png.insert(png.end(), tijelo.begin(), tijelo.end());
    dodaj32(png, crc32(tijelo.data(), tijelo.size()));
}

}  // namespace

void spremi_png(const Slika &slika, const std::string &putanja)
{
    // Filter byte 0 before each row, then the rows as stored (uncompressed)
    // deflate blocks inside a zlib stream.
    std::vector<unsigned char> sirovo;
    for (int y = 0; y < slika.visina; ++y) {
        sirovo.push_back(0);
        for (int x = 0; x < slika.sirina; ++x) {
            const std::uint32_t p = slika.u(x, y);
            sirovo.push_back(static_cast<unsigned char>(p >> 16));
            sirovo.push_back(static_cast<unsigned char>(p >> 8));
            sirovo.push_back(static_cast<unsigned char>(p));
        }
    }
    std::vector<unsigned char> z{0x78, 0x01};
    std::size_t pos = 0;
    do {
        // A stored block's length has 16 bits. A 640 by 480 image gives 480 * 1921 = 922080 bytes,
        // so 14 full blocks and a last one of 4590.
        const std::size_t n = std::min<std::size_t>(65535, sirovo.size() - pos);
        z.push_back(pos + n == sirovo.size() ? 1 : 0);
        z.push_back(static_cast<unsigned char>(n));
        z.push_back(static_cast<unsigned char>(n >> 8));
        // The length is repeated with its bits inverted, low byte first like the length itself.
        z.push_back(static_cast<unsigned char>(~n));
        z.push_back(static_cast<unsigned char>(~n >> 8));
        z.insert(z.end(), sirovo.begin() + static_cast<long>(pos),
                 sirovo.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < sirovo.size());
    // Adler-32 of the uncompressed bytes, filter bytes included. Reducing at each step keeps both
    // sums within 16 bits, so they pack into one word.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : sirovo) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    dodaj32(z, (b << 16) | a);

    std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> ihdr;
    dodaj32(ihdr, static_cast<std::uint32_t>(slika.sirina));
    dodaj32(ihdr, static_cast<std::uint32_t>(slika.visina));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    dodaj_komad(png, "IHDR", ihdr);
    dodaj_komad(png, "IDAT", z);
    dodaj_komad(png, "IEND", {});
    // The temporary stream closes at the end of the statement, so a caller can open the file on
    // return.
    std::ofstream(putanja, std::ios::binary)
        .write(reinterpret_cast<const char *>(png.data()), static_cast<long>(png.size()));
}

}  // namespace harness
