// Window set-up shared by both window records.
//
// The threaded window library (prozor/prozor.hpp) and the cuboid viewer's
// event-driven one (prikaz_kvadra/prozor.hpp) have records with different
// loop fields but the same set-up fields, so the set-up is written once here
// as templates over the record type. Each module instantiates it with its
// own visual attribute list and says whether Xlib must be made thread-safe.
#pragma once

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "osnova/memorija.hpp"
#include "osnova/provjera.hpp"

namespace postavljanje {

inline constexpr char potpis_inicijaliziraj[] =
    "struct prozor_t *prozor_inicijaliziraj(const unsigned int, const unsigned int, const char *)";

// Input selected once the window is mapped: KeyPressMask | ExposureMask |
// StructureNotifyMask.
inline constexpr long maska_ulaza = KeyPressMask | ExposureMask | StructureNotifyMask;
static_assert(maska_ulaza == 163841);

// Value mask of the window's creation: the border pixel, the event mask and
// the colormap of the attribute record.
inline constexpr unsigned long maska_atributa = CWBorderPixel | CWEventMask | CWColormap;
static_assert(maska_atributa == 10248);

// Messages are written as they stand, without a line end.
inline void poruka(const char *tekst)
{
    std::fputs(tekst, stderr);
    std::fflush(stderr);
}

// XIfEvent predicate: true for the MapNotify of the window given as argument
// (the mapped window itself, not the window the event was reported on).
inline Bool je_li_prozor_spreman(Display *, XEvent *dogadaj, XPointer argument)
{
    return dogadaj->type == MapNotify && dogadaj->xmap.window == reinterpret_cast<Window>(argument);
}

template <class P>
int konektiraj(P *p)
{
    p->display = XOpenDisplay(nullptr);
    if (p->display == nullptr) {
        poruka("Ne mogu se povezati na X server.");
        return 1;
    }
    return 0;
}

template <class P>
int pripremi_visual(P *p, const int *atributi_visuala)
{
    // glXChooseVisual takes a non-const list but does not change it.
    p->visual = glXChooseVisual(p->display, p->ekran, const_cast<int *>(atributi_visuala));
    if (p->visual == nullptr) {
        poruka("Nepodrzani atributi ekrana su zadani.");
        return 1;
    }
    return 0;
}

template <class P>
int kreiraj_glx_kontekst(P *p)
{
    p->kontekst = glXCreateContext(p->display, p->visual, nullptr, True);
    if (p->kontekst == nullptr) {
        poruka("Nije moguce kreirati kontekst.");
        return 1;
    }
    return 0;
}

// What the window carries for window managers, taskbars and desktops, all
// set before the window is mapped: a window manager reads them as the
// window leaves the Withdrawn state (on its MapRequest), and reads later
// changes only if it happens to follow them. Set afterwards, rules by title
// never apply, a taskbar shows a nameless entry, and the close protocol is
// missing while the program waits for its window to be shown.
//   - the title as WM_NAME and _NET_WM_NAME (UTF-8), and as the icon's name
//     (WM_ICON_NAME, _NET_WM_ICON_NAME);
//   - WM_CLASS: the instance is RESOURCE_NAME from the environment if it
//     is set, else the last component of the name the program was started
//     by, so that a user's resources and window manager rules can tell
//     instances apart; the class is the program's own (`klasa`, the
//     StartupWMClass of its desktop entry), whatever the binary is called,
//     so that a renamed or linked binary still matches its menu entry;
//     and WM_CLIENT_MACHINE;
//   - WM_NORMAL_HINTS: the program's size, and no position: the window is
//     created at (0, 0), but a program-specified position would make every
//     window manager that honours it stack each instance in the top-left
//     corner (over a top panel, too) instead of placing it by its own
//     rules. No limits, so the window stays resizable;
//   - WM_HINTS: the window takes the keyboard focus, and starts in the
//     normal (not iconic) state;
//   - WM_PROTOCOLS: WM_DELETE_WINDOW (the close button asks instead of
//     killing the connection) and _NET_WM_PING (the window manager asks
//     whether the program still answers);
//   - _NET_WM_WINDOW_TYPE normal, _NET_WM_PID (with WM_CLIENT_MACHINE, what
//     a window manager needs to end a program that no longer answers its
//     pings), and _NET_WM_ICON, the program's own icon.
// `ikona` is the _NET_WM_ICON value: width, height and 0xAARRGGBB pixels,
// for each size.
template <class P>
void opisi_prozor(P *p, const char *naslov, const char *klasa, const unsigned long *ikona,
                  int ikona_len)
{
    enum { protokoli, zatvaranje, ping, ime, ime_ikone, utf8, tip, tip_obican, pid, slicica, broj };
    const char *imena[broj] = {"WM_PROTOCOLS",        "WM_DELETE_WINDOW",           "_NET_WM_PING",
                               "_NET_WM_NAME",        "_NET_WM_ICON_NAME",          "UTF8_STRING",
                               "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_PID",
                               "_NET_WM_ICON"};
    Atom atomi[broj] = {};
    XInternAtoms(p->display, const_cast<char **>(imena), broj, False, atomi);
    p->wm_protokoli = atomi[protokoli];
    p->wm_zatvaranje = atomi[zatvaranje];
    p->wm_ping = atomi[ping];

    const char *ime_resursa = std::getenv("RESOURCE_NAME");
    std::string instanca = ime_resursa != nullptr ? ime_resursa : program_invocation_short_name;
    std::string klasa_prozora = klasa;
    XClassHint oznaka{instanca.data(), klasa_prozora.data()};
    XSizeHints velicina{};
    velicina.flags = PSize;
    velicina.width = static_cast<int>(p->sirina);
    velicina.height = static_cast<int>(p->visina);
    XWMHints savjeti{};
    savjeti.flags = InputHint | StateHint;
    savjeti.input = True;
    savjeti.initial_state = NormalState;
    // WM_NAME, WM_ICON_NAME, WM_NORMAL_HINTS, WM_HINTS, WM_CLASS,
    // WM_CLIENT_MACHINE (and WM_LOCALE_NAME) in one call.
    Xutf8SetWMProperties(p->display, p->window, naslov, naslov, nullptr, 0, &velicina, &savjeti,
                         &oznaka);
    const int duljina = static_cast<int>(std::strlen(naslov));
    for (const Atom svojstvo : {atomi[ime], atomi[ime_ikone]})
        XChangeProperty(p->display, p->window, svojstvo, atomi[utf8], 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(naslov), duljina);

    Atom protokoli_prozora[] = {p->wm_zatvaranje, p->wm_ping};
    XSetWMProtocols(p->display, p->window, protokoli_prozora, 2);
    // 32-bit properties are handed to Xlib as arrays of longs.
    const long obican = static_cast<long>(atomi[tip_obican]);
    XChangeProperty(p->display, p->window, atomi[tip], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&obican), 1);
    const long proces = getpid();
    XChangeProperty(p->display, p->window, atomi[pid], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&proces), 1);
    if (ikona_len > 0)
        XChangeProperty(p->display, p->window, atomi[slicica], XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(ikona), ikona_len);
}

