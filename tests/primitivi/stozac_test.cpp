/*
 * Checks the cone mesh, a base fan around the origin and a mantle strip alternating rim points
 * with the apex, together with the two vector helpers. One cone is compared with worked
 * coordinates, and several segment counts are then run against the length formulas. The death
 * tests cover segment counts below 1 and drawing a null record.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "harness.hpp"
#include "nizovi.hpp"
#include "primitivi/stozac.hpp"

namespace {

constexpr char potpis[] = "struct stozac_t *stozac_inicijaliziraj(float, float, int)";

TEST(Stozac, JarbolVjetromjera)
{
    stozac_t *s = stozac_inicijaliziraj(5, 15, 15);
    EXPECT_EQ(s->broj_segmenata, 15);
    EXPECT_EQ(s->visina, 15.0f);
    EXPECT_EQ(s->radijus, 5.0f);
    // The base has a centre and n + 1 rim points, 17 vertices for 15 segments. The mantle has n +
    // 1 rim and apex pairs, 32 vertices.
    EXPECT_EQ(s->vrhovi_baza_len, 51);
    EXPECT_EQ(s->normale_baza_len, 51);
    EXPECT_EQ(s->indeksi_baza_len, 17);
    EXPECT_EQ(s->vrhovi_plast_len, 96);
    EXPECT_EQ(s->normale_plast_len, 96);
    EXPECT_EQ(s->indeksi_plast_len, 32);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(s->indeksi_baza[i], static_cast<unsigned>(i));
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(s->indeksi_plast[i], static_cast<unsigned>(i));

    EXPECT_EQ(vrh(s->vrhovi_baza, 0), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(vrh(s->vrhovi_baza, 1), (std::array<float, 3>{5, 0, 0}));
    // One segment is 24 degrees: 5 cos 24 = 4.568 and 5 sin 24 = 2.034.
    ocekuj_blizu(vrh(s->vrhovi_baza, 2), 4.568f, 2.034f, 0);
    ocekuj_blizu(vrh(s->vrhovi_baza, 16), 5, 0, 0, 1e-5f);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(vrh(s->normale_baza, i), (std::array<float, 3>{0, 0, -1}));

    ocekuj_blizu(vrh(s->vrhovi_plast, 0), 5, 0, 0, 1e-6f);
    ocekuj_blizu(vrh(s->normale_plast, 0), 0.949f, 0, 0.316f);
    EXPECT_EQ(vrh(s->vrhovi_plast, 1), (std::array<float, 3>{0, 0, 15}));
    // The apex has a normal for each segment, taken at the segment's middle. Here that is -12
    // degrees: 0.949 cos 12 = 0.928 and -0.949 sin 12 = -0.197.
    ocekuj_blizu(vrh(s->normale_plast, 1), 0.928f, -0.197f, 0.316f);
    // The mantle goes round the opposite way to the base, so y is negative where the base has
    // +2.034.
    ocekuj_blizu(vrh(s->vrhovi_plast, 2), 4.568f, -2.034f, 0);
    ocekuj_blizu(vrh(s->vrhovi_plast, 30), 5, 0, 0, 1e-5f);

    // Every mantle normal: unit length, z = r / sqrt(h^2 + r^2), horizontal
    // part pointing away from the axis (towards the rim point or the middle
    // of the segment after it).
    const float z = 5.0f / std::sqrt(15.0f * 15.0f + 5.0f * 5.0f);
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        const auto n = vrh(s->normale_plast, i);
        EXPECT_NEAR(n[2], z, 1e-6f);
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-6f);
        if (i + 1 < 32) {
            // Even positions are rim points and are compared with themselves; an odd one, an apex,
            // is compared with the next rim point. The last apex has none after it, which is why
            // the enclosing test stops at 31.
            const auto rub = vrh(s->vrhovi_plast, i % 2 == 0 ? i : i + 1);
            EXPECT_GT(n[0] * rub[0] + n[1] * rub[1], 0.0f);
        }
    }
    stozac_oslobodi(s);
}

TEST(Stozac, VektorskeOperacije)
{
    float r[3];
    vprodukt(r, 1, 0, 0, 0, 1, 0);
    EXPECT_EQ((std::array<float, 3>{r[0], r[1], r[2]}), (std::array<float, 3>{0, 0, 1}));
    vprodukt(r, 0, 1, 0, 1, 0, 0);
    EXPECT_EQ((std::array<float, 3>{r[0], r[1], r[2]}), (std::array<float, 3>{0, 0, -1}));
    // Worked out: 3 * 7 - 4 * 6 = -3, 4 * 5 - 2 * 7 = 6, 2 * 6 - 3 * 5 = -3.
    vprodukt(r, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ((std::array<float, 3>{r[0], r[1], r[2]}), (std::array<float, 3>{-3, 6, -3}));

    float v[3] = {3, 0, 4};
    normiraj(v);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
    // A zero vector must come back unchanged; dividing by its length would give NaN, which equals
    // nothing.
    float nula[3] = {0, 0, 0};
    normiraj(nula);
    EXPECT_EQ((std::array<float, 3>{nula[0], nula[1], nula[2]}), (std::array<float, 3>{0, 0, 0}));
}

TEST(Stozac, BrojeviSuZatvoreneFormule)
{
    // One segment is the smallest accepted count, giving 3 base and 4 mantle vertices although it
    // encloses no area.
    for (int n : {1, 2, 3, 7, 64}) {
        SCOPED_TRACE(n);
        stozac_t *s = stozac_inicijaliziraj(1, 2, n);
        EXPECT_EQ(s->vrhovi_baza_len, 3 * (n + 2));
        EXPECT_EQ(s->indeksi_baza_len, n + 2);
        EXPECT_EQ(s->vrhovi_plast_len, 6 * (n + 1));
        EXPECT_EQ(s->indeksi_plast_len, 2 * (n + 1));
        // The rim closes: the last base point lies on the first.
        ocekuj_blizu(vrh(s->vrhovi_baza, n + 1), 1, 0, 0, 1e-5f);
        stozac_oslobodi(s);
    }
}

TEST(StozacSmrt, OdbijeniBrojeviSegmenataINullZapis)
{
    for (int segmenti : {0, -3})
        EXPECT_DEATH(
            stozac_inicijaliziraj(1, 1, segmenti),
            harness::fatalna_poruka("primitivi/stozac.cpp", potpis, "broj_segmenata >= 1"));
    // The expected condition contains the null constant in its expanded form.
    EXPECT_DEATH(stozac_crtaj(nullptr),
                 harness::fatalna_poruka("primitivi/stozac.cpp",
                                         "void stozac_crtaj(struct stozac_t *)",
                                         "s != ((void*)0)"));
}

}  // namespace
