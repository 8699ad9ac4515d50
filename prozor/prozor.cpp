#include "prozor/prozor.hpp"

#include <X11/XKBlib.h>

#include <atomic>
#include <iterator>

#include "ikona_vjetromjer.hpp"
#include "prozor/dretve.hpp"
#include "prozor/postavljanje.hpp"

namespace {

constexpr char potpis_pokreni[] = "void prozor_pokreni_petlju(struct prozor_t *)";

// WM_CLASS's class of the window: the anemometer's own, as its desktop entry's
// StartupWMClass names it.
constexpr char klasa_prozora[] = "Vjetromjer";

// RGBA, double-buffered, any colour depth, and a depth buffer of at least
// 16 bits: the scene relies on the depth test, and without asking for a
// depth buffer the server may hand out a visual that has none.
constexpr int atributi_visuala[] = {
    GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 0,    GLX_GREEN_SIZE, 0, GLX_BLUE_SIZE,
    0,        GLX_DEPTH_SIZE,   16,           None,
};

bool petlja_radi(prozor_t *p) { return std::atomic_ref<unsigned char>(p->petlja_radi).load() == 1; }

void postavi_petlja_radi(prozor_t *p, unsigned char vrijednost)
{
    std::atomic_ref<unsigned char>(p->petlja_radi).store(vrijednost);
}

// XCheckIfEvent's predicate; its signature is Xlib's, so the event stays
// non-const.
// cppcheck-suppress constParameterCallback
Bool nije_tipka(Display *, XEvent *dogadaj, XPointer) { return dogadaj->type != KeyPress; }

// Whether Xlib looks keys up through XKB on this connection. It does not
// with XKB_DISABLE in the environment, or on a server without the
// extension; its XKB lookup then gives no symbol for any key.
bool koristi_xkb(Display *display)
{
    int glavna = XkbMajorVersion, sporedna = XkbMinorVersion;
    return XkbUseExtension(display, &glavna, &sporedna) == True;
}

// The key's unshifted symbol in the first group: from XKB when Xlib uses
// it, otherwise from the core keyboard mapping, whose first column is that
// symbol. The mapping is asked for at each key, so a changed mapping counts
// at once.
KeySym simbol_tipke(Display *display, KeyCode kod, bool xkb)
{
    if (xkb)
        return XkbKeycodeToKeysym(display, kod, 0, 0);
    int po_kodu = 0;
    KeySym *simboli = XGetKeyboardMapping(display, kod, 1, &po_kodu);
    if (simboli == nullptr)
        return NoSymbol;
    const KeySym simbol = po_kodu > 0 ? simboli[0] : NoSymbol;
    XFree(simboli);
    return simbol;
}

// The loop redraws on every pass anyway, so every queued event other than a
// key press (exposures, configure, map and mapping notifications) is removed
// and dropped here; without it the queue would grow for as long as the
// program runs. A keyboard mapping change is still applied, the window
// manager's ping is answered, and its close request goes to the close
// callback while the loop runs.
void obradi_ostale_dogadaje(prozor_t *p)
{
    XEvent dogadaj;
    while (XCheckIfEvent(p->display, &dogadaj, nije_tipka, nullptr)) {
        if (dogadaj.type == MappingNotify)
            XRefreshKeyboardMapping(&dogadaj.xmapping);
        else if (postavljanje::odgovori_na_ping(p, dogadaj))
            continue;
        else if (postavljanje::je_li_zahtjev_zatvaranja(p, dogadaj) &&
                 p->zatvaranje_registrirano == 1 && petlja_radi(p))
            p->callback_zatvaranje();
    }
}

// One frame under the display lock: bind the context, draw, present.
void prozor_crtanje(prozor_t *p)
{
    if (p->prikaz_registriran == 0)
        return;
    XLockDisplay(p->display);
    glXMakeCurrent(p->display, p->window, p->kontekst);
    p->callback_prikaz();
    prozor_osvjezi(p);
    XUnlockDisplay(p->display);
}

}  // namespace

