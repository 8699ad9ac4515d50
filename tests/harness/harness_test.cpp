// The harness's own pieces, and the maintainers' point-light program with
// its stand-in driver: the wait behind every wait of the tests, the main()
// of a binary without a display, the group guard under which every case
// runs, and the program that tells a driver's fault in lighting by a point
// light.
// First: the standard library's regex, before anything includes its parts.
#include "regex.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.hpp"
#include "naredba.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using naredba::Ishod;
using naredba::pisi;
using testing::HasSubstr;

namespace {

// The wait behind every "picture changed", "something drawn" and window
// manager's wait: a condition that never holds is a failure at the
// deadline, not before it; one that comes to hold ends the wait then.
TEST(CekajDok, RokJeNeuspjehUvjetUspjeh)
{
    const auto pocetak = std::chrono::steady_clock::now();
    EXPECT_FALSE(harness::cekaj_dok([] { return false; }, 200ms));
    EXPECT_GE(std::chrono::steady_clock::now() - pocetak, 200ms);
    int pitano = 0;
    EXPECT_TRUE(harness::cekaj_dok([&] { return ++pitano == 3; }, harness::dugi_rok));
    EXPECT_EQ(pitano, 3);
}

// A binary whose cases need no X server starts none, and its cases see no
// display, not even the one of the desktop the tests were started from (a
// case that fell back to it would open windows there).
TEST(BezZaslona, SlucajNemaZaslona) { EXPECT_EQ(std::getenv("DISPLAY"), nullptr); }

TEST(BezZaslona, ZaslonRadnePovrsineNeStizeDoSlucaja)
{
    harness::Proces p("/proc/self/exe", {"--gtest_filter=BezZaslona.SlucajNemaZaslona"},
                      {"DISPLAY=:0"}, harness::Izlazi::greska_i_izlaz);
    ASSERT_TRUE(p.cekaj_kraj(harness::dugi_rok));
    EXPECT_TRUE(p.izasao_s(0)) << p.standardna_greska();
}

// Whether process `pid` has ended: gone, or a zombie that nobody reaps.
bool zavrsio_proces(pid_t pid)
{
    if (kill(pid, 0) != 0)
        return errno == ESRCH;
    const std::string stat = harness::procitaj("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t zagrada = stat.rfind(')');
    return zagrada != std::string::npos && stat.compare(zagrada, 3, ") Z") == 0;
}

// Every case runs under the guard: it leads a process group of its own,
// whose parent is the guard.
TEST(CuvarSkupine, SvakiSlucajVodiSvojuSkupinu)
{
    EXPECT_EQ(getpgrp(), getpid());
    const fs::path roditelj = fs::read_symlink("/proc/" + std::to_string(getppid()) + "/exe");
    EXPECT_EQ(roditelj, fs::path(CUVAR));
}

// A case that ends by itself leaves nothing once its guard has ended, not
// some moments later: what it started is stopped and its folder removed
// before the guard ends, so that ctest, and a test command that looks at
// its temporary folder as soon as ctest ends, find nothing of it.
TEST(CuvarSkupine, OstaciNestajuPrijeKrajaCuvara)
{
    const harness::PrivremenaMapa mapa;
    const fs::path dana = mapa.put / "tmp";
    fs::create_directories(dana);
    const Ishod c = naredba::bash({"-c",
                                   "\"$1\" bash -c 'sleep 600 & echo $! >\"$1/pid\"; touch "
                                   "\"$TMPDIR/ostatak\"; exit 3' sh \"$2\"",
                                   "sh", CUVAR, mapa.put.string()},
                                  {"TMPDIR=" + dana.string()}, 5min);
    ASSERT_TRUE(c.zavrsio) << c.izlaz;
    EXPECT_EQ(c.status, 3) << c.izlaz;
    std::vector<std::string> ostalo;
    for (const auto &d : fs::directory_iterator(dana))
        ostalo.push_back(d.path().string());
    EXPECT_TRUE(ostalo.empty()) << "left in TMPDIR as the guard ended: " << ostalo.front();
    const pid_t pid = std::stoi(harness::procitaj(mapa.put / "pid"));
    EXPECT_TRUE(zavrsio_proces(pid)) << "process " << pid << " still ran as the guard ended";
    kill(pid, SIGKILL);
}

// A guard whose watcher is gone (killed, or never started) still ends with
// the program's status, and still leaves nothing: telling a watcher that
// is not there that all is done must not end the guard. The case kills its
// own guard's watcher: the guard's other process started with the TMPDIR
// that the guard was given (the folder of the case's own is inside it).
TEST(CuvarSkupine, BezPromatracaIstiStatusINistaNeOstaje)
{
    const harness::PrivremenaMapa mapa;
    const fs::path dana = mapa.put / "tmp";
    fs::create_directories(dana);
    // The watcher is forked after the case has started: it is waited for.
    const std::string skripta =
        "for _ in $(seq 600); do for d in /proc/[0-9]*; do p=${d#/proc/}; "
        "[ \"$p\" != \"$PPID\" ] || continue; "
        "[ \"$(readlink \"$d/exe\")\" = \"$1\" ] || continue; "
        "[ \"$(awk '/^PPid:/ { print $2 }' \"$d/status\")\" != \"$PPID\" ] || continue; "
        "tr '\\0' '\\n' <\"$d/environ\" | grep -qxF \"TMPDIR=${TMPDIR%/*}\" && kill -9 \"$p\" && "
        "ubijen=1; done; [ -z \"$ubijen\" ] || break; sleep 0.1; done; "
        "[ -n \"$ubijen\" ] || exit 9; touch \"$TMPDIR/ostatak\"; exit 3";
    const Ishod c = naredba::bash({"-c", "\"$1\" bash -c \"$2\" sh \"$1\"", "sh", CUVAR, skripta},
                                  {"TMPDIR=" + dana.string()}, 5min);
    ASSERT_TRUE(c.zavrsio) << c.izlaz;
    EXPECT_EQ(c.status, 3) << c.izlaz;
    EXPECT_TRUE(fs::is_empty(dana)) << "the case's folder left as the guard ended";
}

// A case ended by ctest's timeout, and one that ends leaving processes
// behind, leave nothing running: neither the processes its script started
// in the background nor one whose parent died before it (which ctest's own
// kill misses). Nor do they leave files: each has a temporary folder of its
// own (TMPDIR), a new one inside the TMPDIR it was given, which is removed
// with what the case left in it, also a folder it made unwritable. Each
// case of a scratch project under the guard writes the pids of what it
// started and its TMPDIR; ctest runs them, one with a timeout of 2 s.
TEST(CuvarSkupine, NistaNePreziviSlucaj)
{
    const harness::PrivremenaMapa mapa;
    const std::string skripta =
        "sleep 600 & echo $! >>pidovi; (sleep 601 & echo $! >>pidovi); echo $TMPDIR >>mape; "
        "mkdir -p $TMPDIR/ostatak/zatvoreno; touch $TMPDIR/ostatak/zatvoreno/datoteka; "
        "chmod 500 $TMPDIR/ostatak/zatvoreno; ";
    pisi(mapa.put / "izvor/CMakeLists.txt",
         "cmake_minimum_required(VERSION 3.20)\nproject(istek NONE)\nenable_testing()\n"
         "add_test(NAME istek COMMAND \"" CUVAR "\" bash -c \"" +
             skripta +
             "exec sleep 602\")\n"
             "set_tests_properties(istek PROPERTIES TIMEOUT 2)\n"
             "add_test(NAME ostavlja COMMAND \"" CUVAR "\" bash -c \"" +
             skripta + "exit 1\")\n");
    const fs::path gradnja = mapa.put / "gradnja";
    const fs::path dana = mapa.put / "tmp";
    fs::create_directories(dana);
    const Ishod c = naredba::bash(
        {"-c", "\"$1\" -S \"$2/izvor\" -B \"$3\" >/dev/null && \"$4\" --test-dir \"$3\"", "sh",
         CMAKE_PROGRAM, mapa.put.string(), gradnja.string(), CTEST_PROGRAM},
        {"TMPDIR=" + dana.string()}, 5min);
    ASSERT_TRUE(c.zavrsio) << c.izlaz;
    EXPECT_TRUE(std::regex_search(c.izlaz, std::regex("istek \\.+\\*+Timeout"))) << c.izlaz;
    std::istringstream pidovi(harness::procitaj(gradnja / "pidovi"));
    std::vector<pid_t> pokrenuti;
    for (pid_t pid = 0; pidovi >> pid;)
        pokrenuti.push_back(pid);
    ASSERT_EQ(pokrenuti.size(), 4U) << c.izlaz;
    for (const pid_t pid : pokrenuti)
        EXPECT_TRUE(harness::cekaj_dok([&] { return zavrsio_proces(pid); }, harness::dugi_rok))
            << "process " << pid << " outlived its case";
    for (const pid_t pid : pokrenuti)
        kill(pid, SIGKILL);
    std::istringstream mape(harness::procitaj(gradnja / "mape"));
    std::set<std::string> svoje;
    for (std::string m; std::getline(mape, m);) {
        svoje.insert(m);
        EXPECT_EQ(fs::path(m).parent_path(), dana) << m;
        EXPECT_TRUE(harness::cekaj_dok([&] { return !fs::exists(m); }, harness::dugi_rok))
            << "the case's temporary folder " << m << " outlived it";
    }
    EXPECT_EQ(svoje.size(), 2U) << "a temporary folder for each case";
}

// The maintainers' one-square program for a driver's fault in lighting by
// a point light: with a driver that lights right (llvmpipe and softpipe
// here) it prints the centre pixel, equal to what lighting at the corners
// gives, and ends with 0; with one that takes the point light for a light
// infinitely far away (a preloaded stand-in) the pixel differs and it
// ends with 1; without a display it ends with 2.
TEST(SvjetloUTocki, RazlikujeIspravnoOdKrivogOsvjetljenja)
{
    const Ishod bez = naredba::bash({"-c", "exec \"$1\" 1", "sh", SVJETLO}, {"DISPLAY="});
    ASSERT_TRUE(bez.zavrsio) << bez.izlaz;
    EXPECT_EQ(bez.status, 2) << bez.izlaz;
    EXPECT_THAT(bez.izlaz, HasSubstr(": no X display (DISPLAY)\n")) << bez.izlaz;
    const harness::VirtualniServer server({"-screen", "0", "320x240x24"});
    for (const char *rasterizator : {"llvmpipe", "softpipe"}) {
        for (const char *visina : {"1", "2"}) {
            const double h = std::atof(visina);
            // The square's corners are at (+-0.5, +-0.5, 0), its normal
            // (0, 0, 1): the diffuse term at each is N.L / |L| for the
            // corner's L, the same at all four and so at the centre.
            const double l[3] = {0.5, 0.5, h};
            const double difuzno = l[2] / std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
            const int zlatno[3] = {static_cast<int>(std::lround(255 * difuzno)),
                                   static_cast<int>(std::lround(200 * difuzno)), 0};
            for (const bool kriv : {false, true}) {
                SCOPED_TRACE(std::string(rasterizator) + ", H " + visina +
                             (kriv ? ", the light taken as a direction" : ""));
                std::vector<std::string> okolina{"DISPLAY=" + server.ime(),
                                                 std::string("GALLIUM_DRIVER=") + rasterizator,
                                                 "LIBGL_ALWAYS_SOFTWARE=1"};
                if (kriv)
                    okolina.push_back(std::string("LD_PRELOAD=") + BESKONACNOST);
                const Ishod i =
                    naredba::bash({"-c", "exec \"$1\" \"$2\"", "sh", SVJETLO, visina}, okolina);
                ASSERT_TRUE(i.zavrsio) << i.izlaz;
                EXPECT_EQ(i.status, kriv ? 1 : 0) << i.izlaz;
                std::smatch m;
                ASSERT_TRUE(std::regex_search(
                    i.izlaz, m,
                    std::regex("drawn (\\d+) (\\d+) (\\d+), fixed-function lighting gives "
                               "(\\d+) (\\d+) (\\d+) \\(" +
                               std::string(rasterizator))))
                    << i.izlaz;
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(std::stoi(m[4 + k].str()), zlatno[k]) << i.izlaz;
                    // Lit from straight above, each corner's term is 1.
                    const int nacrtano = kriv ? (k == 0 ? 255 : k == 1 ? 200 : 0) : zlatno[k];
                    EXPECT_NEAR(std::stoi(m[1 + k].str()), nacrtano, 2) << i.izlaz;
                }
            }
        }
    }
}

}  // namespace
