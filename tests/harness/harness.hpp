// Test harness for real X11 tests: a private virtual X server, child
// processes, windows found by title, key presses through XTEST, window
// pixels, PNG files and bounded waits.
#pragma once

// gmock before Xlib: Xlib's macros (None, Bool, ...) clash with its names.
#include <gmock/gmock.h>

#include <sys/types.h>

#include "zaslon.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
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
    bool radi();      // false once the server has ended (it is then reaped)

private:
    pid_t pid_ = -1;
    std::string ime_;
};

// What becomes of a child's standard output and error.
enum class Izlazi {
    greska,           // stderr captured, stdout inherited
    greska_i_izlaz,   // both captured, together
    greska_zatvorena  // stderr closed and stdout on /dev/null, as a launcher may
};

// A child process with its standard error captured. The destructor kills
// and reaps it if it is still running.
class Proces {
public:
    // `okolina` entries "NAME=value" are added to (or replace in) the
    // inherited environment; "NAME=" with no value removes NAME. With
    // `korisnik` not -1 (root only), the process runs as that user id.
    Proces(const std::string &program, const std::vector<std::string> &argumenti = {},
           const std::vector<std::string> &okolina = {}, Izlazi izlazi = Izlazi::greska,
           int korisnik = -1);
    ~Proces();
    Proces(const Proces &) = delete;
    Proces &operator=(const Proces &) = delete;

    pid_t pid() const { return pid_; }
    // Waits up to `rok` for the process to end. True if it ended; its raw
    // wait status is then in status().
    bool cekaj_kraj(std::chrono::milliseconds rok);
    bool zavrsio() const { return zavrsio_; }
    int status() const { return status_; }
    bool izasao_s(int kod) const;     // ended normally with exit code `kod`
    std::string standardna_greska();  // all that it wrote to stderr so far
    void ubij();                      // SIGKILL and reap

private:
    void procitaj_gresku();
    pid_t pid_ = -1;
    int greska_fd_ = -1;
    std::string greska_;
    bool zavrsio_ = false;
    int status_ = 0;
};

// Saves the picture under <build>/neuspjeli-testovi/<ime>.png if the running
// test has failed, so the failure can be looked at.
void spremi_ako_neuspjeh(const Slika &slika, const std::string &ime);

// The display name of the binary's own virtual server (set by the harness's
// main before the tests run).
const std::string &ime_servera();
void postavi_ime_servera(const std::string &ime);

}  // namespace harness

namespace harness {
// Matches the report of a failed fatal check: the source file, relative to
// the project (as "./primitivi/..." in a Debian package build, whose own
// prefix map comes first), then the function's signature and the condition
// in the C library's format.
inline testing::Matcher<const std::string &>
fatalna_poruka(const std::string &datoteka, const std::string &potpis, const std::string &uvjet)
{
    return testing::AllOf(
        testing::AnyOf(testing::HasSubstr(" " + datoteka + ":"),
                       testing::HasSubstr(" ./" + datoteka + ":")),
        testing::HasSubstr(": " + potpis + ": Assertion `" + uvjet + "' failed."));
}
}  // namespace harness

namespace harness {
// A temporary directory, removed with everything in it.
struct PrivremenaMapa {
    std::filesystem::path put;
    PrivremenaMapa();
    ~PrivremenaMapa();
    PrivremenaMapa(const PrivremenaMapa &) = delete;
    PrivremenaMapa &operator=(const PrivremenaMapa &) = delete;
};
// The whole content of a file ("" if it cannot be read).
std::string procitaj(const std::filesystem::path &put);
}  // namespace harness

namespace harness {
// CPU time (user + system) that process `pid` has used so far, in clock ticks.
long cpu_vrijeme(pid_t pid);
// Waits for a process with much work queued to end. Its deadline counts
// its own work, not the time it waits for the processor on a busy machine:
// it gives up only once the process has used `cpu_rok` of processor time
// since the call without ending (a loop that spins), or has used none for
// `rok` (a process that is stuck).
bool cekaj_kraj_uz_rad(Proces &p, std::chrono::milliseconds cpu_rok,
                       std::chrono::milliseconds rok = dugi_rok);
// A memory figure of process `pid` from /proc/PID/status, in KiB (`polje`
// is its name with the colon, such as "VmRSS:"); -1 if it cannot be read.
long memorija_kib(pid_t pid, const std::string &polje);
}  // namespace harness

