#include "prikaz_kvadra/prozor.hpp"

#include "prozor/dretve.hpp"
#include "prozor/postavljanje.hpp"

namespace {

constexpr char potpis_pokreni[] = "void prozor_pokreni_petlju(struct prozor_t *)";

// RGBA, double-buffered, any colour depth. The box is drawn without a
// depth test, so no depth buffer is asked for.
constexpr int atributi_visuala[] = {
    GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 0, GLX_GREEN_SIZE, 0, GLX_BLUE_SIZE, 0, None,
};

// Another client may destroy the window at any moment. Until its
// DestroyNotify is read, a redraw already under way still names the window,
// and the server answers those requests with BadWindow, BadDrawable or
// GLX's GLXBadDrawable. Such errors (and only those: the "no such window"
// errors for this window) are expected and dropped; the DestroyNotify that
// precedes them in the event stream then ends the loop. Every other error
// goes to the handler that was in force before, Xlib's default one, which
// reports it and ends the process.
//
// Xlib's error handler is one per process, so the window it guards is kept
// here: written on the entry thread before the loop thread starts, read on
// the loop thread, and the previous handler is put back once the loop thread
// has ended, so that the release runs under the ordinary handler.
Window g_cuvani_prozor = 0;
// GLX numbers its errors from the extension's first error code; the bad
// drawable error is its third (GLXBadDrawable in the GLX protocol).
constexpr int glx_bad_drawable = 2;
int g_glx_bad_drawable = -1;  // its code on this connection
XErrorHandler g_prethodni_rukovatelj = nullptr;

int rukovatelj_greskama(Display *d, XErrorEvent *greska)
{
    const int kod = greska->error_code;
    const bool prozora_nema =
        (kod == BadWindow || kod == BadDrawable || kod == g_glx_bad_drawable) &&
        greska->resourceid == g_cuvani_prozor;
    if (prozora_nema)
        return 0;
    return g_prethodni_rukovatelj(d, greska);
}

void nacrtaj(prozor_t *p)
{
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

void prozor_kreiraj(struct prozor_t *p) { postavljanje::kreiraj(p); }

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
    g_cuvani_prozor = p->window;
    int prva_greska = 0, prvi_dogadaj = 0;
    g_glx_bad_drawable = glXQueryExtension(p->display, &prva_greska, &prvi_dogadaj)
                             ? prva_greska + glx_bad_drawable
                             : -1;
    g_prethodni_rukovatelj = XSetErrorHandler(rukovatelj_greskama);

    dretve::pokreni(&p->glavna_dretva, prozor_glavna_petlja, p, potpis_pokreni);
    dretve::pridruzi(p->glavna_dretva, potpis_pokreni);
    // Errors of the loop's last requests are read here, still forgiven.
    XSync(p->display, False);
    XSetErrorHandler(g_prethodni_rukovatelj);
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
            if (duljina > 0 && p->callback_tipkovnica != nullptr)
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
            if (postavljanje::je_li_zahtjev_zatvaranja(p, dogadaj) &&
                p->callback_zatvaranje != nullptr)
                p->callback_zatvaranje();
            break;
        case DestroyNotify:
            // Another client destroyed the window: no key can reach it any
            // more, so end as the close button does instead of waiting for
            // events that will never come.
            if (dogadaj.xdestroywindow.window == p->window && p->callback_zatvaranje != nullptr)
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
    return nullptr;
}

void prozor_zavrsi_petlju(struct prozor_t *p) { p->petlja_radi = 0; }
