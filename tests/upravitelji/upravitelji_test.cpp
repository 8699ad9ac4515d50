// Where real window managers put the programs' windows: each by its own
// placement rules, as for any other program, never stacked in a corner or
// under a bar at the top of the screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cinjenice.hpp"
#include "harness.hpp"
#include "upravitelji.hpp"

#include <memory>
#include <string>
#include <vector>

using harness::dugi_rok;
using harness::PraviUpravitelj;
using harness::Pravokutnik;

namespace harness {
// A case's parameter as ctest names it: the window manager's command.
void PrintTo(PraviUpravitelj::Vrsta v, std::ostream *os)
{
    *os << (v == PraviUpravitelj::Vrsta::openbox        ? "openbox"
            : v == PraviUpravitelj::Vrsta::fluxbox_gore ? "fluxbox"
                                                        : "icewm");
}
}  // namespace harness

namespace {

struct Program {
    const char *put;
    const char *naslov;
};
const Program programi[] = {{VJETROMJER, cinjenice::naslov_vjetromjera},
                            {PRIKAZ_KVADRA, cinjenice::naslov_kvadra}};

// A program started under the manager, once its window is managed and
// shown; `prozor` is 0 (and the test has failed) if it is not.
struct Pokrenut {
    std::unique_ptr<harness::Proces> program;
    Window prozor = 0;
};

Pokrenut pokreni(PraviUpravitelj &upravitelj, const Program &p,
                 const std::vector<Window> &vec_upravljani)
{
    Pokrenut r;
    r.program = std::make_unique<harness::Proces>(
        p.put, std::vector<std::string>{},
        std::vector<std::string>{"DISPLAY=" + upravitelj.server()});
    const Window w = upravitelj.upravljani(p.naslov, *r.program, vec_upravljani);
    EXPECT_NE(w, 0u) << p.naslov << " is not managed; status " << r.program->status() << ": "
                     << r.program->standardna_greska() << "; the manager said "
                     << upravitelj.sto_kaze();
    if (w == 0)
        return r;
    // Placed once shown: a manager places a window before it maps it.
    XWindowAttributes a{};
    EXPECT_TRUE(harness::cekaj_dok(
        [&] {
            return XGetWindowAttributes(upravitelj.x(), w, &a) != 0 && a.map_state == IsViewable;
        },
        dugi_rok))
        << p.naslov << " is not shown";
    r.prozor = w;
    return r;
}

// Two instances of each program, one after the other, on a screen with
// room for three windows side by side: openbox places each new window
// where it covers none of the others (its "smart" placement), as it does
// for any program that does not ask for a position of its own. A program
// that asks for (0, 0) gets every instance in the top-left corner, each
// hiding the one before.
TEST(Smjestaj, DvaPrimjerkaSvakogProgramaPodOpenboxomNePokrivajuJedanDrugi)
{
    PraviUpravitelj openbox(PraviUpravitelj::Vrsta::openbox, "", "1920x1200");
    ASSERT_TRUE(openbox.cekaj_pocetak());
    std::vector<Pokrenut> pokrenuti;
    for (const Program &p : programi) {
        SCOPED_TRACE(p.naslov);
        std::vector<Window> upravljani;
        for (int i = 0; i < 2; ++i) {
            pokrenuti.push_back(pokreni(openbox, p, upravljani));
            ASSERT_NE(pokrenuti.back().prozor, 0u);
            upravljani.push_back(pokrenuti.back().prozor);
        }
        const Pravokutnik prvi = harness::okvir(openbox.x(), upravljani[0]);
        const Pravokutnik drugi = harness::okvir(openbox.x(), upravljani[1]);
        EXPECT_GE(prvi.sirina, cinjenice::sirina_prozora);
        EXPECT_FALSE(prvi.sijece(drugi))
            << testing::PrintToString(prvi) << " and " << testing::PrintToString(drugi);
    }
}

// A bar at the top of the screen (fluxbox's toolbar, icewm's taskbar), as
// many desktops have: the manager keeps it clear (the work area begins
// below it) and opens each window below it, with its title bar and
// buttons within reach. A window that asks for (0, 0) is put there by
// both, its title bar under the bar.
class IspodGornjeTrake : public testing::TestWithParam<PraviUpravitelj::Vrsta> {};

TEST_P(IspodGornjeTrake, OkviriProzoraPocinjuIspodTrake)
{
    PraviUpravitelj upravitelj(GetParam());
    ASSERT_TRUE(upravitelj.cekaj_pocetak());
    const auto povrsina = harness::radna_povrsina(upravitelj.x());
    ASSERT_TRUE(povrsina && povrsina->y > 0) << "the bar is not at the top";
    std::vector<Pokrenut> pokrenuti;
    std::vector<Window> upravljani;
    for (const Program &p : programi) {
        pokrenuti.push_back(pokreni(upravitelj, p, upravljani));
        ASSERT_NE(pokrenuti.back().prozor, 0u);
        upravljani.push_back(pokrenuti.back().prozor);
        const Pravokutnik o = harness::okvir(upravitelj.x(), upravljani.back());
        EXPECT_GE(o.y, povrsina->y) << p.naslov << "'s frame " << testing::PrintToString(o)
                                    << " begins under the bar, which ends at y = " << povrsina->y;
    }
}

INSTANTIATE_TEST_SUITE_P(Upravitelji, IspodGornjeTrake,
                         testing::Values(PraviUpravitelj::Vrsta::fluxbox_gore,
                                         PraviUpravitelj::Vrsta::icewm_gore),
                         testing::PrintToStringParamName());

}  // namespace
