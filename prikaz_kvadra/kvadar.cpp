#include "prikaz_kvadra/kvadar.hpp"

#include <GL/gl.h>

#include <cstdlib>

#include "osnova/memorija.hpp"
#include "osnova/provjera.hpp"

namespace {

constexpr char potpis[] = "struct kvadar_t *kvadar_inicijaliziraj(float, float, float)";

// The 24 corners as 0 or 1 times the edge of each axis; every four form a
// face that runs counter-clockwise seen from outside: the sides x = a,
// y = b, x = 0, y = 0, then the bottom and the top.
constexpr unsigned char uglovi[24][3] = {
    {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1},  // x = a
    {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1},  // y = b
    {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0},  // x = 0
    {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},  // y = 0
    {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0},  // z = 0
    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},  // z = c
};

// Red, white, blue, repeating from vertex 0.
constexpr float uzorak_boja[9] = {1, 0, 0, 1, 1, 1, 0, 0, 1};

}  // namespace

struct kvadar_t *kvadar_inicijaliziraj(float a, float b, float c)
{
    auto *k = static_cast<kvadar_t *>(alociraj(1, sizeof(kvadar_t)));
    PROVJERI_POKAZIVAC(k, potpis);

    k->vrhovi_len = 72;
    k->vrhovi = alociraj_niz<float>(k->vrhovi_len);
    PROVJERI_POKAZIVAC(k->vrhovi, potpis);
    const float brid[3] = {a, b, c};
    for (int v = 0; v < 24; ++v)
        for (int os = 0; os < 3; ++os)
            k->vrhovi[3 * v + os] = uglovi[v][os] != 0 ? brid[os] : 0.0f;

    k->boje_len = 72;
    k->boje = alociraj_niz<float>(k->boje_len);
    PROVJERI_POKAZIVAC(k->boje, potpis);
    for (int i = 0; i < k->boje_len; ++i)
        k->boje[i] = uzorak_boja[i % 9];
    return k;
}

void kvadar_crtaj(struct kvadar_t *k)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, k->vrhovi);
    glColorPointer(3, GL_FLOAT, 0, k->boje);
    glDrawArrays(GL_QUADS, 0, 16);  // the four sides
    glDrawArrays(GL_QUADS, 16, 8);  // bottom and top
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void kvadar_oslobodi(struct kvadar_t *k)
{
    if (k == nullptr)
        return;
    std::free(k->vrhovi);
    std::free(k->boje);
    std::free(k);
}
