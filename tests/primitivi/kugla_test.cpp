/*
 * Checks the sphere mesh, which consists of a body of latitude rows and up to two pole caps, for
 * full, partial and empty spheres. Each test builds a mesh, compares its counts and selected
 * vertices with worked values, and releases it. A shared helper checks the rules that hold for the
 * body and both caps alike, including parts with no vertices. The last test expects the
 * constructor to abort on divisions that are not positive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "harness.hpp"
#include "nizovi.hpp"
#include "primitivi/kugla.hpp"

namespace {

// The function text expected in the assertion message. It lists parameter types without names, so
// it has to follow any change of the parameter list.
constexpr char potpis[] = "struct kugla_t *kugla_inicijaliziraj(float, float, float, float, float)";

std::array<float, 3> minus(std::array<float, 3> v) { return {-v[0], -v[1], -v[2]}; }

// Invariants of every record: identity indices, and every normal but the
// two fan centres the exact negation of its vertex.
void provjeri_invarijante(const kugla_t *k)
{
    const struct {
        int vrhovi_len, normale_len, indeksi_len;
        const float *vrhovi, *normale;
        const unsigned *indeksi;
        // First position whose normal is compared with the negated vertex. It is 1 for the caps,
        // to skip the fan centre, and 0 for the body, which has no centre.
        int prvi_negirani;
    } dijelovi[] = {
        {k->vrhovi_hv_len, k->normale_hv_len, k->indeksi_hv_len, k->vrhovi_hv, k->normale_hv,
         k->indeksi_hv, 1},
        {k->vrhovi_sfera_len, k->normale_sfera_len, k->indeksi_sfera_len, k->vrhovi_sfera,
         k->normale_sfera, k->indeksi_sfera, 0},
        {k->vrhovi_hn_len, k->normale_hn_len, k->indeksi_hn_len, k->vrhovi_hn, k->normale_hn,
         k->indeksi_hn, 1},
    };
    for (const auto &d : dijelovi) {
        EXPECT_EQ(d.vrhovi_len, 3 * d.indeksi_len);
        EXPECT_EQ(d.normale_len, d.vrhovi_len);
        // For an absent cap the length is 0, so neither loop reads its null arrays. A failed
        // ASSERT leaves only this helper, and the calling test goes on.
        for (int i = 0; i < d.indeksi_len; ++i)
            ASSERT_EQ(d.indeksi[i], static_cast<unsigned>(i));
        for (int i = d.prvi_negirani; i < d.indeksi_len; ++i)
            ASSERT_EQ(vrh(d.normale, i), minus(vrh(d.vrhovi, i))) << "vertex " << i;
    }
}

TEST(Kugla, CasicaVjetromjera)
{
    kugla_t *k = kugla_inicijaliziraj(2, 15, 15, 0.5f, 0);
    provjeri_invarijante(k);
    // The steps are pi / 15 (12 degrees) of latitude and 2 pi / 15 (24 degrees) of longitude.
    EXPECT_FLOAT_EQ(k->korak_theta, 0.20943952f);
    EXPECT_FLOAT_EQ(k->korak_phi, 0.41887903f);
    EXPECT_EQ(k->pomak, 0.0f);
    // A row has M = 16 grid points, one more than the 15 divisions. Eight rows of 2M give 256
    // vertices, or 768 floats; the cap has a centre and 16 rim points, so 17.
    EXPECT_EQ(k->vrhovi_sfera_len, 768);
    EXPECT_EQ(k->normale_sfera_len, 768);
    EXPECT_EQ(k->indeksi_sfera_len, 256);
    EXPECT_EQ(k->vrhovi_hn_len, 51);
    EXPECT_EQ(k->normale_hn_len, 51);
    EXPECT_EQ(k->indeksi_hn_len, 17);
    EXPECT_EQ(k->vrhovi_hv_len, 0);
    EXPECT_EQ(k->normale_hv_len, 0);
    EXPECT_EQ(k->indeksi_hv_len, 0);
    EXPECT_EQ(k->vrhovi_hv, nullptr);
    EXPECT_EQ(k->normale_hv, nullptr);
    EXPECT_EQ(k->indeksi_hv, nullptr);

    // Radius 2 at longitude 24 degrees on the equator: 2 cos 24 = 1.827 and 2 sin 24 = 0.813. The
    // tiny z is what 2 cos(pi / 2) leaves in double precision.
    const std::array<float, 3> prva{1.8270909f, 0.8134733f, 1.2246469e-16f};
    // Positions 1 and 3 both lead back to position 0, since 3 repeats 1 and 1 repeats 0.
    for (int i : {0, 1, 3}) {
        SCOPED_TRACE(i);
        ocekuj_blizu(vrh(k->vrhovi_sfera, i), prva[0], prva[1], prva[2], 1e-6f);
        // A tolerance of 1e-6 would also accept 0, so the residue is compared again by relative
        // precision.
        EXPECT_FLOAT_EQ(k->vrhovi_sfera[3 * i + 2], 1.2246469e-16f);
    }
    // Position 2 is the second grid point, one step down from the first, at longitude 0. Its y is
    // the rounding residue of 2 sin(2 pi).
    EXPECT_FLOAT_EQ(k->vrhovi_sfera[6], 2.0f);
    EXPECT_FLOAT_EQ(k->vrhovi_sfera[7], -4.8985874e-16f);
    EXPECT_FLOAT_EQ(k->vrhovi_sfera[8], 1.2246469e-16f);

    // Position 2p holds grid point p, position 2p + 1 repeats position p;
    // every grid point lies on the sphere.
    for (int p = 0; p < 128; ++p) {
        ASSERT_EQ(vrh(k->vrhovi_sfera, 2 * p + 1), vrh(k->vrhovi_sfera, p)) << p;
        const auto v = vrh(k->vrhovi_sfera, 2 * p);
        EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 2.0f, 1e-5f);
        EXPECT_GE(v[2], 0.0f) << "a cup of fraction 0.5 covers z >= 0";
    }

    EXPECT_EQ(vrh(k->vrhovi_hn, 0), (std::array<float, 3>{0, 0, 2}));
    // The centre's normal has length 1, while the other normals, being negated vertices, have the
    // length of the radius, here 2.
    EXPECT_EQ(vrh(k->normale_hn, 0), (std::array<float, 3>{0, 0, -1}));
    // The first rim point lies 12 degrees from the pole at longitude 24: z = 2 cos 12 = 1.956.
    ocekuj_blizu(vrh(k->vrhovi_hn, 1), 0.37987357f, 0.16913061f, 1.9562953f, 1e-6f);
    kugla_oslobodi(k);
}

TEST(Kugla, CijelaKugla)
{
    kugla_t *k = kugla_inicijaliziraj(1, 10, 10, 1, 0);
    provjeri_invarijante(k);
    EXPECT_EQ(k->indeksi_sfera_len, 220);  // M = 11, 10 rows of 2M
    EXPECT_EQ(k->vrhovi_sfera_len, 660);
    for (int len : {k->indeksi_hv_len, k->indeksi_hn_len})
        EXPECT_EQ(len, 12);
    EXPECT_EQ(k->vrhovi_hv_len, 36);
    EXPECT_EQ(k->vrhovi_hn_len, 36);
    EXPECT_EQ(vrh(k->vrhovi_hv, 0), (std::array<float, 3>{0, 0, -1}));
    EXPECT_EQ(vrh(k->normale_hv, 0), (std::array<float, 3>{0, 0, 1}));
    // One 18 degree step from the -z pole at longitude 36: z = -cos 18 = -0.951 and x = sin 18 cos
    // 36 = 0.25.
    ocekuj_blizu(vrh(k->vrhovi_hv, 1), 0.25f, 0.18163565f, -0.95105654f, 1e-6f);
    // The first row is the -z pole (180 degrees): all its grid points at (0, 0, -1).
    ocekuj_blizu(vrh(k->vrhovi_sfera, 0), 0, 0, -1, 1e-6f);
    kugla_oslobodi(k);
}

// Counts decided by the single-precision steps and the accumulated walks.
TEST(Kugla, BrojeviPoPodjelamaUdjeluIPomaku)
{
    const struct {
        float theta, phi, udio, pomak;
        int h, kapa;  // body vertices; vertices of each cap present
        bool donja, gornja;
    } tablica[] = {
        {15, 17, 0.5f, 0, 8 * 2 * 19, 20, false, true},   // M = 19, not 18
        {17, 10, 1, 0, 18 * 2 * 11, 12, true, true},      // 18 rows, not 17
        {15, 15, 0, 0, 16, 0, false, false},              // a single pole row
        {15, 15, -0.5f, 0, 0, 0, false, false},           // no rows at all
        {15, 15, 0.5f, 24, 8 * 2 * 15, 16, false, true},  // M = 15: 360 down to 24 degrees
        {15, 15, NAN, 0, 0, 0, false, false},             // NaN fails both cap tests
    };
    for (const auto &t : tablica) {
        SCOPED_TRACE(testing::Message()
                     << t.theta << " " << t.phi << " " << t.udio << " " << t.pomak);
        kugla_t *k = kugla_inicijaliziraj(2, t.theta, t.phi, t.udio, t.pomak);
        provjeri_invarijante(k);
        EXPECT_EQ(k->indeksi_sfera_len, t.h);
        EXPECT_EQ(k->indeksi_hv_len, t.donja ? t.kapa : 0);
        EXPECT_EQ(k->indeksi_hn_len, t.gornja ? t.kapa : 0);
        // The pointer must be null exactly when the cap is absent, so it can serve as the test for
        // presence.
        EXPECT_EQ(k->vrhovi_hv != nullptr, t.donja);
        EXPECT_EQ(k->vrhovi_hn != nullptr, t.gornja);
        kugla_oslobodi(k);
    }
}

TEST(Kugla, UdioNulaJeSamoPol)
{
    kugla_t *k = kugla_inicijaliziraj(2, 15, 15, 0, 0);
    // ASSERT stops the test on a wrong count, before the loop could read past a shorter array.
    ASSERT_EQ(k->indeksi_sfera_len, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(vrh(k->vrhovi_sfera, i), (std::array<float, 3>{0, 0, 2}));
    kugla_oslobodi(k);
}

TEST(Kugla, PomakOd24StupnjaOtvaraPrsten)
{
    kugla_t *k = kugla_inicijaliziraj(2, 15, 15, 0.5f, 24);
    EXPECT_FLOAT_EQ(k->pomak, static_cast<float>(3.141592653589793 * 24 / 180));
    // The first longitude is 360 degrees, the last 24.
    ocekuj_blizu(vrh(k->vrhovi_sfera, 0), 2, 0, 0, 1e-5f);
    // Grid point 14 sits at position 28 and is the last of its row: 360 - 14 * 24 = 24 degrees.
    const auto zadnja = vrh(k->vrhovi_sfera, 2 * 14);
    EXPECT_NEAR(zadnja[0], 2 * std::cos(24 * 3.14159265f / 180), 1e-5f);
    EXPECT_NEAR(zadnja[1], 2 * std::sin(24 * 3.14159265f / 180), 1e-5f);
    kugla_oslobodi(k);
}

TEST(KuglaSmrt, PodjeleMorajuBitiPozitivne)
{
    // NaN is included because it compares false with > 0 and so fails the same assertion as zero
    // and negative values.
    for (float losa : {0.0f, -15.0f, NAN}) {
        EXPECT_DEATH(kugla_inicijaliziraj(2, losa, 15, 0.5f, 0),
                     harness::fatalna_poruka("primitivi/kugla.cpp", potpis, "podjele_theta > 0"));
        // The other division stays valid, so the message must name this one.
        EXPECT_DEATH(kugla_inicijaliziraj(2, 15, losa, 0.5f, 0),
                     harness::fatalna_poruka("primitivi/kugla.cpp", potpis, "podjele_phi > 0"));
    }
}

}  // namespace
