// The anemometer's scene and callbacks inside the test process: the
// callbacks the program registers, the releases that 'q' and the close
// request make, and the rotor's picture at fixed angles.
#include <gtest/gtest.h>

#include "cinjenice.hpp"

#include <GL/gl.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "boje.hpp"
#include "harness.hpp"
#include "projekcija.hpp"
#include "vjetromjer/scena.hpp"

// ----------------------------------------------------------------- releases
//
// The test binary is linked with --wrap=calloc and --wrap=free, so every
// calloc and free of the project's code in this binary passes through here.
// While a record is being kept, allocations and releases are logged in
// order; otherwise they pass straight through.
extern "C" void *__real_calloc(std::size_t broj, std::size_t velicina);
extern "C" void __real_free(void *p);

namespace {
std::atomic<bool> g_biljezi{false};
std::mutex g_dnevnik_m;
std::vector<void *> g_alocirano;
std::vector<void *> g_oslobodeno;
}  // namespace

extern "C" void *__wrap_calloc(std::size_t broj, std::size_t velicina)
{
    void *p = __real_calloc(broj, velicina);
    if (g_biljezi.load() && p != nullptr) {
        std::lock_guard l(g_dnevnik_m);
        g_alocirano.push_back(p);
    }
    return p;
}

extern "C" void __wrap_free(void *p)
{
    if (g_biljezi.load() && p != nullptr) {
        std::lock_guard l(g_dnevnik_m);
        g_oslobodeno.push_back(p);
    }
    __real_free(p);
}

