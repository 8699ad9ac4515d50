// The anemometer's state and callbacks: the window, the rotor angle, the
// nine meshes, and the timer, keyboard and display callbacks.
#pragma once

#include <atomic>

#include "primitivi/kocka.hpp"
#include "primitivi/kugla.hpp"
#include "primitivi/stozac.hpp"
#include "primitivi/valjak.hpp"
#include "prozor/prozor.hpp"

extern struct prozor_t *prozor;
// Rotor angle in degrees: 0, 2, ..., 360. Written by the timer thread, read
// once per frame by the loop thread.
extern std::atomic<double> kut;
extern struct kocka_t *kocka_svijetlo;
extern struct stozac_t *centralni_stozac;
extern struct valjak_t *valjak1, *valjak2, *valjak3, *valjak4;
extern struct kugla_t *kugla1, *kugla2, *kugla3;

// Registers the program's callbacks on its window: display, keyboard, the
// timer with its period of 25 ms, and the close request.
void registriraj_callbackove(struct prozor_t *p);
// Builds the nine meshes into the globals, in drawing order of the scene.
void izgradi_tijela();
// Releases the nine meshes, once each.
void oslobodi_tijela();

// How each object of the scene is drawn, in its own modelling frame: the
// program draws its prebuilt meshes; another drawing (a benchmark's
// reference) can stand in while the camera, light, materials and placement
// stay the same.
struct crtaci_t {
    void (*svjetlo)(void);           // the light's marker cube
    void (*jarbol)(void);            // the mast
    void (*glavina)(void);           // the hub
    void (*krak)(int redni_broj);    // arm 0, 1 or 2
    void (*casica)(int redni_broj);  // the cup at the end of that arm
};
// The program's own drawing: the nine meshes built by izgradi_tijela.
extern const struct crtaci_t crtaci_tijela;
// One frame of the scene, with the rotor turned by `kut_okvira` degrees.
void nacrtaj_scenu(const struct crtaci_t *crtaci, double kut_okvira);

// 'q' and the window manager's close button: release the meshes, end the loop.
void zavrsi_program();

void timer();
void tipkovnica(char znak);
void prikaz();
