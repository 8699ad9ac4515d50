#include "zaslon.hpp"

#include "alati/png_citanje.hpp"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <png.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace harness {

using Sat = std::chrono::steady_clock;

bool cekaj_dok(const std::function<bool()> &uvjet, std::chrono::milliseconds rok)
{
    const auto kraj = Sat::now() + rok;
    for (;;) {
        // The condition is tested before the deadline, so it runs at least once even with a zero
        // rok, and a change during the last sleep still counts.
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
    if (d_ == nullptr)
        throw std::runtime_error("cannot open the test display");
}

// The constructor throws on a null display, so this runs only for an open connection.
Veza::~Veza() { XCloseDisplay(d_); }

namespace {

// The first window under `w` (itself included) titled `naslov` that is
// shown and takes key presses: searched through the whole tree, since a
// reparenting window manager (a Wayland compositor's for Xwayland, say)
// puts each client's window in a frame of its own.
Window nadji_ispod(Display *d, Window w, const std::string &naslov)
{
    // The window is titled before it is mapped: it counts once it is shown
    // (viewable) and its program has selected key presses, which it does
    // just after: then its pixels can be read, and a key sent to it
    // reaches the program.
    char *ime = nullptr;
    if (XFetchName(d, w, &ime) != 0 && ime != nullptr) {
        XWindowAttributes atributi{};
        const bool taj = naslov == ime && XGetWindowAttributes(d, w, &atributi) != 0 &&
                         atributi.map_state == IsViewable &&
                         (atributi.all_event_masks & KeyPressMask) != 0;
        XFree(ime);
        if (taj)
            return w;
    }
    Window root_povrat = 0, roditelj = 0;
    Window *djeca = nullptr;
    unsigned int broj = 0;
    if (XQueryTree(d, w, &root_povrat, &roditelj, &djeca, &broj) == 0)
        return 0;
    Window nadjen = 0;
    for (unsigned int i = 0; i < broj && nadjen == 0; ++i)
        nadjen = nadji_ispod(d, djeca[i], naslov);
    if (djeca != nullptr)
        XFree(djeca);
    return nadjen;
}

}  // namespace

Window nadji_prozor(Display *d, const std::string &naslov, std::chrono::milliseconds rok)
{
    Window nadjen = 0;
    cekaj_dok([&] { return (nadjen = nadji_ispod(d, DefaultRootWindow(d), naslov)) != 0; }, rok);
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
    // The target is relative to w: a 640 by 480 window gets the pointer at (320, 240).
    XWarpPointer(d, None, w, 0, 0, 0, 0, sirina / 2, visina / 2);
    // The server refuses the focus to a window that is not viewable.
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
}

void pritisni(Display *d, KeySym simbol, bool shift)
{
    // A keycode names a key, not a letter: q and Q normally share one, so the shift argument
    // decides which the program sees.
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

int pokriveno(const Slika &slika)
{
    return static_cast<int>(std::count_if(slika.pikseli.begin(), slika.pikseli.end(),
                                          [](std::uint32_t p) { return p != 0; }));
}

namespace {

// One colour channel of a TrueColor visual: where its bits lie in a pixel
// and how many there are, read off the visual's mask.
struct Kanal {
    unsigned long maska;
    int pomak = 0;
    unsigned long najveca = 0;  // the channel's largest value
    explicit Kanal(unsigned long m) : maska(m)
    {
        if (maska == 0)
            throw std::runtime_error("the window's visual has an empty colour mask");
        while (((maska >> pomak) & 1UL) == 0)
            ++pomak;
        najveca = maska >> pomak;
    }
    // The channel's value in a pixel, scaled to 0..255 (rounded).
    std::uint32_t osam_bita(unsigned long piksel) const
    {
        const unsigned long v = (piksel & maska) >> pomak;
        return static_cast<std::uint32_t>((v * 255 + najveca / 2) / najveca);
    }
};

}  // namespace

// The pixels are read through the window's visual, so that a server of
// any depth (16, 24 or 30 bits) gives the same 8-bit channels; a visual
// without fixed colour masks (a colour map's) cannot be read so.
Slika snimi(Display *d, Window w)
{
    Slika s;
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, w, &a) == 0)
        throw std::runtime_error("the window's attributes cannot be read");
    if (a.visual == nullptr || a.visual->c_class != TrueColor)
        throw std::runtime_error("the window's visual is not TrueColor (depth " +
                                 std::to_string(a.depth) + "); only TrueColor pixels can be read");
    const Kanal r(a.visual->red_mask), g(a.visual->green_mask), b(a.visual->blue_mask);
    s.sirina = a.width;
    s.visina = a.height;
    XImage *img = XGetImage(d, w, 0, 0, static_cast<unsigned int>(s.sirina),
                            static_cast<unsigned int>(s.visina), AllPlanes, ZPixmap);
    if (img == nullptr)
        throw std::runtime_error("XGetImage failed");
    const auto sirina = static_cast<std::size_t>(s.sirina);
    s.pikseli.resize(sirina * static_cast<std::size_t>(s.visina));
    for (int y = 0; y < s.visina; ++y)
        for (int x = 0; x < s.sirina; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            s.pikseli[static_cast<std::size_t>(y) * sirina + static_cast<std::size_t>(x)] =
                r.osam_bita(p) << 16 | g.osam_bita(p) << 8 | b.osam_bita(p);
        }
    XDestroyImage(img);
    return s;
}

// ---------------------------------------------------------------- PNG

// libpng's simplified interface: it compresses, checks every write, and
// on a failed write (a full disk, say) removes the partial file and says why.
void spremi_png(const Slika &slika, const std::string &putanja)
{
    std::vector<unsigned char> rgb;
    rgb.reserve(slika.pikseli.size() * 3);
    for (const std::uint32_t p : slika.pikseli) {
        // Each cast keeps the low byte: 0x102030 becomes 0x10, 0x20, 0x30.
        rgb.push_back(static_cast<unsigned char>(p >> 16));
        rgb.push_back(static_cast<unsigned char>(p >> 8));
        rgb.push_back(static_cast<unsigned char>(p));
    }
    png_image slika_png{};
    slika_png.version = PNG_IMAGE_VERSION;
    slika_png.width = static_cast<png_uint_32>(slika.sirina);
    slika_png.height = static_cast<png_uint_32>(slika.visina);
    slika_png.format = PNG_FORMAT_RGB;
    // A row stride of 0 means rows without padding, as rgb was filled.
    if (png_image_write_to_file(&slika_png, putanja.c_str(), 0, rgb.data(), 0, nullptr) == 0)
        throw std::runtime_error("cannot save " + putanja + ": " + slika_png.message);
}

Slika ucitaj_png(const std::string &putanja, bool s_alfom)
{
    png_citanje::Pikseli p = png_citanje::procitaj(putanja, s_alfom);
    return {p.sirina, p.visina, std::move(p.pikseli)};
}

}  // namespace harness
