/*
 * Gives the tests what they drive programs with: child processes, a virtual X server, figures from
 * /proc, and X requests sent from outside the program under test. Both the server and the programs
 * start through one fork and exec helper and are reaped by polling waitpid against a deadline, so
 * no wait blocks for good. Process and server objects own their child and kill or stop it when
 * destroyed. The X helpers use the caller's connection, and those that must see an effect on the
 * server or catch its errors call XSync before they go on.
 */
#include <gtest/gtest.h>

#include "harness.hpp"

#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace harness {

namespace {

using Sat = std::chrono::steady_clock;

std::string g_ime_servera;

// fork + exec with the given environment changes; the child dies with the
// thread that forked it. `greska_fd`, if not -1, becomes its stderr (and
// its stdout too, with Izlazi::greska_i_izlaz); with Izlazi::greska_zatvorena
// its stderr is closed and its stdout goes to /dev/null. `zatvori_fd` is
// closed in the child. With `korisnik` not -1 the child runs as that user
// (and group of the same number), without supplementary groups.
pid_t pokreni(const std::string &program, const std::vector<std::string> &argumenti,
              const std::vector<std::string> &okolina, int greska_fd, int zatvori_fd,
              Izlazi izlazi = Izlazi::greska, int korisnik = -1)
{
    // Environment and argument arrays are built before the fork, so that the child allocates
    // nothing between fork and exec, where another thread's lock could be held for ever.
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    for (const std::string &o : okolina) {
        // The name keeps its '=', so that "A=1" replaces "A=0" but leaves "AB=0" alone. A change
        // with nothing after the '=', such as "LD_PRELOAD=", is as long as the name and only
        // removes the variable. Every change must hold an '=': without one the name is empty and
        // matches the whole environment.
        const std::string ime = o.substr(0, o.find('=') + 1);
        std::erase_if(env, [&](const std::string &s) { return s.rfind(ime, 0) == 0; });
        if (o.size() > ime.size())
            env.push_back(o);
    }
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &a : argumenti)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // These pointers lead into the strings of `env`, which must not change from here on.
    std::vector<char *> envp;
    for (std::string &s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    const pid_t roditelj = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal is not sent for a parent that died before prctl was called. The child
        // then already has another parent, which this comparison with the pid taken before the
        // fork detects.
        if (getppid() != roditelj)
            _exit(127);
        if (zatvori_fd != -1)
            close(zatvori_fd);
        // Standard input is empty, so a program that reads it gets end of file instead of waiting
        // for the terminal.
        const int nula = open("/dev/null", O_RDWR);
        if (nula >= 0) {
            dup2(nula, STDIN_FILENO);
            if (izlazi == Izlazi::greska_zatvorena)
                dup2(nula, STDOUT_FILENO);
            close(nula);
        }
        if (izlazi == Izlazi::greska_zatvorena) {
            close(STDERR_FILENO);
            if (greska_fd != -1)
                close(greska_fd);
        } else if (greska_fd != -1) {
            if (izlazi == Izlazi::greska_i_izlaz)
                dup2(greska_fd, STDOUT_FILENO);
            // The copies made by dup2 do not inherit close-on-exec, so they stay open in the
            // program even when the pipe itself was made with O_CLOEXEC.
            dup2(greska_fd, STDERR_FILENO);
            close(greska_fd);
        }
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. Status 126 tells this failure from 127, a program that could not be run.
        if (korisnik != -1 &&
            (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(korisnik)) != 0 ||
             setuid(static_cast<uid_t>(korisnik)) != 0))
            _exit(126);
        // There is no search through PATH, so `program` must be a path. The call returns only on
        // failure, and _exit then ends the child without running the exit handlers copied from the
        // test binary.
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Waits for a child to end and reaps it; false means that it still runs at the deadline. `status`
// is filled in only when the child was reaped here. Even a deadline of zero checks once.
bool cekaj_pid(pid_t pid, std::chrono::milliseconds rok, int &status)
{
    const auto kraj = Sat::now() + rok;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return true;
        if (r < 0 && errno != EINTR)
            return true;  // not our child any more
        if (Sat::now() >= kraj)
            return false;
        std::this_thread::sleep_for(2ms);
    }
}

}  // namespace

