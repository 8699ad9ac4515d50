// The cuboid viewer's event-driven window loop, in process: what it draws
// once its window is gone, and how it hands the GL context back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness.hpp"
#include "izvorna.hpp"
#include "prikaz_kvadra/prozor.hpp"
#include "vezivanja.hpp"

#include <GL/gl.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using harness::dugi_rok;

// This binary's XSync stands before Xlib's: it notes a round trip on the
// display being watched, then passes every call on.
extern "C" int XSync(Display *d, Bool odbaci);

namespace {

// What the callbacks saw. They take no arguments, so they report through
// this global, as a program's callbacks use its globals.
struct Zapis {
    std::atomic<prozor_t *> p{nullptr};
    std::atomic<int> okviri{0};
    std::atomic<int> okviri_nakon_unistenja{0};  // frames begun after the destroy
    std::atomic<bool> unisten{false};            // the test has destroyed the window
    std::atomic<int> zatvaranja{0};
    std::atomic<bool> zaustavljen{false};      // the loop waits in the keyboard callback
    std::atomic<bool> pusti{false};            // ... until this is raised
    std::atomic<bool> unisti_u_okviru{false};  // the next frame destroys its window midway
    std::thread::id dretva_petlje;
};
Zapis *g = nullptr;

// XSync calls on this display are noted (see the interposed XSync below).
std::atomic<Display *> g_pracen_display{nullptr};
std::atomic<bool> g_sinkronizirano{false};

void prikaz()
{
    g->dretva_petlje = std::this_thread::get_id();
    if (g->unisten.load())
        g->okviri_nakon_unistenja.fetch_add(1);
    prozor_t *p = g->p.load();
    glViewport(0, 0, static_cast<GLsizei>(p->sirina), static_cast<GLsizei>(p->visina));
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    if (g->unisti_u_okviru.exchange(false)) {
        // Another client destroys the window while this frame is drawn: the
        // server has no window any more when the frame is presented.
        harness::Veza druga;
        harness::unisti_prozor(druga, p->window);
        g->unisten = true;
    }
    glClear(GL_COLOR_BUFFER_BIT);
    prozor_osvjezi(p);
    g->okviri.fetch_add(1);
}

// As the viewer's: 'r' redraws at once, 'q' ends. 'p' holds the loop thread
// here until the test lets it go, so that the test can queue events behind it.
void tipkovnica(char znak)
{
    if (znak == 'r')
        prikaz();
    if (znak == 'p') {
        g->zaustavljen = true;
        if (!harness::cekaj_dok([] { return g->pusti.load(); }, dugi_rok))
            std::abort();
    }
    if (znak == 'q')
        prozor_zavrsi_petlju(g->p.load());
}

void zatvaranje()
{
    g->zatvaranja.fetch_add(1);
    prozor_zavrsi_petlju(g->p.load());
}

// One window on an entry thread of its own, as the viewer's main runs it.
class Sesija {
public:
    Sesija()
    {
        g = &zapis;
        ulaz = std::thread([this] {
            prozor_t *p = prozor_inicijaliziraj(400, 300, "Dogadaji");
            zapis.p = p;
            kontekst = p->kontekst;
            prozor_registriraj_callback_prikaz(prikaz, p);
            prozor_registriraj_callback_tipkovnica(tipkovnica, p);
            prozor_registriraj_callback_zatvaranje(zatvaranje, p);
            prozor_pokreni_petlju(p);
            prozor_oslobodi(p);
            gotovo = true;
        });
        w = harness::nadji_prozor(x, "Dogadaji");
        if (w != 0)
            harness::fokusiraj(x, w);
    }
    // A loop that a failed test left running is ended with 'q'; one that
    // cannot be ended stops the binary instead of waiting for ctest.
    ~Sesija()
    {
        zapis.pusti = true;
        if (!gotovo && w != 0 && !zapis.unisten) {
            harness::fokusiraj(x, w);
            harness::pritisni(x, XK_q);
        }
        if (!zavrsi()) {
            std::fprintf(stderr, "the event loop cannot be ended; stopping the tests\n");
            std::_Exit(1);
        }
        ulaz.join();
        g = nullptr;
    }
    bool zavrsi()
    {
        return harness::cekaj_dok([this] { return gotovo.load(); }, dugi_rok);
    }