// True for the window manager's request to close the window.
template <class P>
bool je_li_zahtjev_zatvaranja(const P *p, const XEvent &dogadaj)
{
    return dogadaj.type == ClientMessage && dogadaj.xclient.message_type == p->wm_protokoli &&
           dogadaj.xclient.format == 32 &&
           static_cast<Atom>(dogadaj.xclient.data.l[0]) == p->wm_zatvaranje;
}

// True for the window manager's ping (_NET_WM_PING).
template <class P>
bool je_li_ping(const P *p, const XEvent &dogadaj)
{
    return dogadaj.type == ClientMessage && dogadaj.xclient.message_type == p->wm_protokoli &&
           dogadaj.xclient.format == 32 &&
           static_cast<Atom>(dogadaj.xclient.data.l[0]) == p->wm_ping;
}

// Answers the window manager's ping, if the event is one: the same message
// goes back to the root window, for the window manager, which selects
// SubstructureRedirect there. True if it was a ping.
template <class P>
bool odgovori_na_ping(const P *p, const XEvent &dogadaj)
{
    if (!je_li_ping(p, dogadaj))
        return false;
    XEvent odgovor = dogadaj;
    odgovor.xclient.window = p->root;
    XSendEvent(p->display, p->root, False, SubstructureNotifyMask | SubstructureRedirectMask,
               &odgovor);
    XFlush(p->display);
    return true;
}

template <class P>
void oslobodi(P *p);

// XIfEvent predicate of the wait for the window to be shown: its MapNotify,
// or a message from the window manager that must not wait (a close request
// or a ping). Every other event stays queued, in order, for the loop.
template <class P>
Bool je_li_kraj_cekanja(Display *display, XEvent *dogadaj, XPointer argument)
{
    const P *p = reinterpret_cast<const P *>(argument);
    return je_li_prozor_spreman(display, dogadaj, reinterpret_cast<XPointer>(p->window)) ||
           (dogadaj->xany.window == p->window &&
            (je_li_zahtjev_zatvaranja(p, *dogadaj) || je_li_ping(p, *dogadaj)));
}

