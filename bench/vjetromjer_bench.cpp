// Frame rate of the anemometer's scene, through the real window loop at
// 600 by 600, side by side with
//   - the floor: a loop that only clears and swaps the same window, and
//   - a reference: the same scene drawn in immediate mode with GLU quadrics
//     at the same tessellation.
// The scene and the reference are also measured without their cups: the
// scene's cup strip covers much more area than a plain hemisphere, so that
// pair compares the drawing technique on the same fill.
// Each variant runs several times, interleaved; the medians and their
// ratios are printed. Without $DISPLAY it starts a private virtual X server.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "harness.hpp"
#include "vjetromjer/scena.hpp"

namespace {

using Sat = std::chrono::steady_clock;

constexpr int tickova_mjerenja = 100;  // 25 ms ticks: about 2.5 s a run
constexpr int ponavljanja = 7;

int g_okviri = 0;
int g_tickovi = 0;
int g_okviri_na_pocetku = 0;
Sat::time_point g_pocetak, g_kraj;
void (*g_crtaj)(void) = nullptr;

void brojeci_prikaz()
{
    g_crtaj();
    ++g_okviri;
}

// Turns the rotor like the program's timer and ends the run after a fixed
// number of ticks; frames are counted from the first tick to the last.
void brojeci_timer()
{
    timer();
    if (g_tickovi == 0) {
        g_pocetak = Sat::now();
        g_okviri_na_pocetku = g_okviri;
    }
    if (++g_tickovi > tickova_mjerenja) {
        g_kraj = Sat::now();
        prozor_zavrsi_petlju(prozor);
    }
}

// ---- the floor
void samo_brisanje()
{
    glViewport(0, 0, static_cast<GLsizei>(prozor->sirina), static_cast<GLsizei>(prozor->visina));
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// ---- the reference: immediate mode and GLU quadrics
GLUquadric *g_kvadrik = nullptr;

void zatvoreni_valjak(double r_dno, double r_vrh, double visina)
{
    gluQuadricOrientation(g_kvadrik, GLU_OUTSIDE);
    gluCylinder(g_kvadrik, r_dno, r_vrh, visina, 15, 1);
    gluQuadricOrientation(g_kvadrik, GLU_INSIDE);
    gluDisk(g_kvadrik, 0, r_dno, 15, 1);
    if (r_vrh > 0) {
        glPushMatrix();
        glTranslated(0, 0, visina);
        gluQuadricOrientation(g_kvadrik, GLU_OUTSIDE);
        gluDisk(g_kvadrik, 0, r_vrh, 15, 1);
        glPopMatrix();
    }
}

void kocka_neposredno()
{
    static const float lica[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
        {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}}, {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}},
    };
    static const float normale[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0},
                                        {1, 0, 0},  {0, 1, 0}, {-1, 0, 0}};
    glBegin(GL_QUADS);
    for (int f = 0; f < 6; ++f) {
        glNormal3fv(normale[f]);
        for (const auto &v : lica[f])
            glVertex3f(v[0] * 0.5f, v[1] * 0.5f, v[2] * 0.5f);
    }
    glEnd();
}

// A hemisphere of radius 2 over z >= 0: 8 rows of 15 longitudes, with the
// trigonometry done per vertex and frame, as immediate mode goes.
void casica_neposredno(int)
{
    const double r = 2, korak_theta = M_PI / 15, korak_phi = 2 * M_PI / 15;
    for (int red = 0; red < 8; ++red) {
        const double t0 = red * korak_theta, t1 = std::min((red + 1) * korak_theta, M_PI / 2);
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= 15; ++i) {
            const double phi = i * korak_phi;
            for (double t : {t0, t1}) {
                const double x = std::sin(t) * std::cos(phi), y = std::sin(t) * std::sin(phi),
                             z = std::cos(t);
                glNormal3d(-x, -y, -z);
                glVertex3d(r * x, r * y, r * z);
            }
        }
        glEnd();
    }
}

const crtaci_t crtaci_reference = {
    kocka_neposredno,
    [] { zatvoreni_valjak(5, 0, 15); },
    [] { zatvoreni_valjak(1.5, 1.5, 2); },
    [](int) { zatvoreni_valjak(0.5, 0.5, 10); },
    casica_neposredno,
};

