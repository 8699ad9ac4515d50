#include "primitivi/kugla.hpp"

#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "osnova/memorija.hpp"
#include "osnova/provjera.hpp"
#include "primitivi/zajednicko.hpp"

namespace {

using namespace primitivi;

constexpr char potpis[] = "struct kugla_t *kugla_inicijaliziraj(float, float, float, float, float)";
constexpr float pi_f = 3.1415927f;

// Which caps exist is decided by the fraction alone, the same way everywhere.
bool ima_donju_kapu(const kugla_t *k) { return k->udio >= 1.0f; }
bool ima_gornju_kapu(const kugla_t *k) { return k->udio > 0.0f; }

// The walks' angles are each the previous one minus the step in double, so
// how many a walk visits depends on the accumulated rounding. Each walk is
// counted once; the walks that fill the arrays then take exactly that many
// steps. (Walking to the limit each time could count one way and fill
// another where the compiler keeps a double in a wider register in one of
// the walks, as the x87 unit of i386 does: the fill would then write past
// the arrays.)

// Longitudes: from 2 pi + step - offset down by the step while positive.
double prva_phi(const kugla_t *k)
{
    return dva_pi + static_cast<double>(k->korak_phi) - static_cast<double>(k->pomak);
}

int broj_phi(const kugla_t *k)
{
    int broj = 0;
    for (double phi = prva_phi(k); phi > 0; phi -= static_cast<double>(k->korak_phi))
        ++broj;
    return broj;
}

template <class Posjeti>
void setnja_phi(const kugla_t *k, int broj, Posjeti posjeti)
{
    double phi = prva_phi(k);
    for (int i = 0; i < broj; ++i, phi -= static_cast<double>(k->korak_phi))
        posjeti(phi);
}

// Rows: from pi x fraction down by the step while not negative. Only the
// last row can lie exactly on the pole (theta 0); the count says whether it
// does.
struct Redovi {
    int broj;
    bool zadnji_polni;
};

Redovi redovi_theta(const kugla_t *k)
{
    Redovi r{0, false};
    for (double theta = pi * static_cast<double>(k->udio); theta >= 0;
         theta -= static_cast<double>(k->korak_theta)) {
        ++r.broj;
        r.zadnji_polni = theta == 0;
    }
    return r;
}

template <class Posjeti>
void setnja_theta(const kugla_t *k, Redovi redovi, Posjeti posjeti)
{
    double theta = pi * static_cast<double>(k->udio);
    for (int i = 0; i < redovi.broj; ++i, theta -= static_cast<double>(k->korak_theta))
        posjeti(theta, redovi.zadnji_polni && i == redovi.broj - 1);
}

// A cap's fan: its centre, then the ring one polar step from its pole.
// `predznak_z` is +1 for the ring near the -z pole as computed, -1 to
// mirror it to the +z pole.
void ispuni_kapu(const kugla_t *k, int m, float *vrhovi, float *normale, float centar_z,
                 float centar_normala_z, float predznak_z)
{
    Pisac vrh{vrhovi}, normala{normale};
    vrh(0, 0, centar_z);
    normala(0, 0, centar_normala_z);
    const double alfa = pi - static_cast<double>(k->korak_theta);
    const double r = static_cast<double>(k->radijus);
    const double rs = r * std::sin(alfa);
    const double rc = r * std::cos(alfa);
    const float z = predznak_z * static_cast<float>(rc);
    setnja_phi(k, m, [&](double phi) {
        const float x = static_cast<float>(rs * std::cos(phi));
        const float y = static_cast<float>(rs * std::sin(phi));
        vrh(x, y, z);
        normala(-x, -y, -z);
    });
}

}  // namespace