namespace {

using namespace std::chrono_literals;

void zapocni_dnevnik()
{
    std::lock_guard l(g_dnevnik_m);
    g_alocirano.clear();
    g_oslobodeno.clear();
    g_biljezi = true;
}

void zavrsi_dnevnik() { g_biljezi = false; }

bool petlja_radi(prozor_t *p) { return std::atomic_ref<unsigned char>(p->petlja_radi).load() == 1; }

// The solids of the scene at their sizes: each one's extent in its own
// modelling frame (the axis along z, the base at z = 0), over all its
// vertex arrays. The picture tests see only parts of them; a mast or a hub
// of another size would hide behind the rotor or the hub there.
TEST(VjetromjerTijela, SvakoTijeloSvojeVelicine)
{
    izgradi_tijela();
    struct Niz {
        const float *vrhovi;
        int broj;  // floats
    };
    struct Tijelo {
        const char *ime;
        std::vector<Niz> nizovi;
        double polumjer;  // the largest distance from the z axis
        double z_od, z_do;
    };
    auto valjak = [](const valjak_t *v) {
        return std::vector<Niz>{{v->vrhovi_plast, v->vrhovi_plast_len},
                                {v->vrhovi_baza1, v->vrhovi_baza1_len},
                                {v->vrhovi_baza2, v->vrhovi_baza2_len}};
    };
    auto casica = [](const kugla_t *k) {
        return std::vector<Niz>{{k->vrhovi_sfera, k->vrhovi_sfera_len},
                                {k->vrhovi_hn, k->vrhovi_hn_len}};
    };
    const Tijelo tijela[] = {
        {"light cube",
         {{kocka_svijetlo->vrhovi_k, kocka_svijetlo->vrhovi_k_len},
          {kocka_svijetlo->vrhovi_p, kocka_svijetlo->vrhovi_p_len}},
         0.5 * std::sqrt(2.0),
         0,
         0.5},
        {"mast",
         {{centralni_stozac->vrhovi_baza, centralni_stozac->vrhovi_baza_len},
          {centralni_stozac->vrhovi_plast, centralni_stozac->vrhovi_plast_len}},
         5,
         0,
         15},
        {"hub", valjak(valjak1), 1.5, 0, 2},
        {"arm 1", valjak(valjak2), 0.5, 0, 10},
        {"arm 2", valjak(valjak3), 0.5, 0, 10},
        {"arm 3", valjak(valjak4), 0.5, 0, 10},
        // The cup is the half of a sphere of radius 2 above its centre.
        {"cup 1", casica(kugla1), 2, 0, 2},
        {"cup 2", casica(kugla2), 2, 0, 2},
        {"cup 3", casica(kugla3), 2, 0, 2},
    };
    for (const Tijelo &t : tijela) {
        SCOPED_TRACE(t.ime);
        double polumjer = 0, z_od = 1e9, z_do = -1e9;
        for (const Niz &n : t.nizovi)
            for (int i = 0; i + 2 < n.broj; i += 3) {
                polumjer = std::max(polumjer, std::hypot(static_cast<double>(n.vrhovi[i]),
                                                         static_cast<double>(n.vrhovi[i + 1])));
                z_od = std::min(z_od, static_cast<double>(n.vrhovi[i + 2]));
                z_do = std::max(z_do, static_cast<double>(n.vrhovi[i + 2]));
            }
        EXPECT_NEAR(polumjer, t.polumjer, 1e-4);
        EXPECT_NEAR(z_od, t.z_od, 1e-4);
        EXPECT_NEAR(z_do, t.z_do, 1e-4);
    }
    oslobodi_tijela();
}

// The rotor turns 2 degrees a tick, so its speed is the timer's period.
TEST(VjetromjerCallbackovi, TimerOd25Ms)
{
    prozor_t p{};
    registriraj_callbackove(&p);
    EXPECT_EQ(p.timer_registriran, 1);
    EXPECT_EQ(p.callback_timer, timer);
    EXPECT_EQ(p.timer_period.tv_sec, 0);
    EXPECT_EQ(p.timer_period.tv_nsec, cinjenice::perioda_rotora_ms * 1'000'000L);
}

// 'q' through the registered keyboard callback, and the close request
// through the registered close callback: each releases every array and
// record of the nine meshes exactly once, mesh after mesh in the order they
// were built (which is the order of release), and ends the loop.
enum class Kraj { TipkaQ, Zatvaranje };
void PrintTo(Kraj k, std::ostream *os) { *os << (k == Kraj::TipkaQ ? "TipkaQ" : "Zatvaranje"); }

class VjetromjerOslobadanje : public testing::TestWithParam<Kraj> {};

TEST_P(VjetromjerOslobadanje, SvakoTijeloTocnoJednomIRedom)
{
    prozor_t p{};
    registriraj_callbackove(&p);
    prozor = &p;
    std::atomic_ref<unsigned char>(p.petlja_radi).store(1);

    zapocni_dnevnik();
    izgradi_tijela();
    zavrsi_dnevnik();
    const std::vector<void *> alocirano = g_alocirano;
    // Each constructor allocates its record first: the records split the
    // allocations into the nine meshes.
    const void *zapisi[] = {kocka_svijetlo, centralni_stozac, valjak1, valjak2, valjak3,
                            valjak4,        kugla1,           kugla2,  kugla3};
    std::map<const void *, int> tijelo;
    int trenutno = -1;
    for (const void *a : alocirano) {
        for (int i = 0; i < 9; ++i)
            if (a == zapisi[i])
                trenutno = i;
        ASSERT_GE(trenutno, 0) << "an allocation before the first record";
        tijelo[a] = trenutno;
    }
    ASSERT_EQ(trenutno, 8);

    zapocni_dnevnik();
    if (GetParam() == Kraj::TipkaQ)
        p.callback_tipkovnica('q');
    else
        p.callback_zatvaranje();
    zavrsi_dnevnik();

    EXPECT_FALSE(petlja_radi(&p)) << "the loop is ended";
    std::map<const void *, int> puta;
    int zadnje_tijelo = -1;
    for (const void *o : g_oslobodeno) {
        const auto t = tijelo.find(o);
        if (t == tijelo.end())
            continue;  // not a mesh's memory
        ++puta[o];
        EXPECT_GE(t->second, zadnje_tijelo) << "mesh " << t->second << " released out of order";
        zadnje_tijelo = t->second;
    }
    for (const void *a : alocirano)
        EXPECT_EQ(puta[a], 1) << "block of mesh " << tijelo[a] << " released " << puta[a]
                              << " times";
    prozor = nullptr;
}

// 'q' and the close request read on the same pass of the real loop: the
// meshes are released once. Both are sent before the loop starts, so the
// loop's first round trip brings both into its queue; the key is taken
// first, and the close request behind it finds the loop already ended.
TEST(VjetromjerPetlja, TipkaQIZatvaranjeUIstomProlazuOslobadajuJednom)
{
    prozor = prozor_inicijaliziraj(300, 300, "Oboje");
    registriraj_callbackove(prozor);
    zapocni_dnevnik();
    izgradi_tijela();
    zavrsi_dnevnik();
    const std::vector<void *> alocirano = g_alocirano;
    {
        harness::Veza x;
        harness::fokusiraj(x, prozor->window);
        harness::pritisni(x, XK_q);
        harness::posalji_zatvaranje(x, prozor->window);
    }
    zapocni_dnevnik();
    prozor_pokreni_petlju(prozor);
    zavrsi_dnevnik();
    std::map<const void *, int> puta;
    for (const void *o : g_oslobodeno)
        ++puta[o];
    for (const void *a : alocirano)
        EXPECT_EQ(puta[a], 1) << "a mesh block released " << puta[a] << " times";
    prozor_oslobodi(prozor);
    prozor = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Kraj, VjetromjerOslobadanje,
                         testing::Values(Kraj::TipkaQ, Kraj::Zatvaranje),
                         testing::PrintToStringParamName());

}  // namespace

