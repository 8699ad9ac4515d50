// The anemometer's frame rate measured against the limit for the same
// picture on the same renderer, at 600 by 600:
//   - the program: its scene through the real window loop, with the timer
//     thread turning the rotor;
//   - the limit: the program's own meshes and scene compiled once into
//     display lists and redrawn in a bare draw-and-swap loop;
//   - the floor: the same bare loop that only clears and swaps.
// The three run in rounds, interleaved; per-round figures, medians with
// their spread, and the program's ratio to the limit are printed. It
// asserts nothing. Without $DISPLAY it starts a private virtual X server.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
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

// ---- the limit: the same meshes compiled once into display lists, which
// the driver keeps in its own buffers, and the same scene drawn from them.
// One list per mesh kind: the light's cube, the mast, the hub, an arm and a
// cup (the three arms are alike, and so are the three cups).
void (*const tijela_za_liste[])(void) = {
    [] { kocka_crtaj(kocka_svijetlo); }, [] { stozac_crtaj(centralni_stozac); },
    [] { valjak_crtaj(valjak1); },       [] { valjak_crtaj(valjak2); },
    [] { kugla_crtaj(kugla1); },
};
constexpr GLsizei broj_lista = std::size(tijela_za_liste);
GLuint g_liste = 0;  // the first of them

void svjetlo_iz_liste() { glCallList(g_liste); }
void jarbol_iz_liste() { glCallList(g_liste + 1); }
void glavina_iz_liste() { glCallList(g_liste + 2); }
void krak_iz_liste(int) { glCallList(g_liste + 3); }
void casica_iz_liste(int) { glCallList(g_liste + 4); }
const crtaci_t crtaci_liste = {svjetlo_iz_liste, jarbol_iz_liste, glavina_iz_liste, krak_iz_liste,
                               casica_iz_liste};

void sastavi_liste()
{
    g_liste = glGenLists(broj_lista);
    for (GLsizei i = 0; i < broj_lista; ++i) {
        glNewList(g_liste + static_cast<GLuint>(i), GL_COMPILE);
        tijela_za_liste[i]();
        glEndList();
    }
}

void scena_iz_lista() { nacrtaj_scenu(&crtaci_liste, kut.load()); }

// ---- the floor: only clear the window.
void samo_brisanje()
{
    glViewport(0, 0, static_cast<GLsizei>(prozor->sirina), static_cast<GLsizei>(prozor->visina));
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A bare loop on the window's own thread: draw, swap, nothing else (no
// size query, no event polling, no timer thread), for as long as the
// program's run lasts. The rotor turns as the program's timer turns it.
double izmjeri_gola_petlja(void (*crtaj)(void), bool s_listama)
{
    prozor = prozor_inicijaliziraj(600, 600, "Vjetromjer mjerenje");
    if (s_listama)
        sastavi_liste();
    kut = 0;
    int okviri = 0;
    const auto trajanje = std::chrono::milliseconds(25 * tickova_mjerenja);
    const auto pocetak = Sat::now();
    auto sada = pocetak;
    while (sada - pocetak < trajanje) {
        kut = 2.0 *
              static_cast<double>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(sada - pocetak).count() /
                  25 % 181);
        crtaj();
        glXSwapBuffers(prozor->display, prozor->window);
        ++okviri;
        sada = Sat::now();
    }
    glFinish();
    const double sekunde = std::chrono::duration<double>(Sat::now() - pocetak).count();
    if (s_listama)
        glDeleteLists(g_liste, broj_lista);
    prozor_oslobodi(prozor);
    return okviri / sekunde;
}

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

    std::vector<double> program, granica, pod;
    std::printf("frames per second, 600x600; each round runs the three one after another\n");
    std::printf("%5s %10s %10s %10s\n", "round", "program", "limit", "floor");
    for (int i = 0; i < ponavljanja; ++i) {
        program.push_back(izmjeri(prikaz));
        granica.push_back(izmjeri_gola_petlja(scena_iz_lista, true));
        pod.push_back(izmjeri_gola_petlja(samo_brisanje, false));
        std::printf("%5d %10.1f %10.1f %10.1f\n", i + 1, program.back(), granica.back(),
                    pod.back());
    }
    auto sazmi = [](const char *ime, const std::vector<double> &v) {
        const auto [min, max] = std::minmax_element(v.begin(), v.end());
        std::printf("  %-48s %8.1f  (spread %.0f%%)\n", ime, medijan(v),
                    (*max - *min) / medijan(v) * 100);
    };
    std::printf("median of %d rounds (spread = (max - min) / median):\n", ponavljanja);
    sazmi("program (its window loop and arrays)", program);
    sazmi("limit (same scene, display lists, bare loop)", granica);
    sazmi("floor (clear and swap, bare loop)", pod);
    // Ratios within each round, whose runs came back to back, are less
    // exposed to the machine's drift than ratios of medians.
    std::vector<double> omjeri;
    for (std::size_t i = 0; i < program.size(); ++i)
        omjeri.push_back(program[i] / granica[i]);
    const auto [min, max] = std::minmax_element(omjeri.begin(), omjeri.end());
    std::printf("program / limit = %.2f median per round, from %.2f to %.2f (goal at least 0.9)\n",
                medijan(omjeri), *min, *max);

    oslobodi_tijela();
    return 0;
}
