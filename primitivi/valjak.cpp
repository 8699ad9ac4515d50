#include "primitivi/valjak.hpp"

#include <cmath>
#include <cstdlib>

#include "osnova/memorija.hpp"
#include "osnova/provjera.hpp"
#include "primitivi/zajednicko.hpp"

namespace {

using namespace primitivi;

constexpr char potpis[] = "struct valjak_t *valjak_inicijaliziraj(float, float, int)";

// The two walks over the ring. Each angle is the previous one plus (or
// minus) the step in double, so how many positions a walk visits depends on
// the accumulated rounding. A walk's positions are counted once; the walk
// that fills the arrays then takes exactly that many steps. (Walking twice
// to the limit could count one way and fill another where the compiler
// keeps a double in a wider register in one of the walks, as the x87 unit
// of i386 does: the fill would then write past the arrays.)
int uzlazno_komada(double korak)
{
    const double granica = dva_pi + korak;
    int komada = 0;
    for (double a = 0; a <= granica; a += korak)
        ++komada;
    return komada;
}

int silazno_komada(double korak)
{
    const double granica = dva_pi + korak;
    int komada = 0;
    for (double a = granica; a >= 0; a -= korak)
        ++komada;
    return komada;
}

template <class Posjeti>
void uzlazna_setnja(double korak, int komada, Posjeti posjeti)
{
    double a = 0;
    for (int i = 0; i < komada; ++i, a += korak)
        posjeti(a);
}

template <class Posjeti>
void silazna_setnja(double korak, int komada, Posjeti posjeti)
{
    double a = dva_pi + korak;
    for (int i = 0; i < komada; ++i, a -= korak)
        posjeti(a);
}

}  // namespace

struct valjak_t *valjak_inicijaliziraj(float radijus, float visina, int broj_segmenata)
{
    // Fewer than one segment makes the step infinite or negative and the
    // walks endless.
    PROVJERI(broj_segmenata >= 1, potpis);

    auto *va = static_cast<valjak_t *>(alociraj(1, sizeof(valjak_t)));
    PROVJERI_POKAZIVAC(va, potpis);
    va->korak = pi / (static_cast<double>(broj_segmenata) / 2.0);
    va->visina = visina;
    const double korak = va->korak;

    // Ring point at angle a: cos and sin in double, narrowed, times the radius in float.
    auto x = [radijus](double a) { return radijus * static_cast<float>(std::cos(a)); };
    auto y = [radijus](double a) { return radijus * static_cast<float>(std::sin(a)); };

    // Side: top and bottom vertex per position, both with the radial normal.
    int komada = uzlazno_komada(korak);
    va->vrhovi_plast_len = 6 * komada;
    va->normale_plast_len = 6 * komada;
    va->indeksi_plast_len = 2 * komada;
    va->vrhovi_plast = alociraj_niz<float>(va->vrhovi_plast_len);
    PROVJERI_POKAZIVAC(va->vrhovi_plast, potpis);
    va->normale_plast = alociraj_niz<float>(va->normale_plast_len);
    PROVJERI_POKAZIVAC(va->normale_plast, potpis);
    va->indeksi_plast = alociraj_niz<unsigned int>(va->indeksi_plast_len);
    PROVJERI_POKAZIVAC(va->indeksi_plast, potpis);
    Pisac vrh{va->vrhovi_plast}, normala{va->normale_plast};
    uzlazna_setnja(korak, komada, [&](double a) {
        vrh(x(a), y(a), visina);
        vrh(x(a), y(a), 0);
        const float nx = static_cast<float>(std::cos(a)), ny = static_cast<float>(std::sin(a));
        normala(nx, ny, 0);
        normala(nx, ny, 0);
    });
    ispuni_identitet(va->indeksi_plast, va->indeksi_plast_len);

    // Bottom cap: centre, then per position of the descending walk its own
    // point and the one a step further down, all facing -z.
    komada = silazno_komada(korak);
    va->vrhovi_baza1_len = 6 * komada + 3;
    va->normale_baza1_len = 6 * komada + 3;
    va->indeksi_baza_len = 2 * komada + 1;
    va->vrhovi_baza1 = alociraj_niz<float>(va->vrhovi_baza1_len);
    PROVJERI_POKAZIVAC(va->vrhovi_baza1, potpis);
    va->normale_baza1 = alociraj_niz<float>(va->normale_baza1_len);
    PROVJERI_POKAZIVAC(va->normale_baza1, potpis);
    vrh = Pisac{va->vrhovi_baza1};
    normala = Pisac{va->normale_baza1};
    vrh(0, 0, 0);
    normala(0, 0, -1);
    silazna_setnja(korak, komada, [&](double a) {
        vrh(x(a), y(a), 0);
        vrh(x(a - korak), y(a - korak), 0);
        normala(0, 0, -1);
        normala(0, 0, -1);
    });
    va->indeksi_baza = alociraj_niz<unsigned int>(va->indeksi_baza_len);
    PROVJERI_POKAZIVAC(va->indeksi_baza, potpis);
    ispuni_identitet(va->indeksi_baza, va->indeksi_baza_len);

    // Top cap: centre, then per position of the ascending walk its own point
    // and the one a step further up, all facing +z. It shares the bottom
    // cap's index array, so both walks must have counted alike.
    komada = uzlazno_komada(korak);
    va->vrhovi_baza2_len = 6 * komada + 3;
    va->normale_baza2_len = 6 * komada + 3;
    PROVJERI(va->indeksi_baza_len == 2 * komada + 1, potpis);
    va->vrhovi_baza2 = alociraj_niz<float>(va->vrhovi_baza2_len);
    PROVJERI_POKAZIVAC(va->vrhovi_baza2, potpis);
    va->normale_baza2 = alociraj_niz<float>(va->normale_baza2_len);
    PROVJERI_POKAZIVAC(va->normale_baza2, potpis);
    vrh = Pisac{va->vrhovi_baza2};
    normala = Pisac{va->normale_baza2};
    vrh(0, 0, visina);
    normala(0, 0, 1);
    uzlazna_setnja(korak, komada, [&](double a) {
        vrh(x(a), y(a), visina);
        vrh(x(a + korak), y(a + korak), visina);
        normala(0, 0, 1);
        normala(0, 0, 1);
    });
    return va;
}

void valjak_crtaj(struct valjak_t *va)
{
    ukljuci_nizove();
    nacrtaj_dio(GL_QUAD_STRIP, va->vrhovi_plast, va->normale_plast, va->indeksi_plast_len,
                va->indeksi_plast);
    nacrtaj_dio(GL_TRIANGLE_FAN, va->vrhovi_baza1, va->normale_baza1, va->indeksi_baza_len,
                va->indeksi_baza);
    nacrtaj_dio(GL_TRIANGLE_FAN, va->vrhovi_baza2, va->normale_baza2, va->indeksi_baza_len,
                va->indeksi_baza);
    iskljuci_nizove();
}

void valjak_oslobodi(struct valjak_t *va)
{
    std::free(va->vrhovi_plast);
    std::free(va->normale_plast);
    std::free(va->indeksi_plast);
    std::free(va->vrhovi_baza1);
    std::free(va->normale_baza1);
    std::free(va->indeksi_baza);
    std::free(va->vrhovi_baza2);
    std::free(va->normale_baza2);
    std::free(va);
}