void prikaz_reference() { nacrtaj_scenu(&crtaci_reference, kut.load()); }

void bez_casice(int) {}
// The same drawing with the cups left out.
crtaci_t bez_casica(crtaci_t crtaci)
{
    crtaci.casica = bez_casice;
    return crtaci;
}
const crtaci_t crtaci_scene_bez_casica = bez_casica(crtaci_tijela);
const crtaci_t crtaci_reference_bez_casica = bez_casica(crtaci_reference);
void scena_bez_casica() { nacrtaj_scenu(&crtaci_scene_bez_casica, kut.load()); }
void reference_bez_casica() { nacrtaj_scenu(&crtaci_reference_bez_casica, kut.load()); }

// One run through the real window loop; frames per second.
double izmjeri(void (*crtaj)(void))
{
    prozor = prozor_inicijaliziraj(600, 600, "Vjetromjer mjerenje");
    g_crtaj = crtaj;
    g_okviri = g_tickovi = 0;
    kut = 0;
    prozor_registriraj_callback_prikaz(brojeci_prikaz, prozor);
    prozor_registriraj_callback_timer(brojeci_timer, 0, 25000000, prozor);
    prozor_pokreni_petlju(prozor);
    prozor_oslobodi(prozor);
    const double sekunde = std::chrono::duration<double>(g_kraj - g_pocetak).count();
    return (g_okviri - g_okviri_na_pocetku) / sekunde;
}

double medijan(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main()
{
    XInitThreads();
    std::unique_ptr<harness::VirtualniServer> server;
    if (std::getenv("DISPLAY") == nullptr) {
        server = std::make_unique<harness::VirtualniServer>();
        setenv("DISPLAY", server->ime().c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    }
    izgradi_tijela();
    g_kvadrik = gluNewQuadric();
    gluQuadricNormals(g_kvadrik, GLU_SMOOTH);

    struct Varijanta {
        const char *ime;
        void (*crtaj)(void);
        std::vector<double> fps;
    } varijante[] = {
        {"floor (clear and swap)", samo_brisanje, {}},
        {"scene (prebuilt arrays)", prikaz, {}},
        {"reference (immediate, GLU)", prikaz_reference, {}},
        {"scene without cups", scena_bez_casica, {}},
        {"reference without cups", reference_bez_casica, {}},
    };
    for (int i = 0; i < ponavljanja; ++i) {
        std::printf("run %d:", i + 1);
        for (Varijanta &v : varijante) {
            v.fps.push_back(izmjeri(v.crtaj));
            std::printf(" %.0f", v.fps.back());
        }
        std::printf(" fps\n");
    }
    std::printf("median of %d runs, 600x600, frames per second (spread = (max - min) / median):\n",
                ponavljanja);
    for (const Varijanta &v : varijante) {
        const auto [min, max] = std::minmax_element(v.fps.begin(), v.fps.end());
        std::printf("  %-28s %8.1f  (spread %.0f%%)\n", v.ime, medijan(v.fps),
                    (*max - *min) / medijan(v.fps) * 100);
    }
    const double pod = medijan(varijante[0].fps), scena = medijan(varijante[1].fps),
                 referenca = medijan(varijante[2].fps);
    // Ratios within each run, whose variants ran back to back, are less
    // exposed to the machine's drift than ratios of medians.
    auto omjer_po_krugu = [&](int a, int b) {
        std::vector<double> omjeri;
        for (int i = 0; i < ponavljanja; ++i)
            omjeri.push_back(varijante[a].fps[static_cast<std::size_t>(i)] /
                             varijante[b].fps[static_cast<std::size_t>(i)]);
        return medijan(omjeri);
    };
    std::printf("scene / reference = %.2f of medians, %.2f median per run (goal at least 1.15)\n",
                scena / referenca, omjer_po_krugu(1, 2));
    std::printf("scene / floor     = %.2f of medians, %.2f median per run (goal at least 0.85)\n",
                scena / pod, omjer_po_krugu(1, 0));
    std::printf("without cups: scene / reference = %.2f median per run\n", omjer_po_krugu(3, 4));

    gluDeleteQuadric(g_kvadrik);
    oslobodi_tijela();
    return 0;
}
