#include "prikaz_kvadra/prozor.hpp"

#include <atomic>
#include <iterator>

#include "ikona_prikaz_kvadra.hpp"
#include "prozor/dretve.hpp"
#include "prozor/postavljanje.hpp"

namespace {

constexpr char potpis_pokreni[] = "void prozor_pokreni_petlju(struct prozor_t *)";

// WM_CLASS's class of the window: the cuboid viewer's own, as its desktop entry's
// StartupWMClass names it.
constexpr char klasa_prozora[] = "Prikaz_kvadra";

// RGBA, double-buffered, any colour depth. The box is drawn without a
// depth test, so no depth buffer is asked for.
constexpr int atributi_visuala[] = {
    GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 0, GLX_GREEN_SIZE, 0, GLX_BLUE_SIZE, 0, None,
};

// Another client may destroy the window at any moment. Until its
// DestroyNotify is read, the loop may still name the window in a request
// (a redraw after a queued key, exposure or resize), and the server answers
// with BadWindow, BadDrawable or GLX's GLXBadDrawable. With indirect
// rendering (the server runs the GL commands, as over some remote
// connections) every GL request made while the context's window is gone
// is refused with GLXBadCurrentWindow instead, which names no resource:
// the context is only ever current on this one window, so it is that
// window's error too.
//
// ZamkaNestalogProzora is the scoped "trap, sync, read what happened" of
// such errors: while it is installed, those errors for the guarded window
// (and only those) are recorded instead of ending the process, and
// prozor_nestao() tells whether one came. Every other error goes on to the
// handler that was in force before, Xlib's default one, which reports it
// and ends the process. The destructor reads the errors of the last
// requests (XSync) while the trap still holds, then puts the previous
// handler back, so that the release runs under the ordinary handler.
//
// Xlib's error handler is one per process, so the trap's state is too: it
// is set on the entry thread before the loop thread starts, and the handler
// runs on the thread that reads the error (the loop thread, or the entry
// thread in the final sync, after the join).
class ZamkaNestalogProzora {
public:
    ZamkaNestalogProzora(Display *display, Window prozor) : display_(display)
    {
        // GLX numbers its errors from the extension's first error code, in
        // the order of the GLX protocol: GLXBadDrawable is the third,
        // GLXBadCurrentWindow the sixth.
        constexpr int glx_bad_drawable = 2, glx_bad_current_window = 5;
        int prva_greska = 0, prvi_dogadaj = 0;
        const bool glx = glXQueryExtension(display, &prva_greska, &prvi_dogadaj);
        s_glx_bad_drawable = glx ? prva_greska + glx_bad_drawable : -1;
        s_glx_bad_current_window = glx ? prva_greska + glx_bad_current_window : -1;
        s_cuvani_prozor = prozor;
        s_nestao.store(false);
        s_prethodni = XSetErrorHandler(rukovatelj);
    }
    ~ZamkaNestalogProzora()
    {
        XSync(display_, False);
        XSetErrorHandler(s_prethodni);
    }
    ZamkaNestalogProzora(const ZamkaNestalogProzora &) = delete;
    ZamkaNestalogProzora &operator=(const ZamkaNestalogProzora &) = delete;

    // True once an error has said that the guarded window no longer exists.
    static bool prozor_nestao() { return s_nestao.load(); }
    // Records that the window is gone, as its DestroyNotify says.
    static void zabiljezi_nestanak() { s_nestao.store(true); }

private:
    static int rukovatelj(Display *display, XErrorEvent *greska)
    {
        const int kod = greska->error_code;
        if (((kod == BadWindow || kod == BadDrawable || kod == s_glx_bad_drawable) &&
             greska->resourceid == s_cuvani_prozor) ||
            kod == s_glx_bad_current_window) {
            s_nestao.store(true);
            return 0;
        }
        return s_prethodni(display, greska);
    }

    Display *display_;
    static inline Window s_cuvani_prozor = 0;
    static inline int s_glx_bad_drawable = -1;  // the codes on this connection
    static inline int s_glx_bad_current_window = -1;
    static inline XErrorHandler s_prethodni = nullptr;
    static inline std::atomic<bool> s_nestao{false};
};

// Whether the window is gone, asked before each frame: an error has said
// so, or its DestroyNotify has come. One round trip (XSync) first brings in
// every event that the server sent before it, so a window destroyed by then
// is found in the queue even behind hundreds of queued redraws, before a
// frame is drawn into it. (The driver asks the server for the size of the
// window it draws into, and with the window gone it would go on with a size
// it never got.) The event is put back, for the loop to act on in its turn.
bool prozor_nestao(prozor_t *p)
{
    if (ZamkaNestalogProzora::prozor_nestao())
        return true;
    XSync(p->display, False);
    XEvent unistenje;
    if (!XCheckTypedWindowEvent(p->display, p->window, DestroyNotify, &unistenje))
        return ZamkaNestalogProzora::prozor_nestao();
    ZamkaNestalogProzora::zabiljezi_nestanak();
    XPutBackEvent(p->display, &unistenje);
    return true;
}

// Draws a frame, unless the window is gone: a frame drawn into a window
// that the server no longer has shows nothing, and costs the driver dearly
// (queued redraws could stall the viewer for a minute and more).
void nacrtaj(prozor_t *p)
{
    if (prozor_nestao(p))
        return;
    glXMakeCurrent(p->display, p->window, p->kontekst);
    if (p->callback_prikaz != nullptr)
        p->callback_prikaz();
}

}  // namespace

