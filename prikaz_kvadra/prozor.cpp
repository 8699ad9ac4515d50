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

int prozor_kreiraj_glx_kontekst(struct prozor_t *p) { return postavljanje::kreiraj_glx_kontekst(p); }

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
            if (postavljanje::je_li_zahtjev_zatvaranja(p, dogadaj) && p->callback_zatvaranje != nullptr)
                p->callback_zatvaranje();
            break;
        default:
            break;
        }
    }
    return nullptr;
}

void prozor_zavrsi_petlju(struct prozor_t *p) { p->petlja_radi = 0; }
