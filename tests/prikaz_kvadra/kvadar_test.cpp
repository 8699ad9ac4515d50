/*
 * Builds one box and compares its full vertex and colour tables, float for float, with values
 * written out by hand, then frees it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "harness.hpp"
#include "prikaz_kvadra/kvadar.hpp"

namespace {

TEST(Kvadar, TabliceVrhovaIBoja)
{
    kvadar_t *k = kvadar_inicijaliziraj(0.5f, 0.25f, 2.0f);
    // 6 faces of 4 corners with 3 floats each; a wrong length ends the test before the copies
    // below read 72 floats.
    ASSERT_EQ(k->vrhovi_len, 72);
    ASSERT_EQ(k->boje_len, 72);
    // Three different sizes, so swapped axes show up; all are exact in binary, so plain equality
    // works.
    const float a = 0.5f, b = 0.25f, c = 2.0f;
    const std::vector<float> ocekivani = {
        a, 0, 0, a, b, 0, a, b, c, a, 0, c,  // x = a
        a, b, 0, 0, b, 0, 0, b, c, a, b, c,  // y = b
        0, 0, 0, 0, 0, c, 0, b, c, 0, b, 0,  // x = 0
        0, 0, 0, a, 0, 0, a, 0, c, 0, 0, c,  // y = 0
        0, 0, 0, 0, b, 0, a, b, 0, a, 0, 0,  // z = 0
        0, 0, c, a, 0, c, a, b, c, 0, b, c,  // z = c
    };
    EXPECT_EQ(std::vector<float>(k->vrhovi, k->vrhovi + 72), ocekivani);
    const std::vector<float> crvena{1, 0, 0}, bijela{1, 1, 1}, plava{0, 0, 1};
    // The colour cycle does not restart at each face: the second face begins at v = 4, and 4 % 3 =
    // 1 gives white.
    for (int v = 0; v < 24; ++v)
        EXPECT_EQ(std::vector<float>(k->boje + 3 * v, k->boje + 3 * v + 3), v % 3 == 0   ? crvena
                                                                            : v % 3 == 1 ? bijela
                                                                                         : plava)
            << "vertex " << v;
    kvadar_oslobodi(k);
    kvadar_oslobodi(nullptr);  // allowed, and does nothing
}

}  // namespace
