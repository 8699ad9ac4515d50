/*
 * Builds a cube with one corner at the origin, once with edge 0.5 and once with edge 0, and
 * compares its vertex, normal and index tables with literal values. Exact comparison works because
 * the coordinates are just 0 or the edge itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "harness.hpp"
#include "primitivi/kocka.hpp"

namespace {

std::vector<float> niz(const float *p, int n) { return std::vector<float>(p, p + n); }
std::vector<unsigned> indeksi(const unsigned *p, int n) { return std::vector<unsigned>(p, p + n); }

TEST(Kocka, TabliceZaBridPolaJedinice)
{
    kocka_t *k = kocka_inicijaliziraj(0.5f);
    EXPECT_EQ(k->vrhovi_k_len, 24);
    EXPECT_EQ(k->indeksi_k_len, 8);
    EXPECT_EQ(k->vrhovi_p_len, 30);
    EXPECT_EQ(k->indeksi_p_len, 10);
    EXPECT_EQ(k->normale_k_len, 24);
    EXPECT_EQ(k->normale_p_len, 30);
    const float h = 0.5f;
    EXPECT_EQ(niz(k->vrhovi_k, 24), (std::vector<float>{0, 0, 0, 0, h, 0, h, h, 0, h, 0, 0,
                                                        0, 0, h, h, 0, h, h, h, h, 0, h, h}));
    // The four side faces form one band of z = h, z = 0 pairs. The fifth pair repeats the first to
    // close it, hence 10 vertices and not 8.
    EXPECT_EQ(niz(k->vrhovi_p, 30),
              (std::vector<float>{0, 0, h, 0, 0, 0, h, 0, h, h, 0, 0, h, h, h,
                                  h, h, 0, 0, h, h, 0, h, 0, 0, 0, h, 0, 0, 0}));
    EXPECT_EQ(niz(k->normale_k, 24), (std::vector<float>{0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1,
                                                         0, 0, 1,  0, 0, 1,  0, 0, 1,  0, 0, 1}));
    // Each pair carries the normal of the face ending at it: -y, +x, +y, -x from the second pair
    // on. The first pair shares the second's.
    EXPECT_EQ(niz(k->normale_p, 30),
              (std::vector<float>{0, -1, 0, 0, -1, 0, 0, -1, 0, 0,  -1, 0, 1,  0, 0,
                                  1, 0,  0, 0, 1,  0, 0, 1,  0, -1, 0,  0, -1, 0, 0}));
    EXPECT_EQ(indeksi(k->indeksi_k, 8), (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(indeksi(k->indeksi_p, 10), (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    kocka_oslobodi(k);
}

TEST(Kocka, NultiBridDajePuneNizoveUIshodistu)
{
    kocka_t *k = kocka_inicijaliziraj(0.0f);
    EXPECT_EQ(k->vrhovi_k_len, 24);
    EXPECT_EQ(k->vrhovi_p_len, 30);
    EXPECT_EQ(niz(k->vrhovi_k, 24), std::vector<float>(24, 0.0f));
    EXPECT_EQ(niz(k->vrhovi_p, 30), std::vector<float>(30, 0.0f));
    // The normal keeps its unit length although the edge is 0.
    EXPECT_EQ(k->normale_k[2], -1.0f);
    kocka_oslobodi(k);
}

}  // namespace
