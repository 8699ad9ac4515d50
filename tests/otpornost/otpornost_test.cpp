// Both programs under conditions a desktop throws at them: the close
// button, a display that is not there or goes away, and floods of events.
#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/wait.h>

#include <string>
#include <thread>

#include "harness.hpp"

using namespace std::chrono_literals;

namespace {

struct Program {
    const char *put;
    const char *naslov;
};
const Program programi[] = {{VJETROMJER, "Vjetromjer"}, {PRIKAZ_KVADRA, "Kvadar"}};

class Otpornost : public testing::TestWithParam<Program> {};

TEST_P(Otpornost, GumbZatvaranjaZavrsavaUredno)
{
    harness::Proces program(GetParam().put);
    harness::Veza x;
    const Window w = harness::nadji_prozor(x, GetParam().naslov, 10s);
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(200ms);
    harness::posalji_zatvaranje(x, w);
    ASSERT_TRUE(program.cekaj_kraj(5s)) << "the close request ends the program";
    EXPECT_TRUE(program.izasao_s(0)) << "status " << program.status();
    EXPECT_EQ(program.standardna_greska(), "");
}

// 'q' and the close request arriving together: the program ends once, and
// releases its meshes or box once (a second release would be a double free,
// which the sanitizer runs report).
TEST_P(Otpornost, TipkaQIZatvaranjeZajedno)
{
    harness::Proces program(GetParam().put);
    harness::Veza x;
    const Window w = harness::nadji_prozor(x, GetParam().naslov, 10s);
    ASSERT_NE(w, 0u);
    harness::fokusiraj(x, w);
    std::this_thread::sleep_for(200ms);
    const KeyCode q = XKeysymToKeycode(x, XK_q);
    XTestFakeKeyEvent(x, q, True, CurrentTime);
    XTestFakeKeyEvent(x, q, False, CurrentTime);
    harness::posalji_zatvaranje(x, w);
    ASSERT_TRUE(program.cekaj_kraj(5s));
    EXPECT_TRUE(program.izasao_s(0)) << "status " << program.status();
    EXPECT_EQ(program.standardna_greska(), "");
}

TEST_P(Otpornost, NepostojeciZaslon)
{
    harness::Proces program(GetParam().put, {}, {"DISPLAY=:59998"});
    ASSERT_TRUE(program.cekaj_kraj(10s));
    EXPECT_TRUE(WIFEXITED(program.status()) && WEXITSTATUS(program.status()) != 0);
    EXPECT_EQ(program.standardna_greska(), "Ne mogu se povezati na X server.");
}

TEST_P(Otpornost, NestanakXServeraZavrsavaProgramNeuspjehom)
{
    harness::VirtualniServer server;
    harness::Proces program(GetParam().put, {}, {"DISPLAY=" + server.ime()});
    {
        harness::Veza x(server.ime().c_str());
        ASSERT_NE(harness::nadji_prozor(x, GetParam().naslov, 10s), 0u);
    }
    std::this_thread::sleep_for(200ms);
    server.zaustavi();
    ASSERT_TRUE(program.cekaj_kraj(5s)) << "the program hangs without its X server";
    const int s = program.status();
    EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) != 0)
        << "status " << s << "; stderr: " << program.standardna_greska();
}

// The viewer's window destroyed by another client at different moments:
// the viewer ends as for its close button, with status 0 and nothing on
// stderr, instead of waiting for events that can no longer come.
enum class Trenutak { PrvaSlika, NakonOkretanja, ZajednoSQ, NakonPromjeneVelicine };

class UnisteniProzorKvadra : public testing::TestWithParam<Trenutak> {};

