// The screenshot tool (snimka/): series of pictures, servers of other
// depths than 24 bits, no window of the title, a visual without colour
// masks.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.hpp"
#include "slike_programa.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using slike_programa::provjeri_vjetromjer_uz;
using slike_programa::slucajevi_pokretanja;
using slike_programa::SlucajPokretanja;
using testing::HasSubstr;

namespace {

constexpr std::chrono::milliseconds rok = std::chrono::minutes(10);

// A series (the README's animations are made of them): FRAMES pictures,
// each saved at least INTERVAL_MS after the one before, of a window that
// changes in between (the rotor turning); then 'q' ends the program.
TEST(SnimkaNiz, SlikeRazmaknuteZadanimRazmakom)
{
    const harness::VirtualniServer server;
    const harness::PrivremenaMapa mapa;
    const std::vector<std::string> okolina{"DISPLAY=" + server.ime(), "LIBGL_ALWAYS_SOFTWARE=1"};
    harness::Proces program(std::string(GRADNJA) + "/vjetromjer", {}, okolina);
    harness::Proces snimka(std::string(GRADNJA) + "/snimka/snimka",
                           {"Vjetromjer", (mapa.put / "niz.png").string(), "1", "5", "300"},
                           okolina, harness::Izlazi::greska_i_izlaz);
    ASSERT_TRUE(snimka.cekaj_kraj(rok)) << snimka.standardna_greska();
    EXPECT_TRUE(snimka.izasao_s(0)) << snimka.standardna_greska();
    EXPECT_TRUE(program.cekaj_kraj(rok)) << "q ends the program after the series";
    std::vector<fs::file_time_type> vremena;
    std::vector<harness::Slika> slike;
    for (int i = 0; i < 5; ++i) {
        const fs::path f = mapa.put / ("niz-00" + std::to_string(i) + ".png");
        ASSERT_TRUE(fs::is_regular_file(f)) << f;
        vremena.push_back(fs::last_write_time(f));
        slike.push_back(harness::ucitaj_png(f.string()));
    }
    for (std::size_t i = 1; i < vremena.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(vremena[i] - vremena[i - 1])
                      .count(),
                  295);
        EXPECT_FALSE(slike[i] == slike[i - 1]) << "the rotor turned between two pictures";
    }
}

class SnimkaDubine : public testing::TestWithParam<int> {};

TEST_P(SnimkaDubine, SlikeObajuProgramaUPravimBojama)
{
    const int dubina = GetParam();
    // The last -screen option for a screen is the one that counts.
    const harness::VirtualniServer server({"-screen", "0", "800x800x" + std::to_string(dubina)});
    const harness::PrivremenaMapa mapa;
    const std::vector<std::string> okolina{"DISPLAY=" + server.ime(), "LIBGL_ALWAYS_SOFTWARE=1"};
    {
        const harness::Veza x(server.ime().c_str());
        ASSERT_EQ(DefaultDepth(x.d(), DefaultScreen(x.d())), dubina);
    }
    for (const SlucajPokretanja &c : slucajevi_pokretanja) {
        SCOPED_TRACE(c.program);
        const fs::path slika = mapa.put / (std::string(c.program) + ".png");
        harness::Proces program(std::string(GRADNJA) + "/" + c.program, {}, okolina);
        harness::Proces snimka(
            std::string(GRADNJA) + "/snimka/snimka",
            {std::string(c.program) == "vjetromjer" ? "Vjetromjer" : "Kvadar", slika.string(), "1"},
            okolina, harness::Izlazi::greska_i_izlaz);
        ASSERT_TRUE(snimka.cekaj_kraj(rok)) << snimka.standardna_greska();
        EXPECT_TRUE(snimka.izasao_s(0)) << snimka.standardna_greska();
        EXPECT_TRUE(program.cekaj_kraj(rok)) << "q ends the program";
        const harness::Slika s = harness::ucitaj_png(slika.string());
        ASSERT_EQ(s.sirina, 600);
        ASSERT_EQ(s.visina, 600);
        // At 16 bits red and blue have 5 bits: each channel may be half a
        // step (255 / 31 / 2) off the 8-bit colour, besides the rounding.
        if (std::string(c.program) == "vjetromjer")
            provjeri_vjetromjer_uz(s, dubina == 16 ? 2 + 255.0 / 31 / 2 : 2);
        else
            c.provjeri(s);
        harness::spremi_ako_neuspjeh(s, std::string(c.program) + "-" + std::to_string(dubina));
    }
}

INSTANTIATE_TEST_SUITE_P(, SnimkaDubine, testing::Values(16, 30),
                         [](const testing::TestParamInfo<int> &i) {
                             return "dubina" + std::to_string(i.param);
                         });

// No window of the title (a program that never opened one): after its wait
// the tool says so in one line, saves nothing and ends with status 1.
TEST(SnimkaBezProzora, JedanRedIStatus)
{
    const harness::VirtualniServer server;
    const harness::PrivremenaMapa mapa;
    const fs::path slika = mapa.put / "nista.png";
    harness::Proces snimka(std::string(GRADNJA) + "/snimka/snimka", {"Nepostojeci", slika.string()},
                           {"DISPLAY=" + server.ime()}, harness::Izlazi::greska_i_izlaz);
    ASSERT_TRUE(snimka.cekaj_kraj(rok)) << snimka.standardna_greska();
    EXPECT_TRUE(snimka.izasao_s(1)) << snimka.standardna_greska();
    EXPECT_EQ(snimka.standardna_greska(), "no window titled Nepostojeci\n");
    EXPECT_FALSE(fs::exists(slika));
}

// A window whose visual has no fixed colour masks (an 8-bit server's
// colour map): the tool saves no picture, says why in one line, and ends
// with status 1.
TEST(SnimkaBezMaski, VizualPaleteJedanRedIStatus)
{
    const harness::VirtualniServer server({"-screen", "0", "640x480x8"});
    const harness::PrivremenaMapa mapa;
    const harness::Veza x(server.ime().c_str());
    ASSERT_EQ(DefaultVisual(x.d(), DefaultScreen(x.d()))->c_class, PseudoColor);
    const Window w = XCreateSimpleWindow(x, DefaultRootWindow(x.d()), 0, 0, 100, 100, 0, 0, 0);
    XStoreName(x, w, "Paleta");
    XSelectInput(x, w, KeyPressMask);
    XMapWindow(x, w);
    XSync(x, False);
    const fs::path slika = mapa.put / "paleta.png";
    harness::Proces snimka(std::string(GRADNJA) + "/snimka/snimka", {"Paleta", slika.string(), "0"},
                           {"DISPLAY=" + server.ime()}, harness::Izlazi::greska_i_izlaz);
    ASSERT_TRUE(snimka.cekaj_kraj(rok)) << snimka.standardna_greska();
    EXPECT_TRUE(snimka.izasao_s(1)) << snimka.standardna_greska();
    const std::string izlaz = snimka.standardna_greska();
    EXPECT_THAT(izlaz, HasSubstr("visual is not TrueColor (depth 8)")) << izlaz;
    EXPECT_EQ(std::count(izlaz.begin(), izlaz.end(), '\n'), 1) << izlaz;
    EXPECT_FALSE(fs::exists(slika));
}

}  // namespace
