// Both programs under a headless Wayland compositor, through Xwayland, as a
// Wayland desktop runs them. A binary of its own, whose case ctest runs
// alone: the compositor picks its X display number as the virtual X servers
// of other cases do, by lock files in /tmp, and where a stale one is left
// the two can take the same number at once.
#include "regex.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.hpp"
#include "slike_programa.hpp"
#include "upravitelji.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using slike_programa::slucajevi_pokretanja;
using slike_programa::SlucajPokretanja;

namespace {

// A runtime folder (XDG_RUNTIME_DIR) of the case's own, short enough for
// the compositor's socket: a socket's path has at most 107 bytes, and the
// case's temporary folder may lie deep down a long TMPDIR, in which case a
// folder of its own under /tmp is made instead. Removed with what is in it.
class MapaIzvodenja {
public:
    MapaIzvodenja()
    {
        if ((mapa_.put / "wayland-vj.lock").string().size() < 100) {
            put_ = mapa_.put;
        } else {
            std::string predlozak = "/tmp/vjw-XXXXXX";
            if (mkdtemp(predlozak.data()) == nullptr)
                throw std::runtime_error("mkdtemp failed for the runtime folder");
            put_ = predlozak;
            vlastita_ = true;
        }
        fs::permissions(put_, fs::perms::owner_all);  // as XDG_RUNTIME_DIR must be
    }
    ~MapaIzvodenja()
    {
        std::error_code greska;
        if (vlastita_)
            fs::remove_all(put_, greska);
    }
    MapaIzvodenja(const MapaIzvodenja &) = delete;
    MapaIzvodenja &operator=(const MapaIzvodenja &) = delete;
    const fs::path &put() const { return put_; }

private:
    harness::PrivremenaMapa mapa_;
    fs::path put_;
    bool vlastita_ = false;
};

// A headless Wayland compositor (weston) with Xwayland, as a Wayland
// desktop runs X programs: its X display is the one weston's log names once
// it listens. Stopped with its Xwayland when the case ends: asked first
// (SIGTERM), so that it stops Xwayland, which removes its lock file and
// socket, and killed only if it does not end.
class Kompozitor {
public:
    Kompozitor()
    {
        const fs::path zapis = mapa_.put() / "weston.log";
        weston_ = std::make_unique<harness::Proces>(
            "/bin/sh",
            std::vector<std::string>{"-c",
                                     "exec weston --backend=headless-backend.so --xwayland "
                                     "--socket=wayland-vj --width=1280 --height=1024 --idle-time=0 "
                                     "--no-config --log=\"$1\"",
                                     "sh", zapis.string()},
            std::vector<std::string>{"XDG_RUNTIME_DIR=" + mapa_.put().string(),
                                     "WAYLAND_DISPLAY=", "DISPLAY="});
        static const std::regex slusa("xserver listening on display (:[0-9]+)");
        harness::cekaj_dok(
            [&] {
                std::smatch m;
                const std::string log = harness::procitaj(zapis);
                if (std::regex_search(log, m, slusa))
                    ime_ = m[1].str();
                return !ime_.empty() || weston_->cekaj_kraj(0ms);
            },
            harness::dugi_rok);
        zapis_ = zapis;
        // Xwayland starts at the first connection, and the compositor's
        // window manager takes over its windows a moment later: a program
        // that mapped its window before then would not be framed. So the
        // programs come only once the manager has said it is there.
        if (!ime_.empty()) {
            const harness::Veza x(ime_.c_str());
            harness::cekaj_dok(
                [&] { return !harness::prozori_korijena(x, "_NET_SUPPORTING_WM_CHECK").empty(); },
                harness::dugi_rok);
        }
    }
    ~Kompozitor()
    {
        if (!weston_->cekaj_kraj(0ms)) {
            kill(weston_->pid(), SIGTERM);
            weston_->cekaj_kraj(harness::dugi_rok);
        }
    }
    Kompozitor(const Kompozitor &) = delete;
    Kompozitor &operator=(const Kompozitor &) = delete;
    const std::string &ime() const { return ime_; }
    std::string zapis() const { return harness::procitaj(zapis_); }

private:
    MapaIzvodenja mapa_;
    std::unique_ptr<harness::Proces> weston_;
    std::string ime_;
    fs::path zapis_;
};

// A key as the window's owner receives it, sent to the window itself:
// weston's headless backend has no seat, so neither it nor XTEST can give
// an X window the keyboard.
void posalji_tipku(Display *d, Window w, KeySym simbol, bool shift = false)
{
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.display = d;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(d);
    e.xkey.subwindow = None;
    e.xkey.time = CurrentTime;
    e.xkey.same_screen = True;
    e.xkey.keycode = XKeysymToKeycode(d, simbol);
    e.xkey.state = shift ? ShiftMask : 0;
    XSendEvent(d, w, True, KeyPressMask, &e);
    XFlush(d);
}

// Both programs under the compositor, through Xwayland: the window is shown
// in a frame of the compositor's window manager, its picture is the
// program's, r and R turn the cube, and q, or the compositor's close (its
// window manager's WM_DELETE_WINDOW, as on a click of the close button),
// ends each with 0 and nothing on standard error.
TEST(PodWaylandom, ProzorSlikaTipkeIZatvaranje)
{
    if (std::system("command -v weston >/dev/null && command -v Xwayland >/dev/null") != 0)
        GTEST_SKIP() << "weston or Xwayland is not installed (Debian: weston, xwayland)";
    const Kompozitor kompozitor;
    ASSERT_NE(kompozitor.ime(), "") << "weston did not start its X display\n" << kompozitor.zapis();
    for (const SlucajPokretanja &c : slucajevi_pokretanja)
        for (const bool tipkom : {true, false}) {
            SCOPED_TRACE(std::string(c.program) + (tipkom ? ", ended by q" : ", closed"));
            const bool kvadar = std::string(c.program) == "prikaz_kvadra";
            harness::Proces program(std::string(GRADNJA) + "/" + c.program, {},
                                    {"DISPLAY=" + kompozitor.ime(), "WAYLAND_DISPLAY="});
            const harness::Veza x(kompozitor.ime().c_str());
            const Window w = harness::nadji_prozor(x, kvadar ? "Kvadar" : "Vjetromjer");
            ASSERT_NE(w, 0u) << program.standardna_greska();
            Window korijen = 0, roditelj = 0, *djeca = nullptr;
            unsigned int broj = 0;
            ASSERT_NE(XQueryTree(x, w, &korijen, &roditelj, &djeca, &broj), 0);
            if (djeca != nullptr)
                XFree(djeca);
            EXPECT_NE(roditelj, korijen) << "framed by the compositor's window manager";
            ASSERT_TRUE(harness::cekaj_prvu_sliku(x, w));
            harness::Slika s;
            ASSERT_TRUE(harness::cekaj_dok(
                [&] {
                    s = harness::snimi(x, w);
                    return s.sirina == 600 && s.visina == 600 && harness::pokriveno(s) > 1000;
                },
                harness::dugi_rok));
            c.provjeri(s);
            harness::spremi_ako_neuspjeh(s, std::string(c.program) + "-wayland");
            if (kvadar && tipkom) {
                for (const bool shift : {false, true}) {
                    const harness::Slika prije = harness::snimi(x, w);
                    posalji_tipku(x, w, XK_r, shift);
                    EXPECT_TRUE(harness::cekaj_dok([&] { return !(harness::snimi(x, w) == prije); },
                                                   harness::dugi_rok))
                        << (shift ? "R" : "r") << " turns the cube";
                }
            }
            if (tipkom) {
                posalji_tipku(x, w, XK_q);
            } else {
                harness::posalji_zatvaranje(x, w);
                XFlush(x);
            }
            ASSERT_TRUE(program.cekaj_kraj(harness::dugi_rok)) << "it ends";
            EXPECT_TRUE(program.izasao_s(0)) << program.standardna_greska();
            EXPECT_EQ(program.standardna_greska(), "");
        }
}

}  // namespace