const std::string &ime_servera() { return g_ime_servera; }
void postavi_ime_servera(const std::string &ime) { g_ime_servera = ime; }

// ---------------------------------------------------------------- Xvfb

VirtualniServer::VirtualniServer(const std::vector<std::string> &dodatni_argumenti)
{
    // Made without O_CLOEXEC, because Xvfb must inherit the writing end, whose number it gets as
    // the argument of -displayfd.
    int cijev[2];
    if (pipe(cijev) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> argumenti{
        "-displayfd", std::to_string(cijev[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
        "-noreset"};
    argumenti.insert(argumenti.end(), dodatni_argumenti.begin(), dodatni_argumenti.end());
    const int nula = open("/dev/null", O_WRONLY);
    // The server is not ours to check: it runs without the sanitizer
    // runs' preloaded driver.
    pid_ = pokreni("/usr/bin/Xvfb", argumenti, {"LD_PRELOAD="}, nula, cijev[0]);
    close(nula);
    // With the parent's copy closed, a server that dies early ends the pipe: read returns 0 and
    // the loop below stops at once instead of waiting out its 20 seconds.
    close(cijev[1]);

    // Xvfb writes its display number to the descriptor once it accepts clients.
    std::string broj;
    const auto kraj = Sat::now() + 20s;
    // The number may come in pieces, so it counts as whole only with its newline: "99\n" becomes
    // the display name ":99". Each poll lasts 100 ms at most, so that the deadline is looked at
    // again.
    while (broj.find('\n') == std::string::npos && Sat::now() < kraj) {
        pollfd p{cijev[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buf[32];
            const ssize_t n = read(cijev[0], buf, sizeof buf);
            if (n <= 0)
                break;
            broj.append(buf, static_cast<std::size_t>(n));
        }
    }
    close(cijev[0]);
    if (broj.find('\n') == std::string::npos) {
        // A constructor that throws gets no destructor call, so the server has to be stopped here.
        zaustavi();
        throw std::runtime_error("Xvfb did not start");
    }
    ime_ = ":" + broj.substr(0, broj.find('\n'));
}

VirtualniServer::~VirtualniServer() { zaustavi(); }

// Asking also reaps a server that has ended. Its pid is then forgotten, so that a later stop
// cannot signal another process that was given the same number.
bool VirtualniServer::radi()
{
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_)
        pid_ = -1;
    return pid_ > 0;
}

// SIGTERM comes first, so that the server can remove its socket and lock file; SIGKILL follows if
// it has not ended in 5 seconds. A second call does nothing, as the pid is gone.
void VirtualniServer::zaustavi()
{
    if (pid_ <= 0)
        return;
    int status = 0;
    kill(pid_, SIGTERM);
    if (!cekaj_pid(pid_, 5s, status)) {
        kill(pid_, SIGKILL);
        cekaj_pid(pid_, 5s, status);
    }
    pid_ = -1;
}

// ---------------------------------------------------------------- processes

Proces::Proces(const std::string &program, const std::vector<std::string> &argumenti,
               const std::vector<std::string> &okolina, Izlazi izlazi, int korisnik)
{
    int cijev[2];
    // Close-on-exec keeps this pipe out of other programs started meanwhile; one of them holding
    // the writing end would keep it from ending.
    if (pipe2(cijev, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_ = pokreni(program, argumenti, okolina, cijev[1], cijev[0], izlazi, korisnik);
    close(cijev[1]);
    greska_fd_ = cijev[0];
    // Reading must not block, since the output is also collected while the program is still
    // running and silent.
    fcntl(greska_fd_, F_SETFL, O_NONBLOCK);
}

Proces::~Proces()
{
    ubij();
    if (greska_fd_ != -1)
        close(greska_fd_);
}

// Takes whatever is in the pipe now. An empty pipe and a closed one both end the loop, and the
// text gathers in `greska_` over the calls.
void Proces::procitaj_gresku()
{
    char buf[4096];
    for (;;) {
        const ssize_t n = read(greska_fd_, buf, sizeof buf);
        if (n <= 0)
            break;
        greska_.append(buf, static_cast<std::size_t>(n));
    }
}

// Polls for the end while emptying the pipe in each round: a program that filled it would block in
// its write and never end. Once the end is recorded, later calls return at once and do not wait
// for a pid already reaped.
bool Proces::cekaj_kraj(std::chrono::milliseconds rok)
{
    if (zavrsio_)
        return true;
    const auto kraj = Sat::now() + rok;
    for (;;) {
        procitaj_gresku();
        const pid_t r = waitpid(pid_, &status_, WNOHANG);
        if (r == pid_) {
            zavrsio_ = true;
            // Read once more, for what the program wrote between the last reading and its end.
            procitaj_gresku();
            return true;
        }
        if (Sat::now() >= kraj)
            return false;
        std::this_thread::sleep_for(2ms);
    }
}

// False while the end has not been seen by cekaj_kraj, and false for a program ended by a signal.
bool Proces::izasao_s(int kod) const
{
    return zavrsio_ && WIFEXITED(status_) && WEXITSTATUS(status_) == kod;
}

std::string Proces::standardna_greska()
{
    procitaj_gresku();
    return greska_;
}

// A pid already reaped is never signalled, since it may belong to another process by now. The wait
// afterwards reaps the child and records its status.
void Proces::ubij()
{
    if (zavrsio_ || pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    cekaj_kraj(10s);
}

// Looks at the test's result so far, so it has to be called after the checks it serves; an earlier
// failure in the same test counts too. Outside a running test it does nothing.
void spremi_ako_neuspjeh(const Slika &slika, const std::string &ime)
{
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr || !test->result()->Failed())
        return;
    const std::filesystem::path mapa = std::filesystem::current_path() / "neuspjeli-testovi";
    std::filesystem::create_directories(mapa);
    // Parameterised tests have '/' in their names.
    std::string datoteka =
        std::string(test->test_suite_name()) + "." + test->name() + "." + ime + ".png";
    // Done on the file name alone, before the folder is joined to it: "A/B.c/0.x.png" becomes
    // "A_B.c_0.x.png", and the folder's own slashes stay.
    std::replace(datoteka.begin(), datoteka.end(), '/', '_');
    const std::string putanja = (mapa / datoteka).string();
    spremi_png(slika, putanja);
    std::fprintf(stderr, "picture of the failed check: %s\n", putanja.c_str());
}

}  // namespace harness

namespace harness {
PrivremenaMapa::PrivremenaMapa()
{
    std::string predlozak = (std::filesystem::temp_directory_path() / "vjetromjer-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in place, so `put` is set only after it.
    if (mkdtemp(predlozak.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    put = predlozak;
}

PrivremenaMapa::~PrivremenaMapa()
{
    // The overload with an error code is used because a destructor must not throw; what cannot be
    // removed stays behind.
    std::error_code greska;
    std::filesystem::remove_all(put, greska);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string procitaj(const std::filesystem::path &put)
{
    std::ifstream f(put, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Waits with two limits instead of one span of time: the processor time used since the call, and
// the time passed without any being used. A busy machine thus does not cut off a program that
// still advances. At 100 ticks a second and a `cpu_rok` of 2000 ms, 200 ticks go on and 201 (2010
// ms) give false.
bool cekaj_kraj_uz_rad(Proces &p, std::chrono::milliseconds cpu_rok, std::chrono::milliseconds rok)
{
    const long u_sekundi = sysconf(_SC_CLK_TCK);
    const long pocetak = cpu_vrijeme(p.pid());
    long zadnje = pocetak;
    auto zadnji_rad = Sat::now();
    while (!p.cekaj_kraj(50ms)) {
        // The program has not been reaped while cekaj_kraj returns false, so its /proc entry is
        // still there to read.
        const long sada = cpu_vrijeme(p.pid());
        if (sada != zadnje) {
            zadnje = sada;
            zadnji_rad = Sat::now();
        }
        if ((sada - pocetak) * 1000 / u_sekundi > cpu_rok.count() || Sat::now() - zadnji_rad > rok)
            return false;
    }
    return true;
}

// User and system time of the process together, in clock ticks, not milliseconds.
long cpu_vrijeme(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string sadrzaj((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name (which may hold spaces) start after ')'.
    std::istringstream polja(sadrzaj.substr(sadrzaj.rfind(')') + 2));
    std::string polje;
    long utime = 0, stime = 0;
    // Counting starts at 3, the state, which is the first field after the name; 14 is the user
    // time and 15 the system time.
    for (int i = 3; i <= 15 && polja >> polje; ++i) {
        if (i == 14)
            utime = std::stol(polje);
        if (i == 15)
            stime = std::stol(polje);
    }
    return utime + stime;
}

// `polje` is compared with whole words, so it must include the colon, as in "VmRSS:". Returns -1
// if the field is not there or the process is gone.
long memorija_kib(pid_t pid, const std::string &polje)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string rijec;
    while (status >> rijec)
        if (rijec == polje) {
            long kib = -1;
            status >> kib;
            return kib;
        }
    return -1;
}
}  // namespace harness

namespace harness {
namespace {
// While a close request is sent: BadWindow for its target is dropped, every
// other error goes to the handler in force before.
Window g_cilj_zatvaranja = 0;
// An Xlib error handler gets no data of the caller's, so the target and the earlier handler are
// kept in globals.
XErrorHandler g_prethodni_rukovatelj = nullptr;
int bez_greske_nestalog_prozora(Display *d, XErrorEvent *greska)
{
    if (greska->error_code == BadWindow && greska->resourceid == g_cilj_zatvaranja)
        return 0;
    return g_prethodni_rukovatelj(d, greska);
}
}  // namespace

// Sent to the root, the message goes to whoever selected the substructure masks there, which is
// the window manager, while its window field still names `w`. Sent to `w` with no mask, it goes to
// the client that created the window. The request is only queued: callers flush or sync.
void posalji_poruku(Display *d, Window w, const char *tip, std::array<long, 3> podaci,
                    bool korijenu)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, tip, False);
    e.xclient.format = 32;
    for (std::size_t i = 0; i < podaci.size(); ++i)
        e.xclient.data.l[i] = podaci[i];
    if (korijenu)
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
    else
        XSendEvent(d, w, False, NoEventMask, &e);
}

void posalji_zatvaranje(Display *d, Window w)
{
    // The window's owner may already have ended (after a 'q' sent just
    // before, say), and then the server answers BadWindow. Such an error is
    // the window being gone, not a fault of the test: it is caught here
    // instead of ending the test binary in Xlib's default handler.
    XSync(d, False);
    // The sync above has brought in errors of earlier requests, so they went to the old handler.
    // The target is set before the new handler can run.
    g_cilj_zatvaranja = w;
    g_prethodni_rukovatelj = XSetErrorHandler(bez_greske_nestalog_prozora);
    posalji_poruku(d, w, "WM_PROTOCOLS",
                   {static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False)), CurrentTime, 0});
    // Errors arrive asynchronously; without this wait a BadWindow could come after the old handler
    // is back.
    XSync(d, False);
    XSetErrorHandler(g_prethodni_rukovatelj);
}

void unisti_prozor(Display *d, Window w)
{
    XDestroyWindow(d, w);
    XSync(d, False);
}
}  // namespace harness

namespace harness {
// Each new picture is compared with the first one, so a program that draws the same pixels again
// counts as not drawing. CuvarCrtanja notices that drawing too.
bool crta_dalje(Display *d, Window w, std::chrono::milliseconds rok)
{
    const Slika prije = snimi(d, w);
    return cekaj_dok([&] { return !(snimi(d, w) == prije); }, rok);
}

bool cekaj_prvu_sliku(Display *d, Window w, std::chrono::milliseconds rok)
{
    return cekaj_dok([&] { return pokriveno(snimi(d, w)) > 0; }, rok);
}
}  // namespace harness

namespace harness {
CuvarCrtanja::CuvarCrtanja(Display *d, Window w) : d_(d)
{
    int prva_greska = 0;
    if (!XDamageQueryExtension(d, &prvi_dogadaj_, &prva_greska))
        throw std::runtime_error("the X server has no DAMAGE extension");
    // A new damage object starts with the whole window damaged: that is
    // emptied and its report read, so that only later drawing counts.
    steta_ = XDamageCreate(d, w, XDamageReportNonEmpty);
    XDamageSubtract(d, steta_, None, None);
    XSync(d, False);
    XEvent e;
    while (XCheckTypedEvent(d, prvi_dogadaj_ + XDamageNotify, &e)) {
    }
}

// Errors still on their way are first brought to the handler in force; then every error is dropped
// until the destroy request has been answered.
CuvarCrtanja::~CuvarCrtanja()
{
    // The window may be gone, and the damage object with it.
    XSync(d_, False);
    const XErrorHandler prethodni = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    XDamageDestroy(d_, steta_);
    XSync(d_, False);
    XSetErrorHandler(prethodni);
}

// The server reports only the change from undamaged to damaged, and the damage is not emptied
// here, so one report may be all that comes. The answer is therefore kept: once true, it stays
// true.
bool CuvarCrtanja::crtano()
{
    XSync(d_, False);
    XEvent e;
    while (XCheckTypedEvent(d_, prvi_dogadaj_ + XDamageNotify, &e))
        crtano_ = true;
    return crtano_;
}
}  // namespace harness

namespace harness {

// Selecting redirection on the root turns other clients' requests to map top-level windows into
// MapRequest events, and the windows stay hidden until mapiraj. Only one client may hold this
// selection, so no other window manager can run on the server. The sync puts it in force before
// the constructor returns.
ZamjenskiUpravitelj::ZamjenskiUpravitelj(const char *server) : veza_(server)
{
    XSelectInput(d(), DefaultRootWindow(d()), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d(), False);
}

// Returns the first window that asks to be mapped, or 0 if the end condition or the deadline comes
// first. Other events, and further requests in the same batch, are read and dropped.
Window ZamjenskiUpravitelj::cekaj_zahtjev_mapiranja(const std::function<bool()> &uvjet_kraja,
                                                    std::chrono::milliseconds rok)
{
    Window w = 0;
    cekaj_dok(
        [&] {
            while (XPending(d()) > 0) {
                XEvent e;
                XNextEvent(d(), &e);
                if (e.type == MapRequest && w == 0)
                    w = e.xmaprequest.window;
            }
            // Checked after the queue is emptied, so a request already received wins over the end
            // condition.
            return w != 0 || uvjet_kraja();
        },
        rok);
    return w;
}

void ZamjenskiUpravitelj::mapiraj(Window w)
{
    XMapWindow(d(), w);
    XSync(d(), False);
}

// Each ping gets a new number, so a late answer to an earlier one is not taken for this one's.
// `trajanje` is set even when no answer came.
bool ZamjenskiUpravitelj::pingaj(Window w, const std::function<bool()> &uvjet_kraja,
                                 std::chrono::milliseconds &trajanje, std::chrono::milliseconds rok)
{
    const auto pocetak = std::chrono::steady_clock::now();
    const bool odgovor = harness::pingaj(d(), w, ++sljedeci_ping_, uvjet_kraja, rok);
    trajanje = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - pocetak);
    return odgovor;
}

// The program answers by sending the same message back to the root window, so `d` must have
// selected substructure events there, as ZamjenskiUpravitelj does. All other events waiting on `d`
// are lost. False means that the end condition or the deadline came before the answer.
bool pingaj(Display *d, Window w, long oznaka, const std::function<bool()> &uvjet_kraja,
            std::chrono::milliseconds rok)
{
    const Atom protokoli = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    posalji_poruku(d, w, "WM_PROTOCOLS", {static_cast<long>(ping), oznaka, static_cast<long>(w)});
    XFlush(d);
    bool odgovor = false;
    cekaj_dok(
        [&] {
            while (XPending(d) > 0) {
                XEvent o;
                XNextEvent(d, &o);
                // The answer must carry the root as its window and repeat the protocol, number and
                // window that were sent. Once found, it is kept while the rest of the queue is
                // read.
                odgovor = odgovor ||
                          (o.type == ClientMessage && o.xclient.window == DefaultRootWindow(d) &&
                           o.xclient.message_type == protokoli && o.xclient.format == 32 &&
                           static_cast<Atom>(o.xclient.data.l[0]) == ping &&
                           o.xclient.data.l[1] == oznaka &&
                           static_cast<Window>(o.xclient.data.l[2]) == w);
            }
            return odgovor || uvjet_kraja();
        },
        rok);
    return odgovor;
}

}  // namespace harness
