// The anemometer: its timer, and the real program driven as a user would.
#include <gtest/gtest.h>

#include "cinjenice.hpp"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <thread>

#include "boje.hpp"
#include "harness.hpp"
#include "projekcija.hpp"
#include "vjetromjer/scena.hpp"

using namespace std::chrono_literals;
using harness::dugi_rok;

namespace {

TEST(VjetromjerTimer, KutIde0Do360PaNatragNa0)
{
    kut = 0;
    constexpr int korak = cinjenice::korak_rotora;
    for (int tick = 1; tick <= 360 / korak; ++tick) {
        timer();
        ASSERT_EQ(kut.load(), korak * tick);
    }
    timer();
    EXPECT_EQ(kut.load(), 0.0) << "360 holds for one tick, then the angle starts again";
    timer();
    EXPECT_EQ(kut.load(), korak);
    for (int tick = 0; tick < 1000; ++tick) {
        timer();
        ASSERT_LE(kut.load(), 360.0);
    }
}

bool bijelo(std::uint32_t p)
{
    return harness::crvena(p) >= 240 && harness::zelena(p) >= 240 && harness::plava(p) >= 240;
}

using boje::smedje;

// The mast's axis at heights 3 and 9 shows the mast's brown. An arm or a
// cup turning past the camera hides one of these pixels for a moment, so
// pictures are taken until each pixel has been brown in three different
// ones (a mast of another colour never gets there).
testing::AssertionResult jarbol_smedj(Display *d, Window w, int sirina, int visina)
{
    int smedjih[2] = {0, 0};
    harness::Slika s, prethodna;
    const bool vidljiv = harness::cekaj_dok(
        [&] {
            s = harness::snimi(d, w);
            if (s == prethodna)
                return false;
            prethodna = s;
            int k = 0;
            for (double z : {3.0, 9.0}) {
                const auto p = projekcija::u_prozoru(0, 0, z, sirina, visina);
                smedjih[k++] += smedje(s.u(p.x, p.y));
            }
            return smedjih[0] >= 3 && smedjih[1] >= 3;
        },
        dugi_rok);
    if (vidljiv)
        return testing::AssertionSuccess();
    harness::spremi_ako_neuspjeh(s, "jarbol");
    return testing::AssertionFailure() << "brown in only " << smedjih[0] << " and " << smedjih[1]
                                       << " pictures at heights 3 and 9";
}

// The real program on the test's X server.
class Program : public testing::Test {
protected:
    void SetUp() override
    {
        w = harness::nadji_prozor(x, cinjenice::naslov_vjetromjera);
        ASSERT_NE(w, 0u) << "no window titled " << cinjenice::naslov_vjetromjera;
        harness::fokusiraj(x, w);
        ASSERT_TRUE(harness::cekaj_prvu_sliku(x, w)) << "the window stays black";
    }

    // Presses a key and waits for the program to end; the time it took.
    std::chrono::milliseconds zavrsi(bool shift)
    {
        harness::fokusiraj(x, w);
        const auto pocetak = std::chrono::steady_clock::now();
        harness::pritisni(x, XK_q, shift);
        EXPECT_TRUE(program.cekaj_kraj(dugi_rok));
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - pocetak);
    }

    harness::Proces program{VJETROMJER};
    harness::Veza x;
    Window w = 0;
};

TEST_F(Program, ProzorSvjetloIJarbolNaSvojimMjestima)
{
    int sirina = 0, visina = 0;
    harness::velicina(x, w, sirina, visina);
    EXPECT_EQ(sirina, cinjenice::sirina_prozora);
    EXPECT_EQ(visina, cinjenice::visina_prozora);
    const harness::Slika slika = harness::snimi(x, w);
    // The marker cube has its corner at the light (15, 5, 18); its centre
    // shows whichever faces are in front.
    const auto svjetlo = projekcija::u_prozoru(15.25, 5.25, 18.25, 600, 600);
    EXPECT_TRUE(bijelo(slika.u(svjetlo.x, svjetlo.y))) << std::hex << slika.u(svjetlo.x, svjetlo.y);
    EXPECT_TRUE(jarbol_smedj(x, w, 600, 600));
    // Far from everything: the black background.
    EXPECT_EQ(slika.u(20, 580), 0u);
    harness::spremi_ako_neuspjeh(slika, "vjetromjer");

    const auto trajanje = zavrsi(false);
    EXPECT_TRUE(program.izasao_s(0));
    EXPECT_EQ(program.standardna_greska(), "");
    std::printf("'q' to exit: %lld ms\n", static_cast<long long>(trajanje.count()));
    // The server drops the window when it sees the connection closed.
    EXPECT_TRUE(harness::cekaj_dok(
        [&] { return harness::nadji_prozor(x, cinjenice::naslov_vjetromjera, 0ms) == 0; },
        dugi_rok))
        << "the window is gone";
}