// ----------------------------------------------------------------- the rotor
namespace {

using projekcija::Mat;
using projekcija::okret_x;
using projekcija::okret_y;
using projekcija::pomak;
using projekcija::puta;

// The rotor's geometry: the hub stands from height 12 to 14 on the axis and
// turns by `kut` about it; arm i (0, 1, 2) leaves the hub at height 13,
// 120 degrees after the one before, along its own +z; its cup is the half
// sphere of radius 2 whose centre lies 12 out along the arm and 0.5 to the
// side, closed towards the side and open at the plane through its centre.
Mat okvir_kraka(double kut, int krak)
{
    return puta(puta(puta(pomak(0, 0, 13), projekcija::okret_z(cinjenice::smjer_rotora * kut)),
                     okret_x(90)),
                okret_y(120.0 * krak));
}
Mat okvir_casice(double kut, int krak)
{
    return puta(puta(okvir_kraka(kut, krak), pomak(-0.5, 0, 12)), okret_y(90));
}

projekcija::Piksel u_prozoru(const Mat &okvir, double x, double y, double z)
{
    const projekcija::Vec v = puta(okvir, projekcija::Vec{x, y, z, 1});
    return projekcija::u_prozoru(v[0], v[1], v[2], 600, 600);
}

// A frame of the scene with the rotor at `kut`, read back from the window.
class Rotor : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prozor = prozor_inicijaliziraj(600, 600, "Rotor");
        izgradi_tijela();
    }
    static void TearDownTestSuite()
    {
        oslobodi_tijela();
        prozor_oslobodi(prozor);
        prozor = nullptr;
    }
    static harness::Slika nacrtaj(double kut, const crtaci_t &crtaci = crtaci_tijela)
    {
        nacrtaj_scenu(&crtaci, kut);
        glFinish();
        harness::Slika s;
        s.sirina = 600;
        s.visina = 600;
        std::vector<unsigned char> rgb(600 * 600 * 3);
        glReadPixels(0, 0, 600, 600, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        s.pikseli.resize(600 * 600);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 600; ++x) {
                const unsigned char *c = &rgb[static_cast<std::size_t>(3 * ((599 - y) * 600 + x))];
                s.pikseli[static_cast<std::size_t>(y * 600 + x)] =
                    static_cast<std::uint32_t>(c[0] << 16 | c[1] << 8 | c[2]);
            }
        return s;
    }
};

std::string opis(std::uint32_t p)
{
    return "(" + std::to_string(harness::crvena(p)) + ", " + std::to_string(harness::zelena(p)) +
           ", " + std::to_string(harness::plava(p)) + ")";
}

using boje::smedje;
using boje::zlatno;

// The arms' gold: each arm is one long quad per side, and a vertex lit past
// full red is clamped before the colour is blended along the arm, so the
// exact relation of boje.hpp holds on the cups but not on the arms. The
// arms are checked for gold's order of channels only.
bool zlatkasto(std::uint32_t p)
{
    const int r = harness::crvena(p), g = harness::zelena(p), b = harness::plava(p);
    return r >= 80 && g >= r * 65 / 100 && g <= r * 92 / 100 && b <= r / 5;
}

// The white back material, lit: grey, brighter than the ambient term alone.
bool bijelo_straga(std::uint32_t p)
{
    const int r = harness::crvena(p), g = harness::zelena(p), b = harness::plava(p);
    return r >= 30 && std::abs(r - g) <= 6 && std::abs(g - b) <= 6;
}

struct Poza {
    double kut;
    std::vector<int> osvijetljeni_kraci;  // arms whose midpoint faces the light and the camera
    int casica;                           // a cup seen whole, beside the mast
    int bok_casice;                       // a cup with only background past its closed side
};

void PrintTo(const Poza &poza, std::ostream *izlaz)
{
    *izlaz << "rotor at " << poza.kut << " degrees";
}

class RotorPoza : public Rotor, public testing::WithParamInterface<Poza> {};

