// Event-driven window: the same set-up as the window library, one loop
// thread that waits for X events and calls the program back only for what
// arrives: keys, exposures and configuration changes.
#pragma once

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pthread.h>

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
    unsigned char petlja_radi;  // used on the loop thread only
    pthread_t glavna_dretva;
    void (*callback_prikaz)(void);
    void (*callback_tipkovnica)(char);
    // The window manager's messages: the close request (WM_DELETE_WINDOW)
    // and the ping (_NET_WM_PING), both of type WM_PROTOCOLS.
    Atom wm_protokoli;
    Atom wm_zatvaranje;
    Atom wm_ping;
    void (*callback_zatvaranje)(void);
};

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

// Registering stores the callback; registering again replaces it.
void prozor_registriraj_callback_prikaz(void (*callback)(void), struct prozor_t *p);
void prozor_registriraj_callback_tipkovnica(void (*callback)(char), struct prozor_t *p);
// Called on the loop thread when the window manager asks to close the
// window (its close button), and when another client destroys the window.
void prozor_registriraj_callback_zatvaranje(void (*callback)(void), struct prozor_t *p);

// Runs the loop on its own thread and returns once that thread has ended.
void prozor_pokreni_petlju(struct prozor_t *p);
void *prozor_glavna_petlja(void *argument);
// Ends the loop after the callback under way; call it from a callback.
void prozor_zavrsi_petlju(struct prozor_t *p);
