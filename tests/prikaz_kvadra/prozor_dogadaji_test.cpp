// The cuboid viewer's event-driven window loop, in process: what it draws
// once its window is gone, and how it hands the GL context back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "harness.hpp"
#include "prikaz_kvadra/prozor.hpp"
#include "vezivanja.hpp"

#include <GL/gl.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using harness::dugi_rok;

namespace {

// What the callbacks saw. They take no arguments, so they report through
// this global, as a program's callbacks use its globals.
struct Zapis {
    std::atomic<prozor_t *> p{nullptr};
    std::atomic<int> okviri{0};
    std::atomic<int> okviri_nakon_unistenja{0};
    std::atomic<bool> unisten{false};  // the test has destroyed the window
    std::atomic<int> zatvaranja{0};
    std::atomic<bool> zaustavljen{false};  // the loop waits in the keyboard callback
    std::atomic<bool> pusti{false};        // ... until this is raised
    std::thread::id dretva_petlje;
};
Zapis *g = nullptr;

void prikaz()
{
    g->dretva_petlje = std::this_thread::get_id();
    prozor_t *p = g->p.load();
    glViewport(0, 0, static_cast<GLsizei>(p->sirina), static_cast<GLsizei>(p->visina));
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    prozor_osvjezi(p);
    g->okviri.fetch_add(1);
    if (g->unisten.load())
        g->okviri_nakon_unistenja.fetch_add(1);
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
// each asks for a frame twice) when another client destroys the window:
// the loop draws no further frame, reads the rest of the queue and ends
// through the close callback.
TEST(ProzorDogadaja, UnistenProzorSRedomCrtanjaViseSeNeCrta)
{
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
    harness::unisti_prozor(s.x, s.w);
    s.zapis.unisten = true;
    s.zapis.pusti = true;

    ASSERT_TRUE(s.zavrsi()) << "the loop hangs without its window";
    EXPECT_EQ(s.zapis.zatvaranja.load(), 1) << "the close callback ends the loop once";
    // The window was destroyed while the loop waited, so the loop knows of
    // it before its next frame. (A frame drawn into the window that is gone
    // also makes the driver work with a size the server never gave it,
    // which under AddressSanitizer shows as faults in its threads.)
    EXPECT_EQ(s.zapis.okviri_nakon_unistenja.load(), 0)
        << "frames drawn after the window was destroyed, with hundreds queued";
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