TEST_P(RotorPoza, GlavinaKraciICaseNaSvojimMjestima)
{
    const Poza &poza = GetParam();
    const harness::Slika s = nacrtaj(poza.kut);

    // The hub: the point of its side that faces the camera, below the arms.
    const double prema_kameri = (0 - 45) * M_PI / 180;  // the camera, seen from the axis
    const auto glavina = projekcija::u_prozoru(1.5 * std::cos(prema_kameri),
                                               1.5 * std::sin(prema_kameri), 12.3, 600, 600);
    EXPECT_TRUE(smedje(s.u(glavina.x, glavina.y))) << "hub " << opis(s.u(glavina.x, glavina.y));
    // The hub ends at height 14: just above that, on its far side, the
    // camera sees past it to the background.
    const double iza = prema_kameri + 145 * M_PI / 180;
    for (double z : {14.3, 14.6}) {
        const auto p = projekcija::u_prozoru(1.5 * std::cos(iza), 1.5 * std::sin(iza), z, 600, 600);
        EXPECT_EQ(s.u(p.x, p.y), 0u) << "above the hub at " << z << ": " << opis(s.u(p.x, p.y));
    }

    // The arms' gold front, halfway and three quarters out.
    for (int krak : poza.osvijetljeni_kraci)
        for (double t : {5.0, 7.5}) {
            const auto p = u_prozoru(okvir_kraka(poza.kut, krak), 0, 0, t);
            EXPECT_TRUE(zlatkasto(s.u(p.x, p.y)))
                << "arm " << krak << " at " << t << ": " << opis(s.u(p.x, p.y));
        }

    // The cup at the arm's end: the arm's axis runs through the cup's solid
    // from 10.06 to 13.94 out (the sphere of radius 2 about a centre 0.5
    // beside the axis), so those points are covered; past the cup there is
    // only the background.
    // Where the cup is lit well enough to tell, it is exactly the rotor's
    // gold (finely meshed, no vertex there is clamped).
    const Mat krak = okvir_kraka(poza.kut, poza.casica);
    int svijetlih = 0;
    for (double t : {10.8, 12.0, 13.2}) {
        const auto p = u_prozoru(krak, 0, 0, t);
        const std::uint32_t piksel = s.u(p.x, p.y);
        EXPECT_NE(piksel, 0u) << "cup along the arm at " << t;
        EXPECT_FALSE(bijelo_straga(piksel)) << "cup at " << t << ": " << opis(piksel);
        if (harness::crvena(piksel) >= 60) {
            ++svijetlih;
            EXPECT_TRUE(zlatno(piksel)) << "cup at " << t << ": " << opis(piksel);
        }
    }
    EXPECT_GT(svijetlih, 0) << "no lit point of the cup along the arm";

    // The cup lies on one side of its arm: its rim meets the arm's end and
    // its closed side reaches 1.5 past the arm's axis. A cup put on the
    // other side of the arm would cover the points 2.2 past the axis, which
    // here show the background.
    const Mat bok = okvir_kraka(poza.kut, poza.bok_casice);
    for (double t : {11.0, 12.0, 13.0}) {
        const auto p = u_prozoru(bok, 2.2, 0, t);
        EXPECT_EQ(s.u(p.x, p.y), 0u) << "beside cup " << poza.bok_casice << ", 2.2 past its arm at "
                                     << t << ": " << opis(s.u(p.x, p.y));
    }
    for (double t : {15.0, 16.5}) {
        const auto p = u_prozoru(krak, 0, 0, t);
        EXPECT_EQ(s.u(p.x, p.y), 0u) << "past the cup at " << t << ": " << opis(s.u(p.x, p.y));
    }

    // Back faces are culled: of every cup only the gold front shows, never
    // the white inside. The cups' pixels are those within the projected
    // sphere about each cup's centre.
    int bijelih = 0;
    for (int c = 0; c < 3; ++c) {
        const Mat okvir = okvir_casice(poza.kut, c);
        const auto sred = u_prozoru(okvir, 0, 0, 0);
        int polumjer = 0;
        for (auto [x, y, z] : {std::array{2.0, 0.0, 0.0},
                               {-2.0, 0.0, 0.0},
                               {0.0, 2.0, 0.0},
                               {0.0, -2.0, 0.0},
                               {0.0, 0.0, 2.0}}) {
            const auto r = u_prozoru(okvir, x, y, z);
            polumjer =
                std::max(polumjer, static_cast<int>(std::hypot(r.x - sred.x, r.y - sred.y)) + 2);
        }
        for (int y = sred.y - polumjer; y <= sred.y + polumjer; ++y)
            for (int x = sred.x - polumjer; x <= sred.x + polumjer; ++x)
                if (std::hypot(x - sred.x, y - sred.y) <= polumjer && bijelo_straga(s.u(x, y)))
                    ++bijelih;
    }
    EXPECT_EQ(bijelih, 0) << "pixels of the cups' white back faces";
    harness::spremi_ako_neuspjeh(s, "rotor");
}

