/*
 * Turns two constant tables of unit corners into a cube's heap arrays and draws from them. The
 * initialiser scales each table by the edge into a vertex and a normal array and adds an index
 * array; drawing only reads these, so a mesh is built once, drawn any number of times, then
 * released. Row order in a table is drawing order.
 */
#include "primitivi/kocka.hpp"

#include <cstdlib>

#include "osnova/memorija.hpp"
#include "osnova/provjera.hpp"
#include "primitivi/zajednicko.hpp"

namespace {

using namespace primitivi;

constexpr char potpis[] = "struct kocka_t *kocka_inicijaliziraj(float)";

// Corners as multiples of the edge, with their normals. Every face runs
// counter-clockwise seen from outside.
constexpr float horizontalne[8][6] = {
    // bottom, z = 0
    {0, 0, 0, 0, 0, -1},
    {0, 1, 0, 0, 0, -1},
    {1, 1, 0, 0, 0, -1},
    {1, 0, 0, 0, 0, -1},
    // top, z = a
    {0, 0, 1, 0, 0, 1},
    {1, 0, 1, 0, 0, 1},
    {1, 1, 1, 0, 0, 1},
    {0, 1, 1, 0, 0, 1},
};
// Five pairs make four quads; the last pair repeats the first corner to close the ring, but with
// the -x normal. Each quad's later pair carries that face's outward normal, the one flat shading
// uses.
constexpr float stranice[10][6] = {
    {0, 0, 1, 0, -1, 0}, {0, 0, 0, 0, -1, 0}, {1, 0, 1, 0, -1, 0}, {1, 0, 0, 0, -1, 0},
    {1, 1, 1, 1, 0, 0},  {1, 1, 0, 1, 0, 0},  {0, 1, 1, 0, 1, 0},  {0, 1, 0, 0, 1, 0},
    {0, 0, 1, -1, 0, 0}, {0, 0, 0, -1, 0, 0},
};

// N comes from the table, and both outputs need room for 3 * N floats, since Pisac checks no
// bounds. Only positions are scaled: with a = 2 the row {1, 0, 1, 0, -1, 0} gives vertex (2, 0, 2)
// and normal (0, -1, 0).
template <std::size_t N>
void ispuni(const float (&tablica)[N][6], float a, float *vrhovi, float *normale)
{
    Pisac vrh{vrhovi}, normala{normale};
    for (const auto &r : tablica) {
        normala(r[3], r[4], r[5]);
        vrh(r[0] * a, r[1] * a, r[2] * a);
    }
}

}  // namespace

struct kocka_t *kocka_inicijaliziraj(float a)
{
    auto *k = static_cast<kocka_t *>(alociraj(1, sizeof(kocka_t)));
    PROVJERI_POKAZIVAC(k, potpis);

    // Lengths count floats, 8 rows x 3 = 24, while indices count vertices; they must change
    // together with the table.
    k->vrhovi_k_len = 24;
    k->normale_k_len = 24;
    k->indeksi_k_len = 8;
    k->vrhovi_k = alociraj_niz<float>(k->vrhovi_k_len);
    PROVJERI_POKAZIVAC(k->vrhovi_k, potpis);
    k->normale_k = alociraj_niz<float>(k->normale_k_len);
    PROVJERI_POKAZIVAC(k->normale_k, potpis);
    ispuni(horizontalne, a, k->vrhovi_k, k->normale_k);

    k->vrhovi_p_len = 30;
    k->normale_p_len = 30;
    k->indeksi_p_len = 10;
    k->vrhovi_p = alociraj_niz<float>(k->vrhovi_p_len);
    PROVJERI_POKAZIVAC(k->vrhovi_p, potpis);
    k->normale_p = alociraj_niz<float>(k->normale_p_len);
    PROVJERI_POKAZIVAC(k->normale_p, potpis);
    ispuni(stranice, a, k->vrhovi_p, k->normale_p);

    k->indeksi_k = alociraj_niz<unsigned int>(k->indeksi_k_len);
    PROVJERI_POKAZIVAC(k->indeksi_k, potpis);
    ispuni_identitet(k->indeksi_k, k->indeksi_k_len);
    k->indeksi_p = alociraj_niz<unsigned int>(k->indeksi_p_len);
    PROVJERI_POKAZIVAC(k->indeksi_p, potpis);
    ispuni_identitet(k->indeksi_p, k->indeksi_p_len);
    return k;
}

// Needs a current GL context on the calling thread. The 8 indices give two separate quads, the 10
// strip indices four joined ones.
void kocka_crtaj(struct kocka_t *k)
{
    ukljuci_nizove();
    nacrtaj_dio(GL_QUADS, k->vrhovi_k, k->normale_k, k->indeksi_k_len, k->indeksi_k);
    nacrtaj_dio(GL_QUAD_STRIP, k->vrhovi_p, k->normale_p, k->indeksi_p_len, k->indeksi_p);
    iskljuci_nizove();
}

void kocka_oslobodi(struct kocka_t *k)
{
    std::free(k->vrhovi_k);
    std::free(k->normale_k);
    std::free(k->vrhovi_p);
    std::free(k->normale_p);
    std::free(k->indeksi_k);
    std::free(k->indeksi_p);
    // Freed last, because the array pointers are read from it; k must not be null.
    std::free(k);
}
