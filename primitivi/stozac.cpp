#include "primitivi/stozac.hpp"

#include <cmath>
#include <cstdlib>

#include "osnova/memorija.hpp"
#include "osnova/provjera.hpp"
#include "primitivi/zajednicko.hpp"

namespace {

using namespace primitivi;

constexpr char potpis[] = "struct stozac_t *stozac_inicijaliziraj(float, float, int)";
constexpr char potpis_crtaj[] = "void stozac_crtaj(struct stozac_t *)";

}  // namespace

void vprodukt(float *rezultat, float ax, float ay, float az, float bx, float by, float bz)
{
    rezultat[0] = ay * bz - az * by;
    rezultat[1] = az * bx - ax * bz;
    rezultat[2] = ax * by - ay * bx;
}

void normiraj(float *v)
{
    float zbroj = v[0] * v[0] + v[1] * v[1];
    zbroj = zbroj + v[2] * v[2];
    const float duljina = static_cast<float>(std::sqrt(static_cast<double>(zbroj)));
    if (duljina == 0.0f)
        return;
    v[0] = v[0] / duljina;
    v[1] = v[1] / duljina;
    v[2] = v[2] / duljina;
}

struct stozac_t *stozac_inicijaliziraj(float radijus, float visina, int broj_segmenata)
{
    // Fewer than one segment gives no cone: an infinite step, or array
    // sizes of zero or less.
    PROVJERI(broj_segmenata >= 1, potpis);

    auto *s = static_cast<stozac_t *>(alociraj(1, sizeof(stozac_t)));
    PROVJERI_POKAZIVAC(s, potpis);
    s->broj_segmenata = broj_segmenata;
    s->visina = visina;
    s->radijus = radijus;
    const int n = broj_segmenata;
    const double segment = dva_pi / static_cast<double>(n);
    const double pola_segmenta = pi / static_cast<double>(n);

    s->vrhovi_baza_len = 3 * (n + 2);
    s->normale_baza_len = 3 * (n + 2);
    s->indeksi_baza_len = n + 2;
    s->vrhovi_plast_len = 6 * (n + 1);
    s->normale_plast_len = 6 * (n + 1);
    s->indeksi_plast_len = 2 * (n + 1);
    s->vrhovi_baza = alociraj_niz<float>(s->vrhovi_baza_len);
    PROVJERI_POKAZIVAC(s->vrhovi_baza, potpis);
    s->normale_baza = alociraj_niz<float>(s->normale_baza_len);
    PROVJERI_POKAZIVAC(s->normale_baza, potpis);
    s->indeksi_baza = alociraj_niz<unsigned int>(s->indeksi_baza_len);
    PROVJERI_POKAZIVAC(s->indeksi_baza, potpis);
    s->vrhovi_plast = alociraj_niz<float>(s->vrhovi_plast_len);
    PROVJERI_POKAZIVAC(s->vrhovi_plast, potpis);
    s->normale_plast = alociraj_niz<float>(s->normale_plast_len);
    PROVJERI_POKAZIVAC(s->normale_plast, potpis);
    s->indeksi_plast = alociraj_niz<unsigned int>(s->indeksi_plast_len);
    PROVJERI_POKAZIVAC(s->indeksi_plast, potpis);

    // Rim point at angle a: cos and sin in double, narrowed, times the radius in float.
    auto x = [radijus](double a) { return radijus * static_cast<float>(std::cos(a)); };
    auto y = [radijus](double a) { return radijus * static_cast<float>(std::sin(a)); };

    // Base: centre, then n + 1 rim points going up from 0; the last one
    // closes the fan onto the first.
    Pisac vrh{s->vrhovi_baza}, normala{s->normale_baza};
    vrh(0, 0, 0);
    normala(0, 0, -1);
    double a = 0;
    for (int k = 0; k <= n; ++k) {
        vrh(x(a), y(a), 0);
        normala(0, 0, -1);
        a += segment;
    }
    ispuni_identitet(s->indeksi_baza, s->indeksi_baza_len);

    // Mantle normal in direction a: (apex to rim point) x (tangent of the
    // base circle), normalised.
    auto mantle_normala = [&](double kut) {
        float rezultat[3];
        vprodukt(rezultat, x(kut), y(kut), -visina, -static_cast<float>(std::sin(kut)),
                 static_cast<float>(std::cos(kut)), 0.0f);
        normiraj(rezultat);
        normala(rezultat[0], rezultat[1], rezultat[2]);
    };
    // Mantle: from 2 pi down, each rim point followed by an apex copy whose
    // normal is taken half a segment further on.
    vrh = Pisac{s->vrhovi_plast};
    normala = Pisac{s->normale_plast};
    a = dva_pi;
    for (int k = 0; k <= n; ++k) {
        mantle_normala(a);
        vrh(x(a), y(a), 0);
        a -= pola_segmenta;
        mantle_normala(a);
        vrh(0, 0, visina);
        a -= pola_segmenta;
    }
    ispuni_identitet(s->indeksi_plast, s->indeksi_plast_len);
    return s;
}

void stozac_crtaj(struct stozac_t *s)
{
    PROVJERI_POKAZIVAC(s, potpis_crtaj);
    ukljuci_nizove();
    nacrtaj_dio(GL_TRIANGLE_FAN, s->vrhovi_baza, s->normale_baza, s->indeksi_baza_len,
                s->indeksi_baza);
    nacrtaj_dio(GL_TRIANGLE_STRIP, s->vrhovi_plast, s->normale_plast, s->indeksi_plast_len,
                s->indeksi_plast);
    iskljuci_nizove();
}

void stozac_oslobodi(struct stozac_t *s)
{
    std::free(s->vrhovi_baza);
    std::free(s->normale_baza);
    std::free(s->indeksi_baza);
    std::free(s->vrhovi_plast);
    std::free(s->normale_plast);
    std::free(s->indeksi_plast);
    std::free(s);
}
