// The window library against a real X server: set-up, its failures, the
// render loop, keys, timer and resizing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "prozor/prozor.hpp"

#include <GL/gl.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "cinjenice.hpp"
#include "harness.hpp"
#include "izvorna.hpp"
#include "kvar_alokacije.hpp"
#include "vezivanja.hpp"

using namespace std::chrono_literals;
using Sat = std::chrono::steady_clock;
using harness::dugi_rok;
using testing::HasSubstr;

// Counts the buffer swaps of the process, then swaps for real.
namespace {
std::atomic<int> g_zamjene{0};
}
extern "C" void glXSwapBuffers(Display *d, GLXDrawable w)
{
    static const auto prava = harness::izvorna(&glXSwapBuffers, "glXSwapBuffers");
    g_zamjene.fetch_add(1);
    prava(d, w);
}

namespace {

// ----------------------------------------------------------- set-up failures

TEST(ProzorPostava, BezXServeraJavljaPorukuINeuspjeh)
{
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ":59999", 1);
            prozor_inicijaliziraj(600, 600, "Test");
        },
        testing::ExitedWithCode(1), testing::Eq(cinjenice::poruka_bez_servera));
}

TEST(ProzorPostava, BezGlxaJavljaPorukuINeuspjeh)
{
    harness::VirtualniServer bez_glx({"-extension", "GLX"});
    const std::string ime = bez_glx.ime();
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ime.c_str(), 1);
            prozor_inicijaliziraj(600, 600, "Test");
        },
        testing::ExitedWithCode(1), testing::EndsWith(cinjenice::poruka_bez_visuala));
}

TEST(ProzorPostava, NeuspjelaAlokacijaZapisaJeFatalna)
{
    EXPECT_DEATH(
        {
            harness::uskrati_alokaciju(1);
            prozor_inicijaliziraj(600, 600, "Test");
        },
        testing::AllOf(
            HasSubstr("prozor/postavljanje.hpp:"),
            HasSubstr(": struct prozor_t *prozor_inicijaliziraj(const unsigned int, const "
                      "unsigned int, const char *): Assertion `p != ((void*)0)' failed.")));
}

TEST(ProzorPostava, StvoreniProzorJeNaslovljenMapiranIMaDubinu)
{
    prozor_t *p = prozor_inicijaliziraj(320, 240, "Postava");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(glXGetCurrentContext(), p->kontekst);
    EXPECT_EQ(p->atributi.event_mask, StructureNotifyMask);
    EXPECT_EQ(p->atributi.border_pixel, WhitePixel(p->display, p->ekran));
    EXPECT_EQ(p->atributi.colormap, p->colormap);
    EXPECT_EQ(p->root, RootWindow(p->display, p->visual->screen));
    int dubina = 0, dvostruki = 0, rgba = 0;
    glXGetConfig(p->display, p->visual, GLX_DEPTH_SIZE, &dubina);
    glXGetConfig(p->display, p->visual, GLX_DOUBLEBUFFER, &dvostruki);
    glXGetConfig(p->display, p->visual, GLX_RGBA, &rgba);
    EXPECT_GE(dubina, 16);
    EXPECT_EQ(dvostruki, 1);
    EXPECT_EQ(rgba, 1);

    XFlush(p->display);  // the title is still in the program's output buffer
    harness::Veza x;
    const Window w = harness::nadji_prozor(x, "Postava");
    EXPECT_EQ(w, p->window);
    XWindowAttributes a;
    XGetWindowAttributes(x, p->window, &a);
    EXPECT_EQ(a.width, 320);
    EXPECT_EQ(a.height, 240);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.border_width, 0);
    EXPECT_EQ(a.map_state, IsViewable);
    // The program's own selection is keys, exposures and structure events.
    XGetWindowAttributes(p->display, p->window, &a);
    EXPECT_EQ(a.your_event_mask, KeyPressMask | ExposureMask | StructureNotifyMask);
    prozor_oslobodi(p);
    EXPECT_EQ(glXGetCurrentContext(), nullptr) << "the released context is still current";
    prozor_oslobodi(nullptr);  // allowed, and does nothing
}

// ----------------------------------------------------------- the running loop

