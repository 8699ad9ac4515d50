// prikaz_kvadra: a cube coloured per vertex; 'r' turns it 10 degrees about
// (0, 1, 1), 'R' turns it back, 'q' quits. Redrawn only on a key, an
// exposure or a resize.
#include <GL/gl.h>

#include "prikaz_kvadra/kvadar.hpp"
#include "prikaz_kvadra/prozor.hpp"

namespace {

struct prozor_t *prozor = nullptr;
struct kvadar_t *kvadar = nullptr;
float kut = 0;  // degrees about (0, 1, 1); never wrapped

void prikaz()
{
    glViewport(0, 0, static_cast<GLsizei>(prozor->sirina), static_cast<GLsizei>(prozor->visina));
    // Identity projection: the visible volume is [-1, 1] on every axis.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(kut, 0, 1, 1);
    // Culling the back faces orders the convex box without a depth test.
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_CULL_FACE);
    kvadar_crtaj(kvadar);
    prozor_osvjezi(prozor);
}

// 'q' and the window manager's close button: release the box, end the loop.
void zavrsi()
{
    kvadar_oslobodi(kvadar);
    prozor_zavrsi_petlju(prozor);
}

void tipkovnica(char znak)
{
    switch (znak) {
    case 'R':
        kut = kut - 10;
        prikaz();
        break;
    case 'r':
        kut = kut + 10;
        prikaz();
        break;
    case 'q':
        zavrsi();
        break;
    default:
        break;
    }
}

}  // namespace

int main()
{
    prozor = prozor_inicijaliziraj(600, 600, "Kvadar");
    kvadar = kvadar_inicijaliziraj(0.5f, 0.5f, 0.5f);
    kut = 0;
    prozor_registriraj_callback_prikaz(prikaz, prozor);
    prozor_registriraj_callback_tipkovnica(tipkovnica, prozor);
    prozor_registriraj_callback_zatvaranje(zavrsi, prozor);
    prozor_pokreni_petlju(prozor);
    prozor_oslobodi(prozor);
    return 0;
}