// Creates the window, gives it everything a window manager reads, maps it,
// waits until it is shown, and makes the context current on the calling
// thread. A window manager may keep the window unshown for long (one that
// starts it minimised, until the user restores it); meanwhile its pings
// are answered, and its close request ends the program as the close button
// does later: what the set-up made is released and the program ends with
// status 0.
template <class P>
void kreiraj(P *p, const char *naslov, const char *klasa, const unsigned long *ikona, int ikona_len)
{
    p->window = XCreateWindow(p->display, p->root, 0, 0, p->sirina, p->visina, 0, p->visual->depth,
                              InputOutput, p->visual->visual, maska_atributa, &p->atributi);
    opisi_prozor(p, naslov, klasa, ikona, ikona_len);
    XMapWindow(p->display, p->window);
    for (;;) {
        XEvent dogadaj;
        XIfEvent(p->display, &dogadaj, je_li_kraj_cekanja<P>, reinterpret_cast<XPointer>(p));
        if (dogadaj.type == MapNotify)
            break;
        if (je_li_zahtjev_zatvaranja(p, dogadaj)) {
            oslobodi(p);
            std::exit(EXIT_SUCCESS);
        }
        odgovori_na_ping(p, dogadaj);
    }
    glXMakeCurrent(p->display, p->window, p->kontekst);
}

// A program started by a launcher or a service manager may have some of its
// standard descriptors closed. The X connection would then take the lowest
// free number, 2 say, and the set-up messages would be written into the X
// protocol stream. Each closed one of the three is opened on /dev/null
// before the first Xlib call, so that the connection gets a number of its own.
inline void otvori_standardne_opisnike()
{
    for (int opisnik = STDIN_FILENO; opisnik <= STDERR_FILENO; ++opisnik) {
        if (fcntl(opisnik, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest free number, which is this one: the ones
        // below it are open by now.
        const int nula = open("/dev/null", O_RDWR);
        if (nula != -1 && nula != opisnik)
            close(nula);
    }
}

// Ends the program after a failed set-up step, which has written its
// message. Nothing is released and nothing more is said to the server: a
// server that refused a step may be in a state where a release would wait
// for a reply that never comes, or report the refusal's own X error after
// the message. The message alone stays on standard error.
[[noreturn]] inline void odustani()
{
    std::fflush(nullptr);
    _exit(EXIT_FAILURE);
}

// The whole set-up. It calls the module's own public step operations
// (prozor_konektiraj, prozor_pripremi_visual, prozor_kreiraj_glx_kontekst,
// prozor_kreiraj), found for the record type P where it is instantiated.
// The window is titled as it is created, before it is shown.
// A failed step has written its message; the program then ends unsuccessfully.
template <class P>
P *inicijaliziraj(unsigned int sirina, unsigned int visina, const char *naslov, bool za_dretve)
{
    P *p = static_cast<P *>(alociraj(1, sizeof(P)));
    PROVJERI_POKAZIVAC(p, potpis_inicijaliziraj);
    p->sirina = sirina;
    p->visina = visina;
    otvori_standardne_opisnike();
    if (za_dretve)
        XInitThreads();
    if (prozor_konektiraj(p) != 0)
        odustani();
    p->ekran = DefaultScreen(p->display);
    if (prozor_pripremi_visual(p) != 0 || prozor_kreiraj_glx_kontekst(p) != 0)
        odustani();
    p->root = RootWindow(p->display, p->visual->screen);
    p->colormap = XCreateColormap(p->display, p->root, p->visual->visual, AllocNone);
    p->atributi.colormap = p->colormap;
    p->atributi.border_pixel = WhitePixel(p->display, p->ekran);
    p->atributi.event_mask = StructureNotifyMask;
    prozor_kreiraj(p, naslov);
    XSelectInput(p->display, p->window, maska_ulaza);
    return p;
}

// End of a frame: flush GL, flush Xlib's queue, swap.
template <class P>
void osvjezi(P *p)
{
    glFlush();
    XFlush(p->display);
    glXSwapBuffers(p->display, p->window);
}

template <class P>
void oslobodi(P *p)
{
    if (p == nullptr)
        return;
    XFreeColormap(p->display, p->colormap);
    // A context still current to this thread (a caller that drew on the
    // set-up's thread, without the loop) is only marked for destruction:
    // it is given up first, so that it is really freed.
    if (glXGetCurrentContext() == p->kontekst)
        glXMakeCurrent(p->display, None, nullptr);
    glXDestroyContext(p->display, p->kontekst);
    XFree(p->visual);
    XCloseDisplay(p->display);
    std::free(p);
}

}  // namespace postavljanje