// What the callbacks saw. Callbacks take no arguments, so they report
// through this global, as a program's callbacks use its globals.
struct Zapis {
    std::mutex m;
    std::atomic<prozor_t *> p{nullptr};
    GLXContext kontekst = nullptr;  // the window's context, kept past the release
    std::vector<char> tipke;
    std::vector<int> okvir_tipke;                         // frame count when each key arrived
    std::vector<std::pair<unsigned, unsigned>> velicine;  // size seen by each frame
    std::atomic<int> okviri{0};
    std::atomic<int> okviri_bez_konteksta{0};  // frames drawn without the window's context
    std::thread::id dretva_petlje;
    std::atomic<int> tickovi{0};
    std::atomic<int> najdulji_red{0};
    Sat::time_point pocetak, prvi_tick, kraj_tipkom;
    int okviri_na_kraju = -1;
    int tickovi_na_kraju = -1;
    int dretve_na_tipki = -1;  // threads of the process when a key arrived
    std::pair<unsigned, unsigned> velicina_na_tipki;
    char tipka_kraja = 'q';
};
Zapis *g = nullptr;

int broj_dretvi()
{
    int n = 0;
    for ([[maybe_unused]] const auto &d : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

void prikaz()
{
    const int red = XQLength(g->p.load()->display);
    int staro = g->najdulji_red.load();
    while (red > staro && !g->najdulji_red.compare_exchange_weak(staro, red)) {
    }
    if (glXGetCurrentContext() != g->p.load()->kontekst)
        g->okviri_bez_konteksta.fetch_add(1);
    {
        std::lock_guard l(g->m);
        g->velicine.emplace_back(g->p.load()->sirina, g->p.load()->visina);
        g->dretva_petlje = std::this_thread::get_id();
    }
    glViewport(0, 0, static_cast<GLsizei>(g->p.load()->sirina),
               static_cast<GLsizei>(g->p.load()->visina));
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    g->okviri.fetch_add(1);
}

void tipkovnica(char c)
{
    std::lock_guard l(g->m);
    g->tipke.push_back(c);
    g->okvir_tipke.push_back(g->okviri.load());
    g->dretve_na_tipki = broj_dretvi();
    g->velicina_na_tipki = {g->p.load()->sirina, g->p.load()->visina};
    if (c == g->tipka_kraja) {
        g->okviri_na_kraju = g->okviri.load();
        g->tickovi_na_kraju = g->tickovi.load();
        g->kraj_tipkom = Sat::now();
        prozor_zavrsi_petlju(g->p.load());
    }
}

// The first tick's time is written before the count goes up, so a reader
// that has seen the count reach 1 reads it written.
void timer()
{
    if (g->tickovi.load() == 0)
        g->prvi_tick = Sat::now();
    g->tickovi.fetch_add(1);
}

struct Postavke {
    bool prikaz = true;
    bool tipkovnica = true;
    long timer_ns = -1;  // -1: no timer
    int sirina = 300, visina = 200;
};

// Runs one window on an entry thread of its own, as a program's main would:
// set-up, registrations, the blocking loop, release.
class Sesija {
public:
    explicit Sesija(const Postavke &postavke, const char *naslov = "Petlja")
    {
        g = &zapis;
        ulaz = std::thread([this, postavke, naslov] {
            prozor_t *p = prozor_inicijaliziraj(static_cast<unsigned>(postavke.sirina),
                                                static_cast<unsigned>(postavke.visina), naslov);
            g->kontekst = p->kontekst;
            g->p = p;
            if (postavke.prikaz)
                prozor_registriraj_callback_prikaz(prikaz, p);
            if (postavke.tipkovnica)
                prozor_registriraj_callback_tipkovnica(tipkovnica, p);
            if (postavke.timer_ns >= 0)
                prozor_registriraj_callback_timer(timer, postavke.timer_ns / 1000000000,
                                                  postavke.timer_ns % 1000000000, p);
            dretve_prije = broj_dretvi();
            dretva_ulaza = std::this_thread::get_id();
            g->pocetak = Sat::now();
            prozor_pokreni_petlju(p);
            povratak = Sat::now();
            kontekst_ulaza_poslije = glXGetCurrentContext();
            timer_dretva = p->timer_dretva;
            okviri_poslije = g->okviri.load();
            prozor_oslobodi(p);
            gotovo = true;
        });
        w = harness::nadji_prozor(x, naslov);
        harness::fokusiraj(x, w);
    }
    // Ends a session that a test left running: 'q' first, as a user would;
    // if the key does not end the loop, the test fails and the loop is ended
    // directly. Only a loop that cannot be ended at all stops the whole
    // binary, so that nothing waits for ctest's time-out.
    ~Sesija()
    {
        if (!gotovo && w != 0) {
            harness::fokusiraj(x, w);
            harness::pritisni(x, XK_q);
        }
        if (!zavrsi()) {
            ADD_FAILURE() << "'q' did not end the loop; ending it directly";
            if (harness::cekaj_dok([this] { return zapis.p.load() != nullptr; }, dugi_rok))
                prozor_zavrsi_petlju(zapis.p.load());
            if (!zavrsi()) {
                std::fprintf(stderr, "the window loop cannot be ended; stopping the tests\n");
                std::_Exit(1);
            }
        }
        ulaz.join();
        g = nullptr;
    }
    bool zavrsi(std::chrono::milliseconds rok = dugi_rok)
    {
        return harness::cekaj_dok([this] { return gotovo.load(); }, rok);
    }
    bool cekaj_okvire(int koliko, std::chrono::milliseconds rok = dugi_rok)
    {
        const int cilj = zapis.okviri.load() + koliko;
        return harness::cekaj_dok([&] { return zapis.okviri.load() >= cilj; }, rok);
    }
    std::vector<char> tipke()
    {
        std::lock_guard l(zapis.m);
        return zapis.tipke;
    }

    Zapis zapis;
    harness::Veza x;
    Window w = 0;
    std::thread ulaz;
    std::atomic<bool> gotovo{false};
    int dretve_prije = 0;
    int okviri_poslije = 0;
    pthread_t timer_dretva{};
    Sat::time_point povratak;
    std::thread::id dretva_ulaza;
    GLXContext kontekst_ulaza_poslije = nullptr;
};

TEST(ProzorPetlja, TipkaPritisnutaJednomStizeJednom)
{
    Sesija s({});
    ASSERT_NE(s.w, 0u);
    ASSERT_TRUE(s.cekaj_okvire(3));
    harness::pritisni(s.x, XK_a);
    ASSERT_TRUE(harness::cekaj_dok([&] { return !s.tipke().empty(); }, dugi_rok));
    ASSERT_TRUE(s.cekaj_okvire(30));
    EXPECT_EQ(s.tipke(), std::vector<char>{'a'});
}

// The set-up leaves the context current on the entry thread; the entry
// thread gives it up before the loop thread first binds it, and every frame
// is drawn with the window's context current on the loop thread.
TEST(ProzorPetlja, KontekstPrelaziSUlazneDretveNaDretvuPetlje)
{
    harness::obrisi_vezivanja();
    Sesija s({});
    ASSERT_TRUE(s.cekaj_okvire(5));
    harness::pritisni(s.x, XK_q);
    ASSERT_TRUE(s.zavrsi());
    EXPECT_EQ(s.zapis.okviri_bez_konteksta.load(), 0) << "frames drawn without the context";
    EXPECT_EQ(s.kontekst_ulaza_poslije, nullptr) << "the entry thread holds no context";

    const std::vector<harness::Vezivanje> vezivanja = harness::vezivanja();
    const auto prvo_na_petlji =
        std::find_if(vezivanja.begin(), vezivanja.end(), [&](const harness::Vezivanje &v) {
            return v.dretva == s.zapis.dretva_petlje;
        });
    ASSERT_NE(prvo_na_petlji, vezivanja.end()) << "the loop thread never bound the context";
    EXPECT_EQ(prvo_na_petlji->kontekst, s.zapis.kontekst);
    // The entry thread's last binding before that is a release, and it binds
    // nothing while the loop runs.
    const auto zadnje_na_ulazu =
        std::find_if(std::make_reverse_iterator(prvo_na_petlji), vezivanja.rend(),
                     [&](const harness::Vezivanje &v) { return v.dretva == s.dretva_ulaza; });
    ASSERT_NE(zadnje_na_ulazu, vezivanja.rend()) << "the set-up bound no context";
    EXPECT_EQ(zadnje_na_ulazu->kontekst, nullptr)
        << "the entry thread still held the context when the loop thread bound it";
    for (auto v = prvo_na_petlji; v != vezivanja.end(); ++v) {
        if (v->dretva == s.dretva_ulaza) {
            EXPECT_EQ(v->kontekst, nullptr)
                << "the entry thread bound a context while the loop ran";
        }
    }
    // The loop thread gives the context up before it ends: a context still
    // current to a thread that has ended is never freed.
    const auto zadnje_na_petlji =
        std::find_if(vezivanja.rbegin(), vezivanja.rend(), [&](const harness::Vezivanje &v) {
            return v.dretva == s.zapis.dretva_petlje;
        });
    EXPECT_EQ(zadnje_na_petlji->kontekst, nullptr)
        << "the loop thread ended with the context current";
}

TEST(ProzorPetlja, RedomPritisnuteTipkeStizuRedomJednaPoProlazu)
{
    Sesija s({});
    ASSERT_TRUE(s.cekaj_okvire(3));
    // Sent in one burst, so several are queued within one frame.
    for (KeySym k : {XK_a, XK_b, XK_c, XK_d, XK_e, XK_f})
        XTestFakeKeyEvent(s.x, XKeysymToKeycode(s.x, k), True, CurrentTime),
            XTestFakeKeyEvent(s.x, XKeysymToKeycode(s.x, k), False, CurrentTime);
    XSync(s.x, False);
    ASSERT_TRUE(harness::cekaj_dok([&] { return s.tipke().size() >= 6; }, dugi_rok));
    ASSERT_TRUE(s.cekaj_okvire(10));
    EXPECT_EQ(s.tipke(), (std::vector<char>{'a', 'b', 'c', 'd', 'e', 'f'}));
    std::lock_guard l(s.zapis.m);
    // Never two keys in one pass: a frame is drawn between any two.
    for (std::size_t i = 1; i < s.zapis.okvir_tipke.size(); ++i)
        EXPECT_GT(s.zapis.okvir_tipke[i], s.zapis.okvir_tipke[i - 1]) << "key " << i;
}

// The character is the first one of the unshifted keysym's name: Shift
// itself is a key ("Shift_L" gives 'S') and does not change 'a'.
TEST(ProzorPetlja, ShiftNeMijenjaZnakEscapeDajeE)
{
    Sesija s({});
    ASSERT_TRUE(s.cekaj_okvire(3));
    harness::pritisni(s.x, XK_a, true);
    harness::pritisni(s.x, XK_Escape);
    harness::pritisni(s.x, XK_space);
    ASSERT_TRUE(harness::cekaj_dok([&] { return s.tipke().size() >= 4; }, dugi_rok));
    EXPECT_EQ(s.tipke(), (std::vector<char>{'S', 'a', 'E', 's'}));
}

TEST(ProzorPetlja, BezPrikazaNemaZamjeneAliTipkeIVelicinaRade)
{
    g_zamjene = 0;
    Sesija s({.prikaz = false});
    XResizeWindow(s.x, s.w, 250, 150);
    XSync(s.x, False);
    // The pass that takes 'x' may have asked for the size before the
    // resize; every pass after it asks after the resize.
    harness::pritisni(s.x, XK_x);
    ASSERT_TRUE(harness::cekaj_dok([&] { return !s.tipke().empty(); }, dugi_rok));
    harness::pritisni(s.x, XK_q);
    ASSERT_TRUE(s.zavrsi());
    EXPECT_EQ(s.tipke(), (std::vector<char>{'x', 'q'}));
    EXPECT_EQ(g_zamjene.load(), 0);
    EXPECT_EQ(s.zapis.okviri.load(), 0);
    EXPECT_EQ(s.zapis.velicina_na_tipki, (std::pair<unsigned, unsigned>{250, 150}));
}

TEST(ProzorPetlja, ZavrsetakIzTipkovniceBezDaljnjegOkviraIUnutarPerioda)
{
    g_zamjene = 0;
    Sesija s({.timer_ns = 1'000'000'000});
    ASSERT_TRUE(s.cekaj_okvire(5));
    harness::pritisni(s.x, XK_q);
    ASSERT_TRUE(s.zavrsi());
    EXPECT_EQ(s.okviri_poslije, s.zapis.okviri_na_kraju) << "no frame after the loop was ended";
    EXPECT_EQ(g_zamjene.load(), s.okviri_poslije) << "one swap per drawn frame";
    // The timer thread ends after the sleep under way: a tick that had
    // already tested the flag may still come, but no further one.
    EXPECT_LE(s.zapis.tickovi.load(), s.zapis.tickovi_na_kraju + 1) << "ticks after the end";
    std::printf("from 'q' to the return, with a 1 s period: %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           s.povratak - s.zapis.kraj_tipkom)
                                           .count()));
}

TEST(ProzorPetlja, PrviTickOdmahIDretvaTimeraSamoSTimerom)
{
    int dodatne_s_timerom = 0;
    {
        // A period far longer than starting a thread takes: a first tick
        // that waited for the first sleep would come a whole period late.
        constexpr auto period = 5s;
        Sesija s({.timer_ns = std::chrono::nanoseconds(period).count()});
        ASSERT_TRUE(harness::cekaj_dok([&] { return s.zapis.tickovi.load() >= 1; }, dugi_rok));
        EXPECT_LT(s.zapis.prvi_tick - s.zapis.pocetak, period) << "the first tick comes at once";
        harness::pritisni(s.x, XK_x);
        ASSERT_TRUE(harness::cekaj_dok([&] { return !s.tipke().empty(); }, dugi_rok));
        dodatne_s_timerom = s.zapis.dretve_na_tipki - s.dretve_prije;
        harness::pritisni(s.x, XK_q);
        ASSERT_TRUE(s.zavrsi());
        // Ticks are a period apart at least: no more than one at the start
        // and one per period that has passed since.
        const auto proslo = s.povratak - s.zapis.pocetak;
        EXPECT_LE(s.zapis.tickovi.load(), 1 + proslo / period) << "ticks closer than the period";
    }
    Sesija s({});
    harness::pritisni(s.x, XK_x);
    ASSERT_TRUE(harness::cekaj_dok([&] { return !s.tipke().empty(); }, dugi_rok));
    const int dodatne_bez_timera = s.zapis.dretve_na_tipki - s.dretve_prije;
    harness::pritisni(s.x, XK_q);
    ASSERT_TRUE(s.zavrsi());
    EXPECT_EQ(dodatne_bez_timera, 1) << "only the loop thread";
    EXPECT_EQ(dodatne_s_timerom, 2) << "the loop thread and the timer thread";
    EXPECT_EQ(s.timer_dretva, pthread_t{});
    EXPECT_EQ(s.zapis.tickovi.load(), 0);
}

TEST(ProzorPetlja, PromjenaVelicineVidiSePrijeSljedecegOkvira)
{
    Sesija s({});
    ASSERT_TRUE(s.cekaj_okvire(3));
    XResizeWindow(s.x, s.w, 410, 170);
    XSync(s.x, False);
    // The server has the new size now. The pass under way may have queried
    // before; the one after it must see the new size.
    int okvir_promjene = 0;
    {
        std::lock_guard l(s.zapis.m);
        okvir_promjene = static_cast<int>(s.zapis.velicine.size());
    }
    ASSERT_TRUE(s.cekaj_okvire(5));
    std::lock_guard l(s.zapis.m);
    ASSERT_GT(s.zapis.velicine.size(), static_cast<std::size_t>(okvir_promjene + 1));
    EXPECT_EQ(s.zapis.velicine[static_cast<std::size_t>(okvir_promjene + 1)],
              (std::pair<unsigned, unsigned>{410, 170}));
    EXPECT_EQ(s.zapis.velicine.back(), (std::pair<unsigned, unsigned>{410, 170}));
}

TEST(ProzorPetlja, TisuceIzlaganjaIPromjenaNeGomilajuRed)
{
    Sesija s({});
    ASSERT_TRUE(s.cekaj_okvire(3));
    for (int i = 0; i < 3000; ++i) {
        XClearArea(s.x, s.w, 0, 0, 0, 0, True);  // an exposure for the program
        if (i % 3 == 0)
            XResizeWindow(s.x, s.w, static_cast<unsigned>(200 + i % 200),
                          static_cast<unsigned>(150 + i % 100));
        if (i % 100 == 0)
            XFlush(s.x);
    }
    XSync(s.x, False);
    ASSERT_TRUE(s.cekaj_okvire(20));
    const int najdulji = s.zapis.najdulji_red.load();
    harness::pritisni(s.x, XK_q);
    ASSERT_TRUE(s.zavrsi());
    // About 4000 events were sent; kept, they would all still be queued.
    EXPECT_LT(najdulji, 1000) << "events queued by the time of a frame";
    std::printf("longest event queue seen by a frame: %d\n", najdulji);
    EXPECT_EQ(s.tipke(), std::vector<char>{'q'});
}

}  // namespace