// The mast and the hub shine white where the light is mirrored towards
// the camera: their material and the light both have a white specular
// term. Lit brown alone (the diffuse and the ambient terms) reaches at
// most 73 + 10.2 in blue; a highlight adds white on top. The two are drawn
// alone, so no other part of the scene can stand in for them.
TEST_F(Rotor, JarbolIGlavinaImajuBijeliOdsjaj)
{
    const crtaci_t jarbol_i_glavina = {
        [] {}, crtaci_tijela.jarbol, crtaci_tijela.glavina, [](int) {}, [](int) {},
    };
    const harness::Slika s = nacrtaj(0, jarbol_i_glavina);
    int smedjih = 0, odsjaja = 0;
    for (const std::uint32_t p : s.pikseli)
        if (smedje(p)) {
            ++smedjih;
            if (harness::plava(p) > boje::smeda.b + boje::ambijent + 10)
                ++odsjaja;
        }
    EXPECT_GT(smedjih, 1000) << "lit brown pixels of the mast and the hub";
    EXPECT_GT(odsjaja, 200) << "pixels of the mast and the hub with a white highlight";
    harness::spremi_ako_neuspjeh(s, "jarbol_i_glavina");
}

// How far a scene point lies in front of the camera (the depth that the
// near and far planes, 5 and 50, bound).
double dubina(double x, double y, double z)
{
    const Mat m =
        puta(projekcija::kamera({32, 0, 30}, {0, 0, 5}, {0, 0, 1}), projekcija::okret_z(45));
    return -puta(m, projekcija::Vec{x, y, z, 1})[2];
}

// The far side of the scene is drawn: the mast's base and a cup on the far
// side of the rotor lie more than 40 from the camera, and show. The mast's
// base is seen on its sides, left and right of the camera's view of the
// axis; the far cup is taken at the angle (in steps of 15 degrees) that
// puts a cup farthest away.
TEST_F(Rotor, DaljnjaStranaScene)
{
    const double kamera = -45 * M_PI / 180;  // the camera, seen from the axis
    const harness::Slika jarbol =
        nacrtaj(0, {[] {}, crtaci_tijela.jarbol, [] {}, [](int) {}, [](int) {}});
    for (const double strana : {-70.0, 70.0}) {
        const double fi = kamera + strana * M_PI / 180, visina = 0.5;
        const double r = 0.97 * 5 * (1 - visina / 15);  // just inside the mantle
        const double x = r * std::cos(fi), y = r * std::sin(fi);
        ASSERT_GT(dubina(x, y, visina), 41) << "a far point of the mast's base";
        const auto p = projekcija::u_prozoru(x, y, visina, 600, 600);
        // One side is lit, the other in shade (ambient light alone): drawn
        // either way, never the black background.
        EXPECT_NE(jarbol.u(p.x, p.y), 0u) << "the mast's base at " << strana << " degrees";
    }
    harness::spremi_ako_neuspjeh(jarbol, "jarbol_daleko");

    double kut = 0, najdalje = 0;
    int casica = 0;
    for (int k = 0; k < 360; k += 15)
        for (int c = 0; c < 3; ++c) {
            const projekcija::Vec v = puta(okvir_kraka(k, c), projekcija::Vec{0, 0, 12, 1});
            if (const double d = dubina(v[0], v[1], v[2]); d > najdalje) {
                najdalje = d;
                kut = k;
                casica = c;
            }
        }
    const harness::Slika s = nacrtaj(kut);
    const Mat krak = okvir_kraka(kut, casica);
    for (double t : {10.8, 12.0, 13.2}) {
        const projekcija::Vec v = puta(krak, projekcija::Vec{0, 0, t, 1});
        ASSERT_GT(dubina(v[0], v[1], v[2]), 41) << "a far point of the cup at " << t;
        const auto p = u_prozoru(krak, 0, 0, t);
        EXPECT_NE(s.u(p.x, p.y), 0u)
            << "the far cup " << casica << " at rotor angle " << kut << ", along its arm at " << t;
    }
    harness::spremi_ako_neuspjeh(s, "casica_daleko");
}

INSTANTIATE_TEST_SUITE_P(Kutovi, RotorPoza,
                         testing::Values(Poza{105, {2}, 0, 1}, Poza{135, {0, 2}, 0, 1},
                                         Poza{255, {1, 2}, 2, 0}),
                         [](const testing::TestParamInfo<Poza> &p) {
                             return "kut" + std::to_string(static_cast<int>(p.param.kut));
                         });

}  // namespace