TEST_P(UnisteniProzorKvadra, ProgramZavrsavaUredno)
{
    for (int pokusaj = 0; pokusaj < 3; ++pokusaj) {
        SCOPED_TRACE(pokusaj);
        harness::Proces program(PRIKAZ_KVADRA);
        harness::Veza x;
        const Window w = harness::nadji_prozor(x, "Kvadar", 10s);
        ASSERT_NE(w, 0u);
        harness::fokusiraj(x, w);
        std::this_thread::sleep_for(100ms);
        const KeyCode q = XKeysymToKeycode(x, XK_q), r = XKeysymToKeycode(x, XK_r);
        switch (GetParam()) {
        case Trenutak::PrvaSlika:
            break;
        case Trenutak::NakonOkretanja:
            for (int i = 0; i < 5; ++i) {
                XTestFakeKeyEvent(x, r, True, CurrentTime);
                XTestFakeKeyEvent(x, r, False, CurrentTime);
            }
            XSync(x, False);
            break;
        case Trenutak::ZajednoSQ:
            XTestFakeKeyEvent(x, q, True, CurrentTime);
            XTestFakeKeyEvent(x, q, False, CurrentTime);
            break;
        case Trenutak::NakonPromjeneVelicine:
            XResizeWindow(x, w, 500, 300);
            break;
        }
        harness::unisti_prozor(x, w);
        ASSERT_TRUE(program.cekaj_kraj(5s)) << "the viewer hangs without its window";
        EXPECT_TRUE(program.izasao_s(0)) << "status " << program.status();
        EXPECT_EQ(program.standardna_greska(), "");
    }
}

std::string ime_trenutka(const testing::TestParamInfo<Trenutak> &t)
{
    switch (t.param) {
    case Trenutak::PrvaSlika:
        return "PrvaSlika";
    case Trenutak::NakonOkretanja:
        return "NakonOkretanja";
    case Trenutak::ZajednoSQ:
        return "ZajednoSQ";
    case Trenutak::NakonPromjeneVelicine:
        return "NakonPromjeneVelicine";
    }
    return "";
}
INSTANTIATE_TEST_SUITE_P(Trenuci, UnisteniProzorKvadra,
                         testing::Values(Trenutak::PrvaSlika, Trenutak::NakonOkretanja,
                                         Trenutak::ZajednoSQ, Trenutak::NakonPromjeneVelicine),
                         ime_trenutka);

// The anemometer's next request on a destroyed window is an X error, and
// Xlib's default handler ends the program at once with a failure status.
TEST(OtpornostVjetromjera, UnisteniProzorZavrsavaNeuspjehom)
{
    harness::Proces program(VJETROMJER);
    harness::Veza x;
    const Window w = harness::nadji_prozor(x, "Vjetromjer", 10s);
    ASSERT_NE(w, 0u);
    std::this_thread::sleep_for(200ms);
    harness::unisti_prozor(x, w);
    ASSERT_TRUE(program.cekaj_kraj(5s)) << "the program hangs without its window";
    const int s = program.status();
    EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) != 0)
        << "status " << s << "; stderr: " << program.standardna_greska();
}

std::string ime_programa(const testing::TestParamInfo<Program> &p) { return p.param.naslov; }
INSTANTIATE_TEST_SUITE_P(Programi, Otpornost, testing::ValuesIn(programi), ime_programa);

// A flood of keys and exposures: keys other than 'q' change nothing, the
// rotor keeps turning, and 'q' still ends the program at once.
TEST(OtpornostVjetromjera, PoplavaTipkiIIzlaganja)
{
    harness::Proces program(VJETROMJER);
    harness::Veza x;
    const Window w = harness::nadji_prozor(x, "Vjetromjer", 10s);
    ASSERT_NE(w, 0u);
    harness::fokusiraj(x, w);
    const KeySym tipke[] = {XK_a, XK_x, XK_space, XK_Return, XK_r, XK_1};
    for (int i = 0; i < 1000; ++i) {
        const KeyCode k = XKeysymToKeycode(x, tipke[i % 6]);
        XTestFakeKeyEvent(x, k, True, CurrentTime);
        XTestFakeKeyEvent(x, k, False, CurrentTime);
        XClearArea(x, w, 0, 0, 0, 0, True);
        if (i % 4 == 0)
            XResizeWindow(x, w, static_cast<unsigned>(500 + i % 100),
                          static_cast<unsigned>(600 - i % 100));
        if (i % 50 == 0)
            XSync(x, False);
    }
    XResizeWindow(x, w, 600, 600);
    XSync(x, False);
    // One key per pass: the burst is drained within a few seconds.
    std::this_thread::sleep_for(3s);
    ASSERT_FALSE(program.cekaj_kraj(0ms)) << "only 'q' ends the program";
    EXPECT_TRUE(harness::crta_dalje(x, w)) << "still drawing";
    harness::pritisni(x, XK_q);
    ASSERT_TRUE(program.cekaj_kraj(5s)) << "'q' after the flood";
    EXPECT_TRUE(program.izasao_s(0));
    EXPECT_EQ(program.standardna_greska(), "");
}

}  // namespace