// Xlib is used by one thread at a time here (the entry thread during the
// set-up, the loop thread afterwards), so it is not made thread-safe.
struct prozor_t *prozor_inicijaliziraj(const unsigned int sirina, const unsigned int visina,
                                       const char *naslov)
{
    return postavljanje::inicijaliziraj<prozor_t>(sirina, visina, naslov, false);
}

int prozor_konektiraj(struct prozor_t *p) { return postavljanje::konektiraj(p); }

int prozor_pripremi_visual(struct prozor_t *p)
{
    return postavljanje::pripremi_visual(p, atributi_visuala);
}

int prozor_kreiraj_glx_kontekst(struct prozor_t *p)
{
    return postavljanje::kreiraj_glx_kontekst(p);
}

void prozor_kreiraj(struct prozor_t *p, const char *naslov)
{
    postavljanje::kreiraj(p, naslov, klasa_prozora, ikone::prikaz_kvadra,
                          static_cast<int>(std::size(ikone::prikaz_kvadra)));
}

void prozor_osvjezi(struct prozor_t *p) { postavljanje::osvjezi(p); }

void prozor_oslobodi(struct prozor_t *p) { postavljanje::oslobodi(p); }

void prozor_registriraj_callback_prikaz(void (*callback)(void), struct prozor_t *p)
{
    p->callback_prikaz = callback;
}

void prozor_registriraj_callback_tipkovnica(void (*callback)(char), struct prozor_t *p)
{
    p->callback_tipkovnica = callback;
}

void prozor_registriraj_callback_zatvaranje(void (*callback)(void), struct prozor_t *p)
{
    p->callback_zatvaranje = callback;
}

void prozor_pokreni_petlju(struct prozor_t *p)
{
    // The set-up left the context current on this thread; release it so that
    // the loop thread can bind it.
    glXMakeCurrent(p->display, None, nullptr);
    const ZamkaNestalogProzora zamka(p->display, p->window);
    dretve::pokreni(&p->glavna_dretva, prozor_glavna_petlja, p, potpis_pokreni);
    dretve::pridruzi(p->glavna_dretva, potpis_pokreni);
}

void *prozor_glavna_petlja(void *argument)
{
    auto *p = static_cast<prozor_t *>(argument);
    p->petlja_radi = 1;
    // The window's first exposure came before exposures were selected, and
    // without a window manager nothing exposes it again: draw the first
    // picture now, which also binds the context for keyboard redraws.
    nacrtaj(p);
    while (p->petlja_radi == 1) {
        XEvent dogadaj;
        XNextEvent(p->display, &dogadaj);
        switch (dogadaj.type) {
        case MappingNotify:
            XRefreshKeyboardMapping(&dogadaj.xmapping);
            break;
        case KeyPress: {
            char tekst[20];
            KeySym simbol;
            XComposeStatus sastav;
            const int duljina = XLookupString(&dogadaj.xkey, tekst, 20, &simbol, &sastav);
            // Keys queued for a window that is gone are dropped: their
            // callback may draw, and the DestroyNotify that ends the loop
            // is still to be read.
            if (duljina > 0 && p->callback_tipkovnica != nullptr && !prozor_nestao(p))
                p->callback_tipkovnica(tekst[0]);
            break;
        }
        case ConfigureNotify:
            p->sirina = static_cast<unsigned int>(dogadaj.xconfigure.width);
            p->visina = static_cast<unsigned int>(dogadaj.xconfigure.height);
            nacrtaj(p);
            break;
        case Expose:
            nacrtaj(p);
            break;
        case ClientMessage:
            // The window manager's ping is answered at once, without a frame.
            if (postavljanje::odgovori_na_ping(p, dogadaj))
                break;
            if (postavljanje::je_li_zahtjev_zatvaranja(p, dogadaj) &&
                p->callback_zatvaranje != nullptr)
                p->callback_zatvaranje();
            break;
        case DestroyNotify:
            // Another client destroyed the window: no key can reach it any
            // more, so end as the close button does instead of waiting for
            // events that will never come.
            if (dogadaj.xdestroywindow.window != p->window)
                break;
            ZamkaNestalogProzora::zabiljezi_nestanak();
            if (p->callback_zatvaranje != nullptr)
                p->callback_zatvaranje();
            break;
        default:
            break;
        }
    }
    // Let the driver finish the last frame's rendering on this thread, where
    // the context is current, so that the release finds it idle. A swap
    // refused because the window was destroyed can otherwise leave that
    // rendering in flight when the context is destroyed.
    glFinish();
    // Then give the context up on this thread, which holds it: a context
    // still current to a thread that has ended is never freed.
    glXMakeCurrent(p->display, None, nullptr);
    return nullptr;
}

void prozor_zavrsi_petlju(struct prozor_t *p) { p->petlja_radi = 0; }