TEST_F(Program, RotorSeOkrecePaSvjetloStoji)
{
    const harness::Slika prije = harness::snimi(x, w);
    // Around the rotor (the hub at height 13, arms 12 out) pixels change as
    // it turns; around the light marker nothing does.
    const auto glavina = projekcija::u_prozoru(0, 0, 13, 600, 600);
    const auto svjetlo = projekcija::u_prozoru(15.25, 5.25, 18.25, 600, 600);
    harness::Slika poslije;
    int promijenjeni_rotor = 0, promijenjeni_svjetlo = 0;
    harness::cekaj_dok(
        [&] {
            poslije = harness::snimi(x, w);
            promijenjeni_rotor = promijenjeni_svjetlo = 0;
            for (int y = 0; y < 600; ++y)
                for (int x_ = 0; x_ < 600; ++x_) {
                    if (prije.u(x_, y) == poslije.u(x_, y))
                        continue;
                    if (std::abs(x_ - glavina.x) < 150 && std::abs(y - glavina.y) < 150)
                        ++promijenjeni_rotor;
                    if (std::abs(x_ - svjetlo.x) < 10 && std::abs(y - svjetlo.y) < 10)
                        ++promijenjeni_svjetlo;
                }
            return promijenjeni_rotor > 200;
        },
        dugi_rok);
    EXPECT_GT(promijenjeni_rotor, 200);
    EXPECT_EQ(promijenjeni_svjetlo, 0);
    EXPECT_TRUE(bijelo(poslije.u(svjetlo.x, svjetlo.y)));
    harness::spremi_ako_neuspjeh(prije, "prije");
    harness::spremi_ako_neuspjeh(poslije, "poslije");
    zavrsi(false);
    EXPECT_TRUE(program.izasao_s(0));
}

TEST_F(Program, DrugeTipkeNistaNeMijenjajuShiftQZavrsava)
{
    // A key without any symbol first (on this server keycode 8 has none):
    // its symbol has no name, and it delivers nothing.
    ASSERT_EQ(XkbKeycodeToKeysym(x, 8, 0, 0), static_cast<KeySym>(NoSymbol));
    XTestFakeKeyEvent(x, 8, True, CurrentTime);
    XTestFakeKeyEvent(x, 8, False, CurrentTime);
    for (KeySym k : {XK_x, XK_a, XK_space, XK_Return, XK_Escape, XK_r})
        harness::pritisni(x, k);
    harness::pritisni(x, XK_w, true);
    EXPECT_TRUE(harness::crta_dalje(x, w)) << "still drawing";
    ASSERT_FALSE(program.cekaj_kraj(0ms)) << "only 'q' ends the program";
    const auto svjetlo = projekcija::u_prozoru(15.25, 5.25, 18.25, 600, 600);
    EXPECT_TRUE(bijelo(harness::snimi(x, w).u(svjetlo.x, svjetlo.y)));

    zavrsi(true);
    EXPECT_TRUE(program.izasao_s(0));
    EXPECT_EQ(program.standardna_greska(), "");
}

TEST_F(Program, PromijenjenaVelicinaCuvaOmjere)
{
    XResizeWindow(x, w, 800, 400);
    XSync(x, False);
    // The light marker, where the scene drawn for 800 x 400 puts it, turns
    // white once a frame of the new size is drawn.
    const auto svjetlo = projekcija::u_prozoru(15.25, 5.25, 18.25, 800, 400);
    harness::Slika slika;
    harness::cekaj_dok(
        [&] {
            slika = harness::snimi(x, w);
            return bijelo(slika.u(svjetlo.x, svjetlo.y));
        },
        dugi_rok);
    ASSERT_EQ(slika.sirina, 800);
    ASSERT_EQ(slika.visina, 400);
    EXPECT_TRUE(bijelo(slika.u(svjetlo.x, svjetlo.y))) << std::hex << slika.u(svjetlo.x, svjetlo.y);
    EXPECT_TRUE(jarbol_smedj(x, w, 800, 400));
    // A picture stretched to the new size instead would put the light at a
    // different pixel; there it is black.
    const auto rastegnuto = projekcija::u_prozoru(15.25, 5.25, 18.25, 600, 600);
    EXPECT_FALSE(bijelo(slika.u(rastegnuto.x * 800 / 600, rastegnuto.y * 400 / 600)));
    harness::spremi_ako_neuspjeh(slika, "800x400");
    zavrsi(false);
    EXPECT_TRUE(program.izasao_s(0));
}

}  // namespace