struct kugla_t *kugla_inicijaliziraj(float radijus, float podjele_theta, float podjele_phi,
                                     float udio, float pomak_stupnjevi)
{
    // Division counts that are not positive (or NaN) would make the walks
    // below endless or meaningless.
    PROVJERI(podjele_theta > 0, potpis);
    PROVJERI(podjele_phi > 0, potpis);

    auto *k = static_cast<kugla_t *>(alociraj(1, sizeof(kugla_t)));
    PROVJERI_POKAZIVAC(k, potpis);
    k->radijus = radijus;
    k->korak_theta = pi_f / podjele_theta;
    k->korak_phi = pi_f / (podjele_phi / 2.0f);
    k->udio = udio;
    k->pomak = static_cast<float>(pi * static_cast<double>(pomak_stupnjevi) / 180.0);

    const int m = broj_phi(k);

    if (ima_donju_kapu(k)) {
        k->vrhovi_hv_len = 3 * (m + 1);
        k->normale_hv_len = 3 * (m + 1);
        k->indeksi_hv_len = m + 1;
        k->vrhovi_hv = alociraj_niz<float>(k->vrhovi_hv_len);
        PROVJERI_POKAZIVAC(k->vrhovi_hv, potpis);
        k->normale_hv = alociraj_niz<float>(k->normale_hv_len);
        PROVJERI_POKAZIVAC(k->normale_hv, potpis);
        ispuni_kapu(k, m, k->vrhovi_hv, k->normale_hv, -radijus, 1.0f, 1.0f);
        k->indeksi_hv = alociraj_niz<unsigned int>(k->indeksi_hv_len);
        PROVJERI_POKAZIVAC(k->indeksi_hv, potpis);
        ispuni_identitet(k->indeksi_hv, k->indeksi_hv_len);
    }

    // Body: a pole row (theta exactly 0) holds M vertices, any other row 2M.
    const Redovi redovi = redovi_theta(k);
    const int h = (2 * redovi.broj - (redovi.zadnji_polni ? 1 : 0)) * m;
    k->vrhovi_sfera_len = 3 * h;
    k->normale_sfera_len = 3 * h;
    k->indeksi_sfera_len = h;
    k->vrhovi_sfera = alociraj_niz<float>(k->vrhovi_sfera_len);
    PROVJERI_POKAZIVAC(k->vrhovi_sfera, potpis);
    k->normale_sfera = alociraj_niz<float>(k->normale_sfera_len);
    PROVJERI_POKAZIVAC(k->normale_sfera, potpis);
    {
        Pisac vrh{k->vrhovi_sfera}, normala{k->normale_sfera};
        int p = 0;  // grid point number
        setnja_theta(k, redovi, [&](double theta, bool polni_red) {
            const double r = static_cast<double>(radijus);
            const float rs = static_cast<float>(r * std::sin(theta));
            const float rc = static_cast<float>(r * std::cos(theta));
            setnja_phi(k, m, [&](double phi) {
                const float x = rs * static_cast<float>(std::cos(phi));
                const float y = rs * static_cast<float>(std::sin(phi));
                vrh(x, y, rc);
                normala(-x, -y, -rc);
                if (!polni_red) {
                    // A copy of whatever stands at position p of the body so far.
                    const float *kopija = k->vrhovi_sfera + 3 * static_cast<std::ptrdiff_t>(p);
                    const float cx = kopija[0], cy = kopija[1], cz = kopija[2];
                    vrh(cx, cy, cz);
                    normala(-cx, -cy, -cz);
                }
                ++p;
            });
        });
    }
    k->indeksi_sfera = alociraj_niz<unsigned int>(k->indeksi_sfera_len);
    PROVJERI_POKAZIVAC(k->indeksi_sfera, potpis);
    ispuni_identitet(k->indeksi_sfera, k->indeksi_sfera_len);

    if (ima_gornju_kapu(k)) {
        k->vrhovi_hn_len = 3 * (m + 1);
        k->normale_hn_len = 3 * (m + 1);
        k->indeksi_hn_len = m + 1;
        k->vrhovi_hn = alociraj_niz<float>(k->vrhovi_hn_len);
        PROVJERI_POKAZIVAC(k->vrhovi_hn, potpis);
        k->normale_hn = alociraj_niz<float>(k->normale_hn_len);
        PROVJERI_POKAZIVAC(k->normale_hn, potpis);
        ispuni_kapu(k, m, k->vrhovi_hn, k->normale_hn, radijus, -1.0f, -1.0f);
        k->indeksi_hn = alociraj_niz<unsigned int>(k->indeksi_hn_len);
        PROVJERI_POKAZIVAC(k->indeksi_hn, potpis);
        ispuni_identitet(k->indeksi_hn, k->indeksi_hn_len);
    }
    return k;
}

void kugla_crtaj(struct kugla_t *k)
{
    ukljuci_nizove();
    if (ima_donju_kapu(k))
        nacrtaj_dio(GL_TRIANGLE_FAN, k->vrhovi_hv, k->normale_hv, k->indeksi_hv_len, k->indeksi_hv);
    nacrtaj_dio(GL_QUAD_STRIP, k->vrhovi_sfera, k->normale_sfera, k->indeksi_sfera_len,
                k->indeksi_sfera);
    if (ima_gornju_kapu(k))
        nacrtaj_dio(GL_TRIANGLE_FAN, k->vrhovi_hn, k->normale_hn, k->indeksi_hn_len, k->indeksi_hn);
    iskljuci_nizove();
}

void kugla_oslobodi(struct kugla_t *k)
{
    if (ima_donju_kapu(k)) {
        std::free(k->vrhovi_hv);
        std::free(k->normale_hv);
        std::free(k->indeksi_hv);
    }
    std::free(k->vrhovi_sfera);
    std::free(k->normale_sfera);
    std::free(k->indeksi_sfera);
    if (ima_gornju_kapu(k)) {
        std::free(k->vrhovi_hn);
        std::free(k->normale_hn);
        std::free(k->indeksi_hn);
    }
    std::free(k);
}
