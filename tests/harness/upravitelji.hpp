// Real window managers for the tests, each on a virtual X server of its
// own, with its home, configuration and cache in a temporary folder: what
// a user's desktop does with the programs' windows (closing, minimising,
// placing them) is checked against the window managers themselves.
#pragma once

#include <gmock/gmock.h>

#include "harness.hpp"

#include <X11/Xlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace harness {

// A property of the root window that lists windows (format 32), as a
// desktop reads the window manager's (_NET_CLIENT_LIST, say).
std::vector<Window> prozori_korijena(Display *x, const char *svojstvo);

// A rectangle on the screen, in root coordinates.
struct Pravokutnik {
    int x = 0, y = 0, sirina = 0, visina = 0;
    bool operator==(const Pravokutnik &) const = default;
    bool sijece(const Pravokutnik &o) const
    {
        return x < o.x + o.sirina && o.x < x + sirina && y < o.y + o.visina && o.y < y + visina;
    }
};
void PrintTo(const Pravokutnik &p, std::ostream *os);

// The window manager's frame of a client window: the client's ancestor
// that is a child of the root window, with its border.
Pravokutnik okvir(Display *x, Window klijent);

// The first work area of _NET_WORKAREA: the screen less the panels and
// bars the window manager keeps clear. Empty if the manager sets none.
std::optional<Pravokutnik> radna_povrsina(Display *x);

class PraviUpravitelj {
public:
    enum class Vrsta {
        openbox,       // openbox, with `pravila` as its per-application rules
        fluxbox_gore,  // fluxbox with its toolbar at the top of the screen
        icewm_gore,    // icewm with its taskbar at the top of the screen
    };
    // `zaslon` is the virtual screen's size, such as "1920x1200".
    explicit PraviUpravitelj(Vrsta vrsta, const std::string &pravila = "",
                             const std::string &zaslon = "1280x1024");
    const std::string &server() const { return server_.ime(); }
    Display *x() const { return x_->d(); }
    // The manager is up: it has taken over the screen and laid out what it
    // keeps clear (its bars), so that a program started now is managed as
    // in a running session.
    testing::AssertionResult cekaj_pocetak();
    // The client window titled `naslov` among the windows the manager
    // manages (_NET_CLIENT_LIST), which `iskljuceni` do not list; 0 if it
    // does not come, or the program ends first.
    Window upravljani(const std::string &naslov, Proces &program,
                      const std::vector<Window> &iskljuceni = {});
    std::string sto_kaze() { return upravitelj_->standardna_greska(); }
    // Asks the manager, as a taskbar or pager does on the user's behalf
    // (source 2), to close the window, or to activate it (which restores a
    // minimised one).
    void zatvori(Window w);
    void aktiviraj(Window w);

private:
    std::filesystem::path pokrenut() const { return mapa_.put / "pokrenut"; }
    Vrsta vrsta_;
    VirtualniServer server_;
    const PrivremenaMapa mapa_;
    std::optional<Proces> upravitelj_;
    std::optional<Veza> x_;
};

}  // namespace harness
