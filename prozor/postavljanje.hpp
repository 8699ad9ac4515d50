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

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// Properties by which window managers and desktops match the window with
// its program and its menu entry, set before the window is mapped:
// WM_CLASS, whose instance is the program's name and whose class is that
// name with a capital initial (the StartupWMClass of the desktop entries),
// and the process id and host name, so that a window manager can offer to
// end a program that stops responding.
inline void oznaci_za_radnu_povrsinu(Display *display, Window window)
{
    std::string instanca = program_invocation_short_name;
    std::string klasa = instanca;
    if (!klasa.empty())
        klasa[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(klasa[0])));
    XClassHint oznaka{instanca.data(), klasa.data()};
    XSetClassHint(display, window, &oznaka);

    // A 32-bit property is handed to Xlib as an array of longs.
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);

    char racunalo[256] = {};
    if (gethostname(racunalo, sizeof racunalo - 1) == 0) {
        char *popis[] = {racunalo};
        XTextProperty tekst;
        if (XStringListToTextProperty(popis, 1, &tekst) != 0) {
            XSetWMClientMachine(display, window, &tekst);
            XFree(tekst.value);
        }
    }
}

// Creates and maps the window, waits for its MapNotify and makes the context
// current on the calling thread.
template <class P>
void kreiraj(P *p)
{
    p->window = XCreateWindow(p->display, p->root, 0, 0, p->sirina, p->visina, 0, p->visual->depth,
                              InputOutput, p->visual->visual, maska_atributa, &p->atributi);
    oznaci_za_radnu_povrsinu(p->display, p->window);
    XMapWindow(p->display, p->window);
    XEvent dogadaj;
    XIfEvent(p->display, &dogadaj, je_li_prozor_spreman, reinterpret_cast<XPointer>(p->window));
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
    prozor_kreiraj(p);
    XStoreName(p->display, p->window, naslov);
    XSelectInput(p->display, p->window, maska_ulaza);
    // The window manager's close button: ask for a WM_DELETE_WINDOW message
    // instead of having the connection killed.
    p->wm_protokoli = XInternAtom(p->display, "WM_PROTOCOLS", False);
    p->wm_zatvaranje = XInternAtom(p->display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(p->display, p->window, &p->wm_zatvaranje, 1);
    return p;
}

// True for the window manager's request to close the window.
template <class P>
bool je_li_zahtjev_zatvaranja(const P *p, const XEvent &dogadaj)
{
    return dogadaj.type == ClientMessage && dogadaj.xclient.message_type == p->wm_protokoli &&
           dogadaj.xclient.format == 32 &&
           static_cast<Atom>(dogadaj.xclient.data.l[0]) == p->wm_zatvaranje;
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