struct prozor_t *prozor_inicijaliziraj(const unsigned int sirina, const unsigned int visina,
                                       const char *naslov)
{
    return postavljanje::inicijaliziraj<prozor_t>(sirina, visina, naslov, true);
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
    postavljanje::kreiraj(p, naslov, klasa_prozora, ikone::vjetromjer,
                          static_cast<int>(std::size(ikone::vjetromjer)));
}

void prozor_osvjezi(struct prozor_t *p) { postavljanje::osvjezi(p); }

void prozor_oslobodi(struct prozor_t *p) { postavljanje::oslobodi(p); }

void prozor_registriraj_callback_prikaz(void (*callback)(void), struct prozor_t *p)
{
    p->callback_prikaz = callback;
    p->prikaz_registriran = 1;
}

void prozor_registriraj_callback_tipkovnica(void (*callback)(char), struct prozor_t *p)
{
    p->callback_tipkovnica = callback;
    p->tipkovnica_registrirana = 1;
}

void prozor_registriraj_callback_zatvaranje(void (*callback)(void), struct prozor_t *p)
{
    p->callback_zatvaranje = callback;
    p->zatvaranje_registrirano = 1;
}

void prozor_registriraj_callback_timer(void (*callback)(void), std::int64_t sekunde,
                                       std::int64_t nanosekunde, struct prozor_t *p)
{
    p->callback_timer = callback;
    p->timer_period.tv_sec = static_cast<time_t>(sekunde);
    p->timer_period.tv_nsec = static_cast<long>(nanosekunde);
    p->timer_registriran = 1;
}

void prozor_pokreni_petlju(struct prozor_t *p)
{
    postavi_petlja_radi(p, 1);
    // The set-up left the context current on this thread; release it so that
    // the loop thread can bind it.
    glXMakeCurrent(p->display, None, nullptr);

    dretve::pokreni(&p->glavna_dretva, prozor_glavna_petlja, p, potpis_pokreni);
    if (p->timer_registriran == 1) {
        dretve::pokreni(&p->timer_dretva, prozor_timer_petlja, p, potpis_pokreni);
        dretve::pridruzi(p->timer_dretva, potpis_pokreni);
    }
    dretve::pridruzi(p->glavna_dretva, potpis_pokreni);
}

void *prozor_glavna_petlja(void *argument)
{
    auto *p = static_cast<prozor_t *>(argument);
    const bool xkb = koristi_xkb(p->display);
    while (petlja_radi(p)) {
        XWindowAttributes atributi;
        XGetWindowAttributes(p->display, p->window, &atributi);
        p->sirina = static_cast<unsigned int>(atributi.width);
        p->visina = static_cast<unsigned int>(atributi.height);

        XEvent dogadaj;
        if (XCheckWindowEvent(p->display, p->window, KeyPressMask, &dogadaj)) {
            const KeySym simbol =
                simbol_tipke(p->display, static_cast<KeyCode>(dogadaj.xkey.keycode), xkb);
            const char *ime = XKeysymToString(simbol);
            if (ime != nullptr && p->tipkovnica_registrirana == 1)
                p->callback_tipkovnica(ime[0]);
        }
        obradi_ostale_dogadaje(p);

        if (petlja_radi(p))
            prozor_crtanje(p);
    }
    // Give the context up on this thread, which holds it. A context that is
    // still current to a thread when it is destroyed is only marked for
    // destruction, and with that thread gone it would never be freed.
    XLockDisplay(p->display);
    glXMakeCurrent(p->display, None, nullptr);
    XUnlockDisplay(p->display);
    return nullptr;
}

void *prozor_timer_petlja(void *argument)
{
    auto *p = static_cast<prozor_t *>(argument);
    const struct timespec period = p->timer_period;
    while (petlja_radi(p)) {
        if (p->timer_registriran == 1)
            p->callback_timer();
        nanosleep(&period, nullptr);
    }
    return nullptr;
}

void prozor_zavrsi_petlju(struct prozor_t *p) { postavi_petlja_radi(p, 0); }
