#include "vjetromjer/scena.hpp"

#include <GL/gl.h>
#include <GL/glu.h>

struct prozor_t *prozor = nullptr;
std::atomic<double> kut{0.0};
struct kocka_t *kocka_svijetlo = nullptr;
struct stozac_t *centralni_stozac = nullptr;
struct valjak_t *valjak1 = nullptr, *valjak2 = nullptr, *valjak3 = nullptr, *valjak4 = nullptr;
struct kugla_t *kugla1 = nullptr, *kugla2 = nullptr, *kugla3 = nullptr;

namespace {

constexpr GLfloat bijelo[4] = {1, 1, 1, 1};
constexpr GLfloat crno[4] = {0, 0, 0, 1};
constexpr GLfloat smedje[4] = {238.0f / 255.0f, 154.0f / 255.0f, 73.0f / 255.0f, 1};
constexpr GLfloat zlatno[4] = {1, 200.0f / 255.0f, 0, 1};
constexpr GLfloat pozicija[4] = {0, 0, 0, 1};  // a point light where it is given

// An arm along +z of the arms' frame, with its cup at the end: the cup's
// centre 12 out and 0.5 to the side, its axis across the arm.
void krak_i_casica(const crtaci_t *crtaci, int redni_broj)
{
    crtaci->krak(redni_broj);
    glPushMatrix();
    glTranslatef(-0.5f, 0, 12);
    glRotatef(90, 0, 1, 0);
    crtaci->casica(redni_broj);
    glPopMatrix();
}

}  // namespace

const crtaci_t crtaci_tijela = {
    [] { kocka_crtaj(kocka_svijetlo); },
    [] { stozac_crtaj(centralni_stozac); },
    [] { valjak_crtaj(valjak1); },
    [](int i) {
        valjak_crtaj(i == 0 ? valjak2 : i == 1 ? valjak3 : valjak4);
    },
    [](int i) {
        kugla_crtaj(i == 0 ? kugla1 : i == 1 ? kugla2 : kugla3);
    },
};

void registriraj_callbackove(struct prozor_t *p)
{
    prozor_registriraj_callback_prikaz(prikaz, p);
    prozor_registriraj_callback_tipkovnica(tipkovnica, p);
    prozor_registriraj_callback_timer(timer, 0, 25000000, p);
    prozor_registriraj_callback_zatvaranje(zavrsi_program, p);
}

void izgradi_tijela()
{
    kocka_svijetlo = kocka_inicijaliziraj(0.5f);
    centralni_stozac = stozac_inicijaliziraj(5, 15, 15);
    valjak1 = valjak_inicijaliziraj(1.5f, 2, 15);
    valjak2 = valjak_inicijaliziraj(0.5f, 10, 15);
    valjak3 = valjak_inicijaliziraj(0.5f, 10, 15);
    valjak4 = valjak_inicijaliziraj(0.5f, 10, 15);
    kugla1 = kugla_inicijaliziraj(2, 15, 15, 0.5f, 0);
    kugla2 = kugla_inicijaliziraj(2, 15, 15, 0.5f, 0);
    kugla3 = kugla_inicijaliziraj(2, 15, 15, 0.5f, 0);
}

void oslobodi_tijela()
{
    kocka_oslobodi(kocka_svijetlo);
    stozac_oslobodi(centralni_stozac);
    valjak_oslobodi(valjak1);
    valjak_oslobodi(valjak2);
    valjak_oslobodi(valjak3);
    valjak_oslobodi(valjak4);
    kugla_oslobodi(kugla1);
    kugla_oslobodi(kugla2);
    kugla_oslobodi(kugla3);
}

void timer()
{
    // The timer thread is the only writer, so the test and the update need
    // not be one atomic step.
    const double k = kut.load(std::memory_order_relaxed);
    kut.store(k < 360 ? k + 2 : 0, std::memory_order_relaxed);
}

void zavrsi_program()
{
    oslobodi_tijela();
    prozor_zavrsi_petlju(prozor);
}

void tipkovnica(char znak)
{
    if (znak == 'q')
        zavrsi_program();
}

void prikaz() { nacrtaj_scenu(&crtaci_tijela, kut.load(std::memory_order_relaxed)); }

void nacrtaj_scenu(const struct crtaci_t *crtaci, double kut_okvira)
{
    glViewport(0, 0, static_cast<GLsizei>(prozor->sirina), static_cast<GLsizei>(prozor->visina));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90, static_cast<double>(prozor->sirina) / static_cast<double>(prozor->visina), 5,
                   50);

    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    gluLookAt(32, 0, 30, 0, 0, 5, 0, 0, 1);
    glRotatef(45, 0, 0, 1);

    // The light, fixed in the scene, and the glowing cube that marks it.
    glPushMatrix();
    glTranslatef(15, 5, 18);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, bijelo);
    glLightfv(GL_LIGHT0, GL_SPECULAR, bijelo);
    glLightfv(GL_LIGHT0, GL_POSITION, pozicija);
    glMaterialfv(GL_FRONT, GL_EMISSION, bijelo);
    crtaci->svjetlo();
    glMaterialfv(GL_FRONT, GL_EMISSION, crno);
    glPopMatrix();

    // Mast, and the hub turned by the rotor angle, in the mast's material.
    glMaterialfv(GL_FRONT, GL_DIFFUSE, smedje);
    glMaterialfv(GL_FRONT, GL_SPECULAR, bijelo);
    glMaterialf(GL_FRONT, GL_SHININESS, 20);
    crtaci->jarbol();
    glTranslatef(0, 0, 12);
    glRotated(kut_okvira, 0, 0, 1);
    crtaci->glavina();

    // The rotor: gold in front, white behind.
    glMaterialfv(GL_FRONT, GL_DIFFUSE, zlatno);
    glMaterialfv(GL_FRONT, GL_SPECULAR, smedje);
    glMaterialf(GL_FRONT, GL_SHININESS, 50);
    glMaterialfv(GL_BACK, GL_DIFFUSE, bijelo);
    glMaterialfv(GL_BACK, GL_SPECULAR, bijelo);
    glMaterialf(GL_BACK, GL_SHININESS, 5);

    // Arms' frame: each arm's axis points out from the hub, +y is up.
    glTranslatef(0, 0, 1);
    glRotatef(90, 1, 0, 0);
    krak_i_casica(crtaci, 0);
    glRotatef(120, 0, 1, 0);
    krak_i_casica(crtaci, 1);
    glRotatef(120, 0, 1, 0);
    krak_i_casica(crtaci, 2);
}