    Zapis zapis;
    harness::Veza x;
    Window w = 0;
    GLXContext kontekst = nullptr;
    std::thread ulaz;
    std::atomic<bool> gotovo{false};
};

// Redraws queued behind the loop (presses of 'r', each with a resize, so
// each asks for a frame twice, and a flood of exposures) when another
// client destroys the window: the loop draws no further frame, reads the
// rest of the queue and ends through the close callback.
//
// The flood is far more than the connection's socket holds, so the
// window's DestroyNotify is still in the server's buffer when the loop
// goes on; the server is then stopped (SIGSTOP), so that it cannot send it
// meanwhile. Reading what has arrived does not find it; a round trip would
// wait for the server, and only then find it. The test lets the server go
// on as soon as the loop has either begun a frame or started a round trip.
TEST(ProzorDogadaja, UnistenProzorSRedomCrtanjaViseSeNeCrta)
{
    harness::VirtualniServer server;
    const char *prijasnji = std::getenv("DISPLAY");
    const std::string vrati = prijasnji != nullptr ? prijasnji : "";
    setenv("DISPLAY", server.ime().c_str(), 1);
    const struct Poslije {
        std::string zaslon;
        ~Poslije() { setenv("DISPLAY", zaslon.c_str(), 1); }
    } poslije{vrati};

    Sesija s;
    ASSERT_NE(s.w, 0u);
    ASSERT_TRUE(harness::cekaj_dok([&] { return s.zapis.okviri.load() > 0; }, dugi_rok));
    harness::pritisni(s.x, XK_p);
    ASSERT_TRUE(harness::cekaj_dok([&] { return s.zapis.zaustavljen.load(); }, dugi_rok));

    const KeyCode r = XKeysymToKeycode(s.x, XK_r);
    for (int i = 0; i < 200; ++i) {
        XTestFakeKeyEvent(s.x, r, True, CurrentTime);
        XTestFakeKeyEvent(s.x, r, False, CurrentTime);
        XResizeWindow(s.x, s.w, static_cast<unsigned>(300 + (i * 37) % 500),
                      static_cast<unsigned>(200 + (i * 53) % 400));
    }
    for (int i = 0; i < 100000; ++i)
        XClearArea(s.x, s.w, 0, 0, 1, 1, True);
    harness::unisti_prozor(s.x, s.w);  // with a round trip: the server has destroyed it
    s.zapis.unisten = true;

    ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
    {
        // The server goes on at the end of this block, also when a check
        // fails, before the session is ended.
        const struct Nastavi {
            pid_t server;
            ~Nastavi()
            {
                g_pracen_display = nullptr;
                kill(server, SIGCONT);
            }
        } nastavi{server.pid()};
        g_sinkronizirano = false;
        g_pracen_display = s.zapis.p.load()->display;
        s.zapis.pusti = true;
        EXPECT_TRUE(harness::cekaj_dok(
            [&] { return g_sinkronizirano.load() || s.zapis.okviri_nakon_unistenja.load() > 0; },
            dugi_rok))
            << "the loop neither drew nor made a round trip";
    }

    ASSERT_TRUE(s.zavrsi()) << "the loop hangs without its window";
    EXPECT_EQ(s.zapis.zatvaranja.load(), 1) << "the close callback ends the loop once";
    // The window was destroyed while the loop waited, so the loop knows of
    // it before its next frame. (A frame drawn into the window that is gone
    // also makes the driver work with a size the server never gave it,
    // which under AddressSanitizer shows as faults in its threads.)
    EXPECT_EQ(s.zapis.okviri_nakon_unistenja.load(), 0)
        << "frames begun after the window was destroyed, with thousands queued";
}

// The window destroyed by another client while a frame is being drawn into
// it: the rest of the frame names a window that the server no longer has,
// and the server answers with errors about it. Those errors are the window
// being gone, not a fault of the program: the loop reads on to the
// DestroyNotify and ends through the close callback, and the process goes
// on (Xlib's default handler would have ended it with status 1).
TEST(ProzorDogadaja, UnistenjeUsredOkviraZavrsavaUredno)
{
    Sesija s;
    ASSERT_NE(s.w, 0u);
    ASSERT_TRUE(harness::cekaj_dok([&] { return s.zapis.okviri.load() > 0; }, dugi_rok));
    s.zapis.unisti_u_okviru = true;
    harness::pritisni(s.x, XK_r);
    ASSERT_TRUE(s.zavrsi()) << "the loop hangs without its window";
    EXPECT_TRUE(s.zapis.unisten.load()) << "no frame was drawn on 'r'";
    EXPECT_EQ(s.zapis.zatvaranja.load(), 1) << "the close callback ends the loop once";
    EXPECT_EQ(s.zapis.okviri_nakon_unistenja.load(), 0) << "frames begun after the destroy";
}

// The set-up leaves the context current on the entry thread; the loop
// thread binds it for drawing and gives it up before it ends, since a
// context still current to a thread that has ended is never freed.
TEST(ProzorDogadaja, DretvaPetljeNaKrajuOtpustaKontekst)
{
    harness::obrisi_vezivanja();
    Sesija s;
    ASSERT_NE(s.w, 0u);
    ASSERT_TRUE(harness::cekaj_dok([&] { return s.zapis.okviri.load() > 0; }, dugi_rok));
    harness::pritisni(s.x, XK_r);
    ASSERT_TRUE(harness::cekaj_dok([&] { return s.zapis.okviri.load() > 1; }, dugi_rok));
    harness::pritisni(s.x, XK_q);
    ASSERT_TRUE(s.zavrsi());

    const std::vector<harness::Vezivanje> vezivanja = harness::vezivanja();
    std::vector<GLXContext> na_petlji;
    for (const harness::Vezivanje &v : vezivanja)
        if (v.dretva == s.zapis.dretva_petlje)
            na_petlji.push_back(v.kontekst);
    ASSERT_FALSE(na_petlji.empty()) << "the loop thread never bound the context";
    EXPECT_EQ(na_petlji.front(), s.kontekst);
    EXPECT_EQ(na_petlji.back(), nullptr) << "the loop thread ended with the context current";
}

}  // namespace

extern "C" int XSync(Display *d, Bool odbaci)
{
    static const auto prava = harness::izvorna(&XSync, "XSync");
    if (d != nullptr && d == g_pracen_display.load())
        g_sinkronizirano = true;
    return prava(d, odbaci);
}
