// The cuboid viewer, run for real and driven by keys.
#include <gtest/gtest.h>

#include "cinjenice.hpp"
#include "gornja_ploha.hpp"
#include "harness.hpp"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using harness::dugi_rok;
using harness::pokriveno;
using namespace gornja_ploha;

namespace {

// ------------------------------------------------ the box turned by 'r'
//
// Where the box lands when turned by `kut` degrees about (0, 1, 1), counter-
// clockwise seen from that direction (Rodrigues' formula), under the
// identity projection: x and y from -1 to 1 across the window.
struct Tocka {
    double x, y;
};

Tocka okrenuto(std::array<double, 3> v, double kut, int sirina, int visina)
{
    const auto &os = cinjenice::os_kvadra;
    const double duljina = std::hypot(os[0], os[1], os[2]);
    const double k[3] = {os[0] / duljina, os[1] / duljina, os[2] / duljina};
    const double c = std::cos(kut * M_PI / 180), sn = std::sin(kut * M_PI / 180);
    const double kv = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
    const double kxv[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2],
                           k[0] * v[1] - k[1] * v[0]};
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = v[i] * c + kxv[i] * sn + k[i] * kv * (1 - c);
    return {(r[0] + 1) / 2 * sirina, (r[1] + 1) / 2 * visina};  // from the lower left
}

