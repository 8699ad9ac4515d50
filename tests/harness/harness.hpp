// Test harness for real X11 tests: a private virtual X server, child
// processes, windows found by title, key presses through XTEST, window
// pixels, PNG files and bounded waits.
#pragma once

// gmock before Xlib: Xlib's macros (None, Bool, ...) clash with its names.
#include <gmock/gmock.h>

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace harness {

using namespace std::chrono_literals;

// A private Xvfb, started on a display number that it picks itself
// (-displayfd), stopped and reaped by the destructor. The server is also
// told to die with the thread that started it, so a crashed test leaves no
// server behind.
class VirtualniServer {
public:
    explicit VirtualniServer(const std::vector<std::string> &dodatni_argumenti = {});
    ~VirtualniServer();
    VirtualniServer(const VirtualniServer &) = delete;
    VirtualniServer &operator=(const VirtualniServer &) = delete;

    const std::string &ime() const { return ime_; }  // ":N"
    pid_t pid() const { return pid_; }
    void zaustavi();  // SIGTERM, then SIGKILL if it lingers; idempotent

private:
    pid_t pid_ = -1;
    std::string ime_;
};

// A child process with its standard error captured. The destructor kills
// and reaps it if it is still running.
class Proces {
public:
    // `okolina` entries "NAME=value" are added to (or replace in) the
    // inherited environment; "NAME=" with no value removes NAME.
    Proces(const std::string &program, const std::vector<std::string> &argumenti = {},
           const std::vector<std::string> &okolina = {});
    ~Proces();
    Proces(const Proces &) = delete;
    Proces &operator=(const Proces &) = delete;

    pid_t pid() const { return pid_; }
    // Waits up to `rok` for the process to end. True if it ended; its raw
    // wait status is then in status().
    bool cekaj_kraj(std::chrono::milliseconds rok);
    bool zavrsio() const { return zavrsio_; }
    int status() const { return status_; }
    bool izasao_s(int kod) const;  // ended normally with exit code `kod`
    std::string standardna_greska();  // all that it wrote to stderr so far
    void ubij();  // SIGKILL and reap

private:
    void procitaj_gresku();
    pid_t pid_ = -1;
    int greska_fd_ = -1;
    std::string greska_;
    bool zavrsio_ = false;
    int status_ = 0;
};

// Polls `uvjet` every few milliseconds until it holds or `rok` passes.
bool cekaj_dok(const std::function<bool()> &uvjet, std::chrono::milliseconds rok);

// A connection of the test's own to the X server (DISPLAY, or `ime`).
class Veza {
public:
    explicit Veza(const char *ime = nullptr);
    ~Veza();
    Veza(const Veza &) = delete;
    Veza &operator=(const Veza &) = delete;
    Display *d() const { return d_; }
    operator Display *() const { return d_; }

private:
    Display *d_;
};

// The top-level window titled `naslov`, or 0 if none shows up within `rok`.
Window nadji_prozor(Display *d, const std::string &naslov, std::chrono::milliseconds rok = 5000ms);
// The size of a window as the server has it.
void velicina(Display *d, Window w, int &sirina, int &visina);
// Gives `w` the input focus and moves the pointer into it.
void fokusiraj(Display *d, Window w);
// Presses and releases the key of `simbol` through XTEST, with Shift held
// down around it if `shift`.
void pritisni(Display *d, KeySym simbol, bool shift = false);

// An RGB picture, row 0 at the top, each pixel 0xRRGGBB.
struct Slika {
    int sirina = 0;
    int visina = 0;
    std::vector<std::uint32_t> pikseli;
    std::uint32_t u(int x, int y) const { return pikseli[static_cast<std::size_t>(y * sirina + x)]; }
    // The pixel at (x, y) counted from the lower left corner, as GL counts.
    std::uint32_t gl(int x, int y) const { return u(x, visina - 1 - y); }
    bool operator==(const Slika &) const = default;
};

inline int crvena(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xff); }
inline int zelena(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xff); }
inline int plava(std::uint32_t p) { return static_cast<int>(p & 0xff); }

// The window's current pixels (XGetImage).
Slika snimi(Display *d, Window w);
// Writes the picture as a PNG file.
void spremi_png(const Slika &slika, const std::string &putanja);
// Saves the picture under <build>/neuspjeli-testovi/<ime>.png if the running
// test has failed, so the failure can be looked at.
void spremi_ako_neuspjeh(const Slika &slika, const std::string &ime);

// The display name of the binary's own virtual server (set by the harness's
// main before the tests run).
const std::string &ime_servera();
void postavi_ime_servera(const std::string &ime);

}  // namespace harness

namespace harness {
// Matches the report of a failed fatal check: the source file, then the
// function's signature and the condition in the C library's format.
inline testing::Matcher<const std::string &> fatalna_poruka(const std::string &datoteka,
                                                            const std::string &potpis,
                                                            const std::string &uvjet)
{
    return testing::AllOf(testing::HasSubstr(" " + datoteka + ":"),
                          testing::HasSubstr(": " + potpis + ": Assertion `" + uvjet + "' failed."));
}
}  // namespace harness

namespace harness {
// CPU time (user + system) that process `pid` has used so far, in clock ticks.
long cpu_vrijeme(pid_t pid);
}  // namespace harness

namespace harness {
// Sends the window's owner a WM_DELETE_WINDOW request, as a window manager
// does when its close button is pressed.
void posalji_zatvaranje(Display *d, Window w);
// Destroys a window of another client, as xkill-like tools and session
// managers do.
void unisti_prozor(Display *d, Window w);
}  // namespace harness

namespace harness {
// True if the window's picture changes within `razmak`: the program is
// still drawing.
bool crta_dalje(Display *d, Window w, std::chrono::milliseconds razmak = 200ms);
}  // namespace harness