namespace harness {
// Sends a ClientMessage about window `w` of type `tip` (an atom's name),
// with the 32-bit data `podaci`: to `w`'s owner, or with `korijenu` to the
// root window for the window manager (SubstructureRedirect and
// SubstructureNotify). It is not flushed.
void posalji_poruku(Display *d, Window w, const char *tip, std::array<long, 3> podaci,
                    bool korijenu = false);
// Sends `w` a _NET_WM_PING with the timestamp `oznaka` and waits for the
// answer: the same message, back on the root window, which `d` must see
// (SubstructureNotify or SubstructureRedirect selected there). True if it
// comes before `uvjet_kraja` holds or `rok` passes.
bool pingaj(Display *d, Window w, long oznaka, const std::function<bool()> &uvjet_kraja,
            std::chrono::milliseconds rok = dugi_rok);
// Sends the window's owner a WM_DELETE_WINDOW request, as a window manager
// does when its close button is pressed.
void posalji_zatvaranje(Display *d, Window w);
// Destroys a window of another client, as xkill-like tools and session
// managers do.
void unisti_prozor(Display *d, Window w);
}  // namespace harness

namespace harness {
// True once the window's picture has changed from what it is now: the
// program is still drawing. False only if it stays the same until `rok`.
bool crta_dalje(Display *d, Window w, std::chrono::milliseconds rok = dugi_rok);
// Waits until the window shows something other than black: the program has
// drawn its first picture.
bool cekaj_prvu_sliku(Display *d, Window w, std::chrono::milliseconds rok = dugi_rok);
}  // namespace harness

namespace harness {
// Watches a window for drawing by any client (the DAMAGE extension): from
// its creation on, every drawing into the window is recorded by the server
// and reported to the watcher's own connection, in order with the drawing.
// What the owner draws after the watch has started is therefore known for
// certain once the owner has ended (or has done something later that the
// test can see), without waiting for a quiet moment.
class CuvarCrtanja {
public:
    CuvarCrtanja(Display *d, Window w);
    ~CuvarCrtanja();
    CuvarCrtanja(const CuvarCrtanja &) = delete;
    CuvarCrtanja &operator=(const CuvarCrtanja &) = delete;
    // True if anything has been drawn into the window since the watch began.
    bool crtano();

private:
    Display *d_;
    unsigned long steta_ = 0;
    int prvi_dogadaj_ = 0;
    bool crtano_ = false;
};
}  // namespace harness

namespace harness {
// A stand-in window manager on a server of the test's own. It takes
// SubstructureRedirect on the root window, so that a client's XMapWindow
// reaches it as a MapRequest instead of mapping the window: the moment at
// which a window manager reads what the window carries. It maps a window
// only when told to, and it pings windows as EWMH window managers do.
class ZamjenskiUpravitelj {
public:
    explicit ZamjenskiUpravitelj(const char *server);
    ~ZamjenskiUpravitelj() = default;
    ZamjenskiUpravitelj(const ZamjenskiUpravitelj &) = delete;
    ZamjenskiUpravitelj &operator=(const ZamjenskiUpravitelj &) = delete;

    Display *d() const { return veza_.d(); }
    // The window of the next MapRequest, or 0 if `uvjet_kraja` becomes
    // true (the program has ended, say) or `rok` passes first.
    Window cekaj_zahtjev_mapiranja(const std::function<bool()> &uvjet_kraja,
                                   std::chrono::milliseconds rok = dugi_rok);
    // Maps the window, as a window manager does on the MapRequest.
    void mapiraj(Window w);
    // Sends `w` a _NET_WM_PING with a timestamp of its own and waits for
    // the answer: the same message, back on the root window. True if it
    // comes before `uvjet_kraja` or `rok`; `trajanje` is then how long it
    // took.
    bool pingaj(Window w, const std::function<bool()> &uvjet_kraja,
                std::chrono::milliseconds &trajanje, std::chrono::milliseconds rok = dugi_rok);

private:
    Veza veza_;
    long sljedeci_ping_ = 1000;
};
}  // namespace harness