// The outline of the turned box: the convex hull of its eight corners,
// counter-clockwise.
std::vector<Tocka> obris(double kut, int sirina, int visina)
{
    std::vector<Tocka> t;
    for (double x : {0.0, 0.5})
        for (double y : {0.0, 0.5})
            for (double z : {0.0, 0.5})
                t.push_back(okrenuto({x, y, z}, kut, sirina, visina));
    std::sort(t.begin(), t.end(),
              [](Tocka a, Tocka b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto skrece = [](Tocka o, Tocka a, Tocka b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Tocka> h;
    for (int prolaz = 0; prolaz < 2; ++prolaz) {
        const std::size_t pocetak = h.size();
        for (const Tocka &p : t) {
            while (h.size() >= pocetak + 2 && skrece(h[h.size() - 2], h.back(), p) <= 0)
                h.pop_back();
            h.push_back(p);
        }
        h.pop_back();
        std::reverse(t.begin(), t.end());
    }
    return h;
}

// Signed distance from the outline: positive inside.
double unutra(const std::vector<Tocka> &h, Tocka p)
{
    double d = 1e9;
    for (std::size_t i = 0; i < h.size(); ++i) {
        const Tocka a = h[i], b = h[(i + 1) % h.size()];
        const double ex = b.x - a.x, ey = b.y - a.y;
        d = std::min(d, (ex * (p.y - a.y) - ey * (p.x - a.x)) / std::hypot(ex, ey));
    }
    return d;
}

class Program : public testing::Test {
protected:
    void SetUp() override
    {
        w = harness::nadji_prozor(x, cinjenice::naslov_kvadra);
        ASSERT_NE(w, 0u) << "no window titled " << cinjenice::naslov_kvadra;
        harness::fokusiraj(x, w);
    }

    harness::Slika slika() { return harness::snimi(x, w); }

    // Waits until the picture differs from `staro` (a redraw has landed).
    harness::Slika cekaj_promjenu(const harness::Slika &staro)
    {
        harness::Slika novo = slika();
        harness::cekaj_dok(
            [&] {
                novo = slika();
                return !(novo == staro);
            },
            dugi_rok);
        return novo;
    }

    // Paints a green square over the window from the test's own connection
    // (where the picture is black): it stays until the program draws again.
    void oznaci()
    {
        GC gc = XCreateGC(x, w, 0, nullptr);
        XSetForeground(x, gc, 0x00ff00);
        XFillRectangle(x, w, gc, 10, 10, 20, 20);
        XFreeGC(x, gc);
        XSync(x, False);
    }
    bool oznaka_stoji() { return slika().u(20, 20) == 0x00ff00u; }

    bool zavrsi()
    {
        harness::fokusiraj(x, w);
        harness::pritisni(x, XK_q);
        return program.cekaj_kraj(dugi_rok) && program.izasao_s(0);
    }

    harness::Proces program{PRIKAZ_KVADRA};
    harness::Veza x;
    Window w = 0;
};

TEST_F(Program, PrvaSlikaBezTipkeIBezUpraviteljaProzora)
{
    harness::Slika s = slika();
    ASSERT_TRUE(harness::cekaj_dok([&] { return pokriveno(s = slika()) > 1000; }, dugi_rok))
        << "the window stays black";
    provjeri_gornju_plohu(s);
    harness::spremi_ako_neuspjeh(s, "prva");
    EXPECT_TRUE(zavrsi());
    EXPECT_EQ(program.standardna_greska(), "");
}

TEST_F(Program, RIOkrecuNaprijedINatrag)
{
    harness::Slika prva = slika();
    ASSERT_TRUE(harness::cekaj_dok([&] { return pokriveno(prva = slika()) > 1000; }, dugi_rok));

    harness::pritisni(x, XK_r);
    const harness::Slika okrenuta = cekaj_promjenu(prva);
    EXPECT_NE(okrenuta, prva) << "'r' redraws at once";
    EXPECT_GT(pokriveno(okrenuta), pokriveno(prva)) << "turned, a side face shows too";

    harness::pritisni(x, XK_r, true);  // 'R'
    const harness::Slika natrag = cekaj_promjenu(okrenuta);
    EXPECT_EQ(natrag, prva) << "'r' then 'R' gives the first picture again";
    harness::spremi_ako_neuspjeh(okrenuta, "okrenuta");

    // A full turn in 36 steps of 10 degrees.
    for (int i = 0; i < 36; ++i)
        harness::pritisni(x, XK_r);
    // The 36 redraws take their time (much more under the sanitizers): wait
    // until the picture comes back to the first one, or the deadline passes.
    harness::Slika puni_krug;
    int razlicitih = 0;
    harness::cekaj_dok(
        [&] {
            puni_krug = slika();
            razlicitih = 0;
            for (std::size_t i = 0; i < prva.pikseli.size(); ++i)
                razlicitih +=
                    !blizu(puni_krug.pikseli[i],
                           {harness::crvena(prva.pikseli[i]), harness::zelena(prva.pikseli[i]),
                            harness::plava(prva.pikseli[i])},
                           4);
            return razlicitih <= 150;
        },
        dugi_rok);
    EXPECT_LE(razlicitih, 150) << "360 degrees: the first picture, up to edge pixels";
    provjeri_gornju_plohu(puni_krug);
    harness::spremi_ako_neuspjeh(puni_krug, "puni_krug");
    EXPECT_TRUE(zavrsi());
}

// The picture of the box turned by `kut`: it covers the outline computed
// for `kut` and not the one for -`kut` (a few pixels off each edge, where
// edges are blended), and the top face's corners show their colours a few
// pixels in from where they land.
void provjeri_okret(const harness::Slika &s, double kut)
{
    const auto ovaj = obris(kut, s.sirina, s.visina), drugi = obris(-kut, s.sirina, s.visina);
    int samo_ovaj = 0, samo_drugi = 0, krivih_ovaj = 0, krivih_drugi = 0;
    for (int y = 0; y < s.visina; ++y)
        for (int x = 0; x < s.sirina; ++x) {
            const Tocka p{x + 0.5, y + 0.5};
            const double u_ovom = unutra(ovaj, p), u_drugom = unutra(drugi, p);
            if (u_ovom > 2 && u_drugom < -2) {
                ++samo_ovaj;
                krivih_ovaj += s.gl(x, y) == 0;
            } else if (u_ovom < -2 && u_drugom > 2) {
                ++samo_drugi;
                krivih_drugi += s.gl(x, y) != 0;
            }
        }
    EXPECT_GT(samo_ovaj, 500);
    EXPECT_GT(samo_drugi, 500);
    EXPECT_EQ(krivih_ovaj, 0) << "black pixels of the box turned by " << kut;
    EXPECT_EQ(krivih_drugi, 0) << "covered pixels only the box turned by " << -kut << " has";

    const std::pair<std::array<double, 3>, Boja> vrhovi[] = {{{0, 0, 0.5}, plava},
                                                             {{0.5, 0, 0.5}, crvena},
                                                             {{0.5, 0.5, 0.5}, bijela},
                                                             {{0, 0.5, 0.5}, plava}};
    const Tocka sredina = okrenuto({0.25, 0.25, 0.5}, kut, s.sirina, s.visina);
    for (const auto &[vrh, boja] : vrhovi) {
        const Tocka v = okrenuto(vrh, kut, s.sirina, s.visina);
        const double d = std::hypot(sredina.x - v.x, sredina.y - v.y);
        const int x = static_cast<int>(v.x + (sredina.x - v.x) * 4 / d);
        const int y = static_cast<int>(v.y + (sredina.y - v.y) * 4 / d);
        EXPECT_TRUE(blizu(s.gl(x, y), boja, 30)) << "corner (" << vrh[0] << ", " << vrh[1] << ", "
                                                 << vrh[2] << ") at " << x << ", " << y;
    }
}

// True when the picture is the box's outline turned by `kut`: covered more
// than 2 pixels inside it, black more than 2 pixels outside.
bool u_obrisu(const harness::Slika &s, double kut)
{
    const auto h = obris(kut, s.sirina, s.visina);
    for (int y = 0; y < s.visina; ++y)
        for (int x = 0; x < s.sirina; ++x) {
            const double d = unutra(h, {x + 0.5, y + 0.5});
            if ((d > 2 && s.gl(x, y) == 0) || (d < -2 && s.gl(x, y) != 0))
                return false;
        }
    return true;
}

// The box's six faces as the viewer's box is built: four corners each, in
// drawing order, the 24 corners coloured red, white and blue in turn.
using Vrh = std::array<double, 3>;
constexpr std::array<std::array<Vrh, 4>, 6> plohe{{
    {{{0.5, 0, 0}, {0.5, 0.5, 0}, {0.5, 0.5, 0.5}, {0.5, 0, 0.5}}},  // x = 0.5
    {{{0.5, 0.5, 0}, {0, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0.5, 0.5}}},  // y = 0.5
    {{{0, 0, 0}, {0, 0, 0.5}, {0, 0.5, 0.5}, {0, 0.5, 0}}},          // x = 0
    {{{0, 0, 0}, {0.5, 0, 0}, {0.5, 0, 0.5}, {0, 0, 0.5}}},          // y = 0
    {{{0, 0, 0}, {0, 0.5, 0}, {0.5, 0.5, 0}, {0.5, 0, 0}}},          // z = 0
    {{{0, 0, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0.5}, {0, 0.5, 0.5}}},  // z = 0.5
}};
Boja boja_vrha(int redni) { return redni % 3 == 0 ? crvena : redni % 3 == 1 ? bijela : plava; }

// Turned far enough, the box shows three faces, and the three behind them
// lie under them on screen. Only the faces that face the viewer are drawn:
// the centre of each shows its own colours, the mean of the two corners of
// the diagonal along which the quad is split into triangles, not those of a
// face behind it drawn over it.
TEST_F(Program, VideSeSamoPrednjaStranaKvadra)
{
    ASSERT_TRUE(harness::cekaj_dok([&] { return pokriveno(slika()) > 1000; }, dugi_rok));
    constexpr int pritisaka = 12;
    for (int i = 0; i < pritisaka; ++i)
        harness::pritisni(x, XK_r);
    harness::Slika s;
    ASSERT_TRUE(
        harness::cekaj_dok([&] { return u_obrisu(s = slika(), 10.0 * pritisaka); }, dugi_rok))
        << "the picture never shows the box turned by " << 10 * pritisaka << " degrees";
    int prednjih = 0;
    for (std::size_t f = 0; f < plohe.size(); ++f) {
        std::array<Tocka, 4> t;
        for (std::size_t k = 0; k < 4; ++k)
            t[k] = okrenuto(plohe[f][k], 10.0 * pritisaka, s.sirina, s.visina);
        double povrsina = 0;  // signed, in pixels: positive when it faces the viewer
        for (std::size_t k = 0; k < 4; ++k)
            povrsina += t[k].x * t[(k + 1) % 4].y - t[(k + 1) % 4].x * t[k].y;
        if (povrsina / 2 < 2000)
            continue;
        ++prednjih;
        // The GL driver splits the quad along either diagonal; the centre
        // lies on both, and shows the mean of that diagonal's two corners.
        const auto sredina = [&](int k1, int k2) {
            const Boja a = boja_vrha(static_cast<int>(4 * f) + k1),
                       c = boja_vrha(static_cast<int>(4 * f) + k2);
            return Boja{(a.r + c.r) / 2, (a.g + c.g) / 2, (a.b + c.b) / 2};
        };
        const double sx = (t[0].x + t[1].x + t[2].x + t[3].x) / 4;
        const double sy = (t[0].y + t[1].y + t[2].y + t[3].y) / 4;
        const std::uint32_t p = s.gl(static_cast<int>(sx), static_cast<int>(sy));
        EXPECT_TRUE(blizu(p, sredina(0, 2), 20) || blizu(p, sredina(1, 3), 20))
            << "centre of face " << f << " at " << sx << ", " << sy;
    }
    EXPECT_EQ(prednjih, 3) << "faces turned towards the viewer";
    harness::spremi_ako_neuspjeh(s, "120");
    EXPECT_TRUE(zavrsi());
}

// Each exposure redraws the picture: a window that another client has
// painted over gets its picture back when the server exposes it.
TEST_F(Program, IzlaganjeVracaSliku)
{
    harness::Slika prva;
    ASSERT_TRUE(harness::cekaj_dok([&] { return u_obrisu(prva = slika(), 0); }, dugi_rok));
    oznaci();
    ASSERT_TRUE(oznaka_stoji());
    XClearArea(x, w, 0, 0, 0, 0, True);  // the window's background is None: only an exposure
    XSync(x, False);
    EXPECT_TRUE(harness::cekaj_dok([&] { return slika() == prva; }, dugi_rok))
        << "the exposed window keeps what was painted over it";
    EXPECT_TRUE(zavrsi());
}

// 'r' turns the box +10 degrees about (0, 1, 1), 'R' -10.
// Hidden (unmapped, as minimising does) in the middle of a burst of keys:
// the keys still turn the box, the window shows it turned once it is shown
// again, and 'q' then ends the program. Hiding is not the window's end.
TEST_F(Program, SkrivenUsredTipkiCrtaKadSeOpetPokaze)
{
    ASSERT_TRUE(harness::cekaj_dok([&] { return u_obrisu(slika(), 0); }, dugi_rok));
    constexpr int pritisaka = 12;
    const KeyCode r = XKeysymToKeycode(x, XK_r);
    for (int i = 0; i < pritisaka; ++i) {
        XTestFakeKeyEvent(x, r, True, CurrentTime);
        XTestFakeKeyEvent(x, r, False, CurrentTime);
    }
    XUnmapWindow(x, w);
    XSync(x, False);
    XMapWindow(x, w);
    XSync(x, False);
    ASSERT_TRUE(harness::cekaj_dok(
        [&] {
            XWindowAttributes a{};
            return XGetWindowAttributes(x, w, &a) != 0 && a.map_state == IsViewable;
        },
        dugi_rok));
    harness::Slika s;
    EXPECT_TRUE(harness::cekaj_dok(
        [&] {
            return u_obrisu(s = slika(),
                            cinjenice::smjer_kvadra * cinjenice::korak_kvadra * pritisaka);
        },
        dugi_rok))
        << "the box turned by the keys, shown again";
    harness::spremi_ako_neuspjeh(s, "ponovno_pokazan");
    EXPECT_TRUE(zavrsi()) << "'q' after the window was shown again";
}

TEST_F(Program, SmjerOkretaRIR)
{
    harness::Slika prva = slika();
    ASSERT_TRUE(harness::cekaj_dok([&] { return pokriveno(prva = slika()) > 1000; }, dugi_rok));
    harness::pritisni(x, XK_r);
    const harness::Slika plus = cekaj_promjenu(prva);
    harness::pritisni(x, XK_r, true);
    const harness::Slika nula = cekaj_promjenu(plus);
    harness::pritisni(x, XK_r, true);
    const harness::Slika minus = cekaj_promjenu(nula);
    {
        SCOPED_TRACE("after 'r'");
        provjeri_okret(plus, cinjenice::smjer_kvadra * cinjenice::korak_kvadra);
    }
    {
        SCOPED_TRACE("after 'r', 'R', 'R'");
        provjeri_okret(minus, -cinjenice::smjer_kvadra * cinjenice::korak_kvadra);
    }
    harness::spremi_ako_neuspjeh(plus, "plus10");
    harness::spremi_ako_neuspjeh(minus, "minus10");
    EXPECT_TRUE(zavrsi());
}

// Keys other than 'r', 'R' and 'q' ('Q' among them, and keys without text)
// neither turn the box nor redraw it, and 'q' quits without a redraw.
TEST_F(Program, DrugeTipkeNitiMijenjajuNitiCrtaju)
{
    harness::Slika prva = slika();
    ASSERT_TRUE(harness::cekaj_dok([&] { return pokriveno(prva = slika()) > 1000; }, dugi_rok));
    auto druge_tipke = [&] {
        harness::pritisni(x, XK_q, true);  // 'Q'
        for (KeySym k : {XK_x, XK_1, XK_space, XK_Left, XK_F1, XK_Shift_L})
            harness::pritisni(x, k);
    };

    // The angle: after the keys, 'r' shows the box turned by 10 degrees
    // from the start, and the program is still there to show it.
    druge_tipke();
    harness::pritisni(x, XK_r);
    harness::Slika okrenuta;
    harness::cekaj_dok([&] { return u_obrisu(okrenuta = slika(), 10); }, dugi_rok);
    {
        SCOPED_TRACE("other keys, then 'r'");
        provjeri_okret(okrenuta, 10);
    }
    harness::spremi_ako_neuspjeh(okrenuta, "okrenuta");

    // The drawing: the server reports every drawing into the window to the
    // watcher, in order; the keys and then 'q' must bring none.
    harness::CuvarCrtanja cuvar(x, w);
    druge_tipke();
    harness::fokusiraj(x, w);
    harness::pritisni(x, XK_q);
    ASSERT_TRUE(program.cekaj_kraj(dugi_rok));
    EXPECT_TRUE(program.izasao_s(0));
    EXPECT_FALSE(cuvar.crtano()) << "a redraw after a key that does not turn the box";
}

// Without XKB (XKB_DISABLE, or a server without the extension) Xlib keeps
// its own copy of the keyboard mapping, which the viewer refreshes on each
// mapping change: a key given the symbol r afterwards turns the box.
TEST(ProgramBezXkba, PromjenaRasporedaTipkovniceStizeDoProgramaBezXkba)
{
    harness::Proces program(PRIKAZ_KVADRA, {}, {"XKB_DISABLE=1"});
    harness::Veza x;
    const Window w = harness::nadji_prozor(x, cinjenice::naslov_kvadra);
    ASSERT_NE(w, 0u);
    harness::fokusiraj(x, w);
    ASSERT_TRUE(harness::cekaj_dok([&] { return u_obrisu(harness::snimi(x, w), 0); }, dugi_rok));
    // A first key, so that Xlib has read the mapping before it changes.
    harness::pritisni(x, XK_r);
    ASSERT_TRUE(harness::cekaj_dok([&] { return u_obrisu(harness::snimi(x, w), 10); }, dugi_rok));

    // The X key becomes an r key, and is put back however the test ends.
    const KeyCode kod = XKeysymToKeycode(x, XK_x);
    int po_kodu = 0;
    KeySym *stari = XGetKeyboardMapping(x, kod, 1, &po_kodu);
    ASSERT_NE(stari, nullptr);
    std::vector<KeySym> novi(static_cast<std::size_t>(po_kodu), NoSymbol);
    novi[0] = XK_r;
    struct Vrati {
        Display *d;
        KeyCode kod;
        KeySym *stari;
        int po_kodu;
        ~Vrati()
        {
            XChangeKeyboardMapping(d, kod, po_kodu, stari, 1);
            XSync(d, False);
            XFree(stari);
        }
    } vrati{x, kod, stari, po_kodu};
    XChangeKeyboardMapping(x, kod, po_kodu, novi.data(), 1);
    XSync(x, False);

    XTestFakeKeyEvent(x, kod, True, CurrentTime);
    XTestFakeKeyEvent(x, kod, False, CurrentTime);
    XSync(x, False);
    harness::Slika s;
    EXPECT_TRUE(
        harness::cekaj_dok([&] { return u_obrisu(s = harness::snimi(x, w), 20); }, dugi_rok))
        << "the remapped key did not turn the box";
    harness::spremi_ako_neuspjeh(s, "preslikana");
    harness::pritisni(x, XK_q);
    ASSERT_TRUE(program.cekaj_kraj(dugi_rok));
    EXPECT_TRUE(program.izasao_s(0));
}

TEST_F(Program, PromjenaVelicineRastezeSliku)
{
    ASSERT_TRUE(harness::cekaj_dok([&] { return pokriveno(slika()) > 1000; }, dugi_rok));
    XResizeWindow(x, w, 800, 400);
    XSync(x, False);
    harness::Slika s = slika();
    ASSERT_TRUE(harness::cekaj_dok(
        [&] {
            s = slika();
            return s.sirina == 800 && blizu(s.gl(400 + 3, 200 + 3), plava);
        },
        dugi_rok));
    provjeri_gornju_plohu(s);
    harness::spremi_ako_neuspjeh(s, "800x400");
    EXPECT_TRUE(zavrsi());
}

TEST_F(Program, BezDogadajaNeTrosiProcesor)
{
    ASSERT_TRUE(harness::cekaj_dok([&] { return pokriveno(slika()) > 1000; }, dugi_rok));
    // CPU time over a stretch of wall time: an idle program uses none of it
    // on any machine, a polling one uses what the machine gives it.
    const long prije = harness::cpu_vrijeme(program.pid());
    std::this_thread::sleep_for(3s);
    const long poslije = harness::cpu_vrijeme(program.pid());
    std::printf("CPU time over 3 idle seconds: %ld ticks\n", poslije - prije);
    // A loop that polled instead of blocking would use the whole 3 s (300
    // ticks at 100 a second). The bound leaves room for what the sanitizer
    // runtimes' own background threads use while the program waits.
    EXPECT_LE(poslije - prije, 15) << "clock ticks of CPU time while idle";
    EXPECT_TRUE(zavrsi());
}

}  // namespace
