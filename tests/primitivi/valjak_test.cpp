/*
 * Checks the cylinder mesh, a mantle strip of top and bottom pairs and two cap fans that share one
 * index array. A table fixes how many pairs each segment count yields, and the other array lengths
 * follow from that number. Two cylinders are then compared with worked coordinates, and the death
 * tests cover segment counts the constructor rejects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness.hpp"
#include "nizovi.hpp"
#include "primitivi/valjak.hpp"

namespace {

constexpr char potpis[] = "struct valjak_t *valjak_inicijaliziraj(float, float, int)";

void ocekuj_identitet(const unsigned int *indeksi, int broj)
{
    // ASSERT ends just this helper at the first wrong index, so a long array reports one failure
    // and not hundreds.
    for (int i = 0; i < broj; ++i)
        ASSERT_EQ(indeksi[i], static_cast<unsigned>(i));
}

// The counts and the invariants tying them together, by segment count.
TEST(Valjak, BrojPolozajaSetnjePoBrojuSegmenata)
{
    // Segment count and resulting pairs. Most rows give n + 2, but 12, 16, 30 and 32 give n + 1,
    // so no single formula in n replaces the table.
    const std::pair<int, int> tablica[] = {
        {1, 3},   {2, 4},   {3, 5},   {4, 6},   {8, 10},  {10, 12}, {12, 13}, {15, 17},
        {16, 17}, {20, 22}, {24, 26}, {30, 31}, {32, 33}, {36, 38}, {64, 66}, {100, 102}};
    for (auto [segmenti, komada] : tablica) {
        SCOPED_TRACE(segmenti);
        valjak_t *va = valjak_inicijaliziraj(1.0f, 1.0f, segmenti);
        EXPECT_EQ(va->indeksi_plast_len, 2 * komada);
        EXPECT_EQ(va->vrhovi_plast_len, 6 * komada);
        EXPECT_EQ(va->normale_plast_len, 6 * komada);
        // A cap has two vertices per pair plus its centre. With 15 segments, 17 pairs give 34
        // mantle vertices (102 floats) and 35 cap vertices (105 floats).
        EXPECT_EQ(va->indeksi_baza_len, 2 * komada + 1);
        for (int len : {va->vrhovi_baza1_len, va->normale_baza1_len, va->vrhovi_baza2_len,
                        va->normale_baza2_len})
            EXPECT_EQ(len, 6 * komada + 3);
        ocekuj_identitet(va->indeksi_plast, va->indeksi_plast_len);
        ocekuj_identitet(va->indeksi_baza, va->indeksi_baza_len);
        valjak_oslobodi(va);
    }
}

TEST(Valjak, GlavinaVjetromjera)
{
    valjak_t *va = valjak_inicijaliziraj(1.5f, 2.0f, 15);
    // Compared in double precision; a step rounded to float would fail here.
    EXPECT_DOUBLE_EQ(va->korak, 2 * 3.141592653589793 / 15);
    EXPECT_EQ(va->visina, 2.0f);
    EXPECT_EQ(va->vrhovi_plast_len, 102);
    EXPECT_EQ(va->indeksi_plast_len, 34);
    EXPECT_EQ(va->vrhovi_baza1_len, 105);
    EXPECT_EQ(va->indeksi_baza_len, 35);

    // Each pair has the top vertex first, then the bottom one at the same angle.
    EXPECT_EQ(vrh(va->vrhovi_plast, 0), (std::array<float, 3>{1.5f, 0, 2}));
    EXPECT_EQ(vrh(va->vrhovi_plast, 1), (std::array<float, 3>{1.5f, 0, 0}));
    EXPECT_EQ(vrh(va->normale_plast, 0), (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(vrh(va->normale_plast, 1), (std::array<float, 3>{1, 0, 0}));
    ocekuj_blizu(vrh(va->vrhovi_plast, 2), 1.370f, 0.610f, 2);
    ocekuj_blizu(vrh(va->vrhovi_plast, 3), 1.370f, 0.610f, 0);
    // The last pair, a full turn on, lies over the second.
    const auto druga_gore = vrh(va->vrhovi_plast, 2), druga_dolje = vrh(va->vrhovi_plast, 3);
    ocekuj_blizu(vrh(va->vrhovi_plast, 32), druga_gore[0], druga_gore[1], 2, 1e-6f);
    ocekuj_blizu(vrh(va->vrhovi_plast, 33), druga_dolje[0], druga_dolje[1], 0, 1e-6f);
    for (int i = 0; i < 34; ++i) {
        const auto n = vrh(va->normale_plast, i);
        const auto v = vrh(va->vrhovi_plast, i);
        // A mantle normal is the horizontal direction of its vertex with length 1, so scaling it
        // by the radius 1.5 must give back x and y.
        EXPECT_FLOAT_EQ(n[0] * 1.5f, v[0]);
        EXPECT_FLOAT_EQ(n[1] * 1.5f, v[1]);
        EXPECT_EQ(n[2], 0.0f);
    }

    EXPECT_EQ(vrh(va->vrhovi_baza1, 0), (std::array<float, 3>{0, 0, 0}));
    // The bottom cap takes the far end of a segment first (24 degrees, then 0), and the top cap
    // the near end first. The opposite order makes each fan wind counter-clockwise seen from
    // outside.
    ocekuj_blizu(vrh(va->vrhovi_baza1, 1), 1.370f, 0.610f, 0);
    ocekuj_blizu(vrh(va->vrhovi_baza1, 2), 1.5f, 0, 0);
    EXPECT_EQ(vrh(va->vrhovi_baza2, 0), (std::array<float, 3>{0, 0, 2}));
    ocekuj_blizu(vrh(va->vrhovi_baza2, 1), 1.5f, 0, 2);
    ocekuj_blizu(vrh(va->vrhovi_baza2, 2), 1.370f, 0.610f, 2);
    for (int i = 0; i < 35; ++i) {
        EXPECT_EQ(vrh(va->normale_baza1, i), (std::array<float, 3>{0, 0, -1}));
        EXPECT_EQ(vrh(va->normale_baza2, i), (std::array<float, 3>{0, 0, 1}));
        EXPECT_EQ(va->vrhovi_baza1[3 * i + 2], 0.0f);
        EXPECT_EQ(va->vrhovi_baza2[3 * i + 2], 2.0f);
    }
    // Each cap pair repeats the rim point its neighbour started with.
    for (int i = 2; i + 1 < 35; i += 2) {
        EXPECT_EQ(vrh(va->vrhovi_baza2, i), vrh(va->vrhovi_baza2, i + 1));
    }
    valjak_oslobodi(va);
}

TEST(Valjak, KrakVjetromjera)
{
    valjak_t *va = valjak_inicijaliziraj(0.5f, 10.0f, 15);
    // The lengths equal those of the previous cylinder: they depend on the 15 segments and not on
    // radius or height.
    EXPECT_EQ(va->vrhovi_plast_len, 102);
    EXPECT_EQ(va->indeksi_baza_len, 35);
    EXPECT_EQ(vrh(va->vrhovi_plast, 0), (std::array<float, 3>{0.5f, 0, 10}));
    EXPECT_EQ(vrh(va->vrhovi_plast, 1), (std::array<float, 3>{0.5f, 0, 0}));
    valjak_oslobodi(va);
}

TEST(ValjakSmrt, OdbijeniBrojeviSegmenata)
{
    // Nine segments pass the lower bound but are stopped by the later check that the cap length
    // matches the number of mantle pairs.
    EXPECT_DEATH(valjak_inicijaliziraj(1, 1, 9),
                 harness::fatalna_poruka("primitivi/valjak.cpp", potpis,
                                         "va->indeksi_baza_len == 2 * komada + 1"));
    // These fail the lower bound itself, hence the different condition in the message.
    for (int segmenti : {0, -1})
        EXPECT_DEATH(
            valjak_inicijaliziraj(1, 1, segmenti),
            harness::fatalna_poruka("primitivi/valjak.cpp", potpis, "broj_segmenata >= 1"));
}

}  // namespace
