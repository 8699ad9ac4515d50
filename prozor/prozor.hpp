// Window library: one X window with a double-buffered GLX context, a render
// loop thread that redraws continuously and polls the keyboard, and an
// optional timer thread.
#pragma once

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pthread.h>

#include <cstdint>
#include <ctime>

struct prozor_t {
    Display *display;
    int ekran;
    XVisualInfo *visual;
    GLXContext kontekst;
    Window root;
    Window window;
    Colormap colormap;
    XSetWindowAttributes atributi;
    unsigned int sirina;
    unsigned int visina;
    unsigned char petlja_radi;  // read and written only through atomic accesses
    pthread_t glavna_dretva;
    void (*callback_prikaz)(void);
    unsigned char prikaz_registriran;
    void (*callback_tipkovnica)(char);
    unsigned char tipkovnica_registrirana;
    pthread_t timer_dretva;
    void (*callback_timer)(void);
    unsigned char timer_registriran;
    struct timespec timer_period;
    // The window manager's messages: the close request (WM_DELETE_WINDOW)
    // and the ping (_NET_WM_PING), both of type WM_PROTOCOLS.
    Atom wm_protokoli;
    Atom wm_zatvaranje;
    Atom wm_ping;
    void (*callback_zatvaranje)(void);
    unsigned char zatvaranje_registrirano;
};

// Set-up and release.
// Opens the window and returns its record with the context current on the
// calling thread, once the window is shown. A failed step writes its
// message and ends the program with status 1. The window manager's close
// request while the window waits to be shown (a window started minimised)
// ends the program with status 0, as the close button does later.
struct prozor_t *prozor_inicijaliziraj(const unsigned int sirina, const unsigned int visina,
                                       const char *naslov);
int prozor_konektiraj(struct prozor_t *p);
int prozor_pripremi_visual(struct prozor_t *p);
int prozor_kreiraj_glx_kontekst(struct prozor_t *p);
// Creates the window with its title and everything else a window manager
// reads, maps it and waits until it is shown (see prozor_inicijaliziraj).
void prozor_kreiraj(struct prozor_t *p, const char *naslov);
void prozor_osvjezi(struct prozor_t *p);
void prozor_oslobodi(struct prozor_t *p);

// Callbacks: the callback first, the record last. Registering again replaces.
void prozor_registriraj_callback_prikaz(void (*callback)(void), struct prozor_t *p);
void prozor_registriraj_callback_tipkovnica(void (*callback)(char), struct prozor_t *p);
// Called on the loop thread, outside the display lock, when the window
// manager asks to close the window (its close button). A program usually
// ends the loop there, as it does for its quit key.
void prozor_registriraj_callback_zatvaranje(void (*callback)(void), struct prozor_t *p);
void prozor_registriraj_callback_timer(void (*callback)(void), std::int64_t sekunde,
                                       std::int64_t nanosekunde, struct prozor_t *p);

// Runs the loop thread (and the timer thread, if a timer is registered) and
// returns once they have been joined.
void prozor_pokreni_petlju(struct prozor_t *p);
void *prozor_glavna_petlja(void *argument);
void *prozor_timer_petlja(void *argument);
// Lowers the running flag; callable from any callback.
void prozor_zavrsi_petlju(struct prozor_t *p);
