// The scripts behind the README's commands, run as a user runs them: the
// test command's verdict, the headless run's picture, the check of what a
// system without apt lacks, and the maintainers' chroot check's arguments.
//
// The test and run scripts build the project; here they run in a scratch
// copy of the tree in which a small stand-in project (zamjena/) takes the
// project's place, so that each run takes seconds and no run touches the
// real build folders.
// First: the standard library's regex, before anything includes its parts.
#include "regex.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../prikaz_kvadra/gornja_ploha.hpp"
#include "../vjetromjer/boje.hpp"
#include "cinjenice.hpp"
#include "harness.hpp"
#include "slike_programa.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using slike_programa::provjeri_vjetromjer;
using slike_programa::provjeri_vjetromjer_uz;
using slike_programa::slucajevi_pokretanja;
using slike_programa::SlucajPokretanja;
using testing::HasSubstr;
using testing::Not;

namespace {

// A script's run ends a hung test only; a whole test command of the
// stand-in takes seconds.
constexpr std::chrono::milliseconds rok_skripte = 10min;

struct Ishod {
    bool zavrsio = false;
    int status = -1;    // the exit status, -1 if it did not exit normally
    std::string izlaz;  // standard output and error, together
};

Ishod pokreni_skriptu(const fs::path &skripta, const std::vector<std::string> &argumenti,
                      const std::vector<std::string> &okolina = {},
                      std::chrono::milliseconds rok = rok_skripte)
{
    std::vector<std::string> a{skripta.string()};
    a.insert(a.end(), argumenti.begin(), argumenti.end());
    harness::Proces p("/bin/bash", a, okolina, harness::Izlazi::greska_i_izlaz);
    Ishod i;
    i.zavrsio = p.cekaj_kraj(rok);
    for (int kod = 0; kod < 256 && i.zavrsio; ++kod)
        if (p.izasao_s(kod))
            i.status = kod;
    i.izlaz = p.standardna_greska();
    return i;
}

void pisi(const fs::path &put, const std::string &sadrzaj)
{
    fs::create_directories(put.parent_path());
    std::ofstream(put) << sadrzaj;
}

// The commands that change a machine, as far as the scripts could reach
// them: every scratch tree plays them by stand-ins (lazni_alati/) first on
// its PATH, and every PATH made for a script without apt leaves them out,
// so that no case is one slip of a script's away from the real ones.
const std::vector<std::string> alati_koji_mijenjaju{
    "apt",   "apt-get", "dpkg",   "dpkg-query", "sudo",       "mmdebstrap",
    "mount", "umount",  "chroot", "unshare",    "pivot_root", "useradd"};

// The unprivileged user as which a test that runs as root runs a script
// that must meet permissions: nobody.
constexpr int nitko = 65534;

// A scratch copy of the tree: the real scripts, and the stand-in project
// with a small source in each folder that the static checks read.
class KopijaStabla {
public:
    KopijaStabla()
    {
        fs::copy(fs::path(IZVOR) / "skripte", korijen() / "skripte", fs::copy_options::recursive);
        fs::copy(fs::path(IZVOR) / "odrzavatelji", korijen() / "odrzavatelji",
                 fs::copy_options::recursive);
        const fs::path zamjena = ZAMJENA;
        fs::copy_file(zamjena / "CMakeLists.txt", korijen() / "CMakeLists.txt");
        pisi(korijen() / "tests/instalacija/ocekivane_datoteke.txt",
             harness::procitaj(zamjena / "ocekivane_datoteke.txt"));
        for (const char *mapa :
             {"osnova", "prozor", "primitivi", "vjetromjer", "prikaz_kvadra", "alati"})
            pisi(korijen() / mapa / "mala.cpp", harness::procitaj(zamjena / "mala.cpp"));
        pisi(korijen() / "prozor/postavljanje.hpp", "#pragma once\n");
        // The window's source includes a header that the build makes.
        pisi(korijen() / "prozor/mala.cpp",
             "#include \"ikona.hpp\"\n" + harness::procitaj(zamjena / "mala.cpp"));
        // The Debian package's checks (a real package build, lintian, two
        // more builds) belong to the project, not to the stand-in: here
        // they pass, or fail when VJ_KVAR names paket:deb; with paket:pise
        // they pass but write over a file of the tree.
        pisi(korijen() / "odrzavatelji/provjeri_paket.sh",
             "#!/usr/bin/env bash\n"
             "echo \"Debian package: the stand-in's checks of $1\"\n"
             "[[ \" ${VJ_KVAR:-} \" != *\" paket:pise \"* ]] || echo 'a log' >CMakeLists.txt\n"
             "[[ \" ${VJ_KVAR:-} \" != *\" paket:deb \"* ]]\n");
        fs::create_directories(korijen() / "bench");
        fs::create_directories(korijen() / "snimka");
        fs::create_directories(korijen() / ".ci");
        // Stand-ins for what changes a machine (apt, dpkg, sudo, mmdebstrap,
        // mount, chroot, unshare, pivot_root, useradd) and for shellcheck
        // (lazni_alati/) come first on the scripts' PATH: by default every
        // package is installed, sudo allows nothing and the rest do nothing,
        // so no script run by a test ever reaches the real ones, whatever a
        // fault in it does;
        // ShellCheck finds nothing unless a case plants a finding (the real
        // one reads every script in the test command's own static stage).
        // The stand-in is copied into the scratch tree, so that a user who
        // cannot read the source tree (a checkout in root's home) still
        // runs it.
        fs::create_directories(lazni());
        fs::copy_file(fs::path(LAZNI_ALATI) / "lazni.sh", lazni() / "lazni.sh");
        for (const std::string &alat : alati_koji_mijenjaju)
            dodaj_lazni(alat);
        dodaj_lazni("dpkg-checkbuilddeps");
        dodaj_lazni("shellcheck");
        // Who runs a script is the scenario's (KORIJEN), not the test's:
        // a case that plays root or a user holds as root and as a user.
        dodaj_lazni("id");
        pisi(scenarij(), "");
        pisi(pozivi(), "");
        // The scripts' temporary files (their logs among them) go to a
        // folder of the case's own beside the tree, which any user that a
        // case runs a script as may write, as /tmp.
        fs::permissions(privremena(), fs::perms(01777));
    }
    const fs::path &korijen() const { return mapa_.put; }
    fs::path lazni() const { return korijen() / "lazni"; }
    // One more command played by the stand-in.
    void dodaj_lazni(const std::string &alat) const
    {
        fs::create_symlink("lazni.sh", lazni() / alat);
    }
    fs::path scenarij() const { return korijen() / "scenarij.sh"; }
    const fs::path &privremena() const { return privremena_.put; }
    fs::path pozivi() const { return korijen() / "pozivi.txt"; }
    // The environment in which a script meets the stand-ins.
    std::vector<std::string> okolina_lazni(const std::string &put = std::getenv("PATH")) const
    {
        return {"PATH=" + lazni().string() + ":" + put, "VJ_SCENARIJ=" + scenarij().string(),
                "VJ_POZIVI=" + pozivi().string(), "TMPDIR=" + privremena().string()};
    }
    Ishod pokreni(const std::string &skripta, const std::vector<std::string> &argumenti,
                  const std::vector<std::string> &okolina = {},
                  std::chrono::milliseconds rok = rok_skripte) const
    {
        std::vector<std::string> sve = okolina_lazni();
        sve.insert(sve.end(), okolina.begin(), okolina.end());
        // A bare name is one of the user's scripts; a path is the tree's.
        const fs::path put = skripta.find('/') == std::string::npos
                                 ? korijen() / "skripte" / skripta
                                 : korijen() / skripta;
        return pokreni_skriptu(put, argumenti, sve, rok);
    }

private:
    harness::PrivremenaMapa mapa_;
    harness::PrivremenaMapa privremena_;
};

// A case's name in the test's name, as PrintTo gives it.
template <class Slucaj>
std::string ime_slucaja(const testing::TestParamInfo<Slucaj> &i)
{
    std::ostringstream ime;
    PrintTo(i.param, &ime);
    return ime.str();
}

// ------------------------------------------------ pokreni.sh without a display

// The anemometer's picture check, on pictures made here of lit pixels of
// known weights: a thousand dim pixels of the rotor, of the true gold or
// of one whose green is 175 for 200, are within the check's tolerance
// either way, so only the brighter ones tell the two golds apart.
TEST(SlikaVjetromjera, ZlatoSeSudiPoOsvijetljenimPikselima)
{
    const auto piksel = [](boje::Boja d, boje::Boja s, double wd, double ws) {
        const auto kanal = [&](double dk, double sk) {
            return static_cast<std::uint32_t>(std::lround(boje::ambijent + wd * dk + ws * sk));
        };
        return kanal(d.r, s.r) << 16 | kanal(d.g, s.g) << 8 | kanal(d.b, s.b);
    };
    struct Slucaj {
        const char *ime;
        double zelena;  // the rotor's gold: (255, this, 0)
        int svijetlih;  // its pixels lit by 0.3 to 0.8 of it, beside 1200 dim ones
        bool prolazi;
    };
    for (const Slucaj &c :
         {Slucaj{"the true gold", 200, 600, true}, Slucaj{"another gold", 175, 600, false},
          Slucaj{"the true gold, dim pixels alone", 200, 0, false}}) {
        SCOPED_TRACE(c.ime);
        harness::Slika slika{600, 600, std::vector<std::uint32_t>(600 * 600, 0)};
        std::size_t i = 0;
        for (int k = 0; k < 1500; ++k)  // the mast
            slika.pikseli[i++] = piksel(boje::smeda, boje::bijela, 0.3 + 0.5 * k / 1500, 0.1);
        const boje::Boja zlato{255, c.zelena, 0};
        for (int k = 0; k < 1200; ++k)
            slika.pikseli[i++] = piksel(zlato, boje::smeda, 0.05 + 0.1 * k / 1200, 0.02);
        for (int k = 0; k < c.svijetlih; ++k)
            slika.pikseli[i++] = piksel(zlato, boje::smeda, 0.3 + 0.5 * k / c.svijetlih, 0.05);
        if (c.prolazi)
            provjeri_vjetromjer(slika);
        else
            EXPECT_NONFATAL_FAILURE(provjeri_vjetromjer(slika), "the gold rotor");
    }
}

// The first pictures of the installed Debian package's programs, taken in a
// fresh system by the maintainers' check of a cross build (provjeri_debian.sh
// krizno), which names their folder in VJ_SLIKE_PAKETA and runs this test
// alone; the test command has no such pictures and skips it.
class PaketUChrootu : public testing::TestWithParam<SlucajPokretanja> {};

TEST_P(PaketUChrootu, SlikaPrikazujeProgram)
{
    const char *mapa = std::getenv("VJ_SLIKE_PAKETA");
    if (mapa == nullptr)
        GTEST_SKIP() << "no pictures of the package (VJ_SLIKE_PAKETA): run by the chroot check";
    const fs::path put = fs::path(mapa) / (std::string(GetParam().program) + ".png");
    ASSERT_TRUE(fs::is_regular_file(put)) << put;
    const harness::Slika s = harness::ucitaj_png(put);
    ASSERT_EQ(s.sirina, 600);
    ASSERT_EQ(s.visina, 600);
    GetParam().provjeri(s);
}

INSTANTIATE_TEST_SUITE_P(, PaketUChrootu, testing::ValuesIn(slucajevi_pokretanja),
                         ime_slucaja<SlucajPokretanja>);

// ------------------------------------------------ the screenshot tool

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

// A series (the README's animations are made of them): FRAMES pictures,
// each saved at least INTERVAL_MS after the one before, of a window that
// changes in between (the rotor turning); then 'q' ends the program.
TEST(SnimkaNiz, SlikeRazmaknuteZadanimRazmakom)
{
    const harness::VirtualniServer server;
    const harness::PrivremenaMapa mapa;
    const std::vector<std::string> okolina{"DISPLAY=" + server.ime(), "LIBGL_ALWAYS_SOFTWARE=1"};
    harness::Proces program(std::string(GRADNJA) + "/vjetromjer", {}, okolina);
    harness::Proces snimka(std::string(GRADNJA) + "/snimka/snimka",
                           {"Vjetromjer", (mapa.put / "niz.png").string(), "1", "5", "300"},
                           okolina, harness::Izlazi::greska_i_izlaz);
    ASSERT_TRUE(snimka.cekaj_kraj(rok_skripte)) << snimka.standardna_greska();
    EXPECT_TRUE(snimka.izasao_s(0)) << snimka.standardna_greska();
    EXPECT_TRUE(program.cekaj_kraj(rok_skripte)) << "q ends the program after the series";
    std::vector<fs::file_time_type> vremena;
    std::vector<harness::Slika> slike;
    for (int i = 0; i < 5; ++i) {
        const fs::path f = mapa.put / ("niz-00" + std::to_string(i) + ".png");
        ASSERT_TRUE(fs::is_regular_file(f)) << f;
        vremena.push_back(fs::last_write_time(f));
        slike.push_back(harness::ucitaj_png(f.string()));
    }
    for (std::size_t i = 1; i < vremena.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(vremena[i] - vremena[i - 1])
                      .count(),
                  295);
        EXPECT_FALSE(slike[i] == slike[i - 1]) << "the rotor turned between two pictures";
    }
}

// On X servers of other depths than 24 bits (16, as on some remote and
// embedded displays, and 30, as on deep-colour monitors) both programs'
// pictures, as the screenshot tool saves them, show the programs' own
// colours: the tool reads each pixel by the visual's colour masks.
class SnimkaDubine : public testing::TestWithParam<int> {};

TEST_P(SnimkaDubine, SlikeObajuProgramaUPravimBojama)
{
    const int dubina = GetParam();
    // The last -screen option for a screen is the one that counts.
    const harness::VirtualniServer server({"-screen", "0", "800x800x" + std::to_string(dubina)});
    const harness::PrivremenaMapa mapa;
    const std::vector<std::string> okolina{"DISPLAY=" + server.ime(), "LIBGL_ALWAYS_SOFTWARE=1"};
    {
        const harness::Veza x(server.ime().c_str());
        ASSERT_EQ(DefaultDepth(x.d(), DefaultScreen(x.d())), dubina);
    }
    for (const SlucajPokretanja &c : slucajevi_pokretanja) {
        SCOPED_TRACE(c.program);
        const fs::path slika = mapa.put / (std::string(c.program) + ".png");
        harness::Proces program(std::string(GRADNJA) + "/" + c.program, {}, okolina);
        harness::Proces snimka(
            std::string(GRADNJA) + "/snimka/snimka",
            {std::string(c.program) == "vjetromjer" ? "Vjetromjer" : "Kvadar", slika.string(), "1"},
            okolina, harness::Izlazi::greska_i_izlaz);
        ASSERT_TRUE(snimka.cekaj_kraj(rok_skripte)) << snimka.standardna_greska();
        EXPECT_TRUE(snimka.izasao_s(0)) << snimka.standardna_greska();
        EXPECT_TRUE(program.cekaj_kraj(rok_skripte)) << "q ends the program";
        const harness::Slika s = harness::ucitaj_png(slika.string());
        ASSERT_EQ(s.sirina, 600);
        ASSERT_EQ(s.visina, 600);
        // At 16 bits red and blue have 5 bits: each channel may be half a
        // step (255 / 31 / 2) off the 8-bit colour, besides the rounding.
        if (std::string(c.program) == "vjetromjer")
            provjeri_vjetromjer_uz(s, dubina == 16 ? 2 + 255.0 / 31 / 2 : 2);
        else
            c.provjeri(s);
        harness::spremi_ako_neuspjeh(s, std::string(c.program) + "-" + std::to_string(dubina));
    }
}

INSTANTIATE_TEST_SUITE_P(, SnimkaDubine, testing::Values(16, 30),
                         [](const testing::TestParamInfo<int> &i) {
                             return "dubina" + std::to_string(i.param);
                         });

// No window of the title (a program that never opened one): after its wait
// the tool says so in one line, saves nothing and ends with status 1.
TEST(SnimkaBezProzora, JedanRedIStatus)
{
    const harness::VirtualniServer server;
    const harness::PrivremenaMapa mapa;
    const fs::path slika = mapa.put / "nista.png";
    harness::Proces snimka(std::string(GRADNJA) + "/snimka/snimka", {"Nepostojeci", slika.string()},
                           {"DISPLAY=" + server.ime()}, harness::Izlazi::greska_i_izlaz);
    ASSERT_TRUE(snimka.cekaj_kraj(rok_skripte)) << snimka.standardna_greska();
    EXPECT_TRUE(snimka.izasao_s(1)) << snimka.standardna_greska();
    EXPECT_EQ(snimka.standardna_greska(), "no window titled Nepostojeci\n");
    EXPECT_FALSE(fs::exists(slika));
}

// A window whose visual has no fixed colour masks (an 8-bit server's
// colour map): the tool saves no picture, says why in one line, and ends
// with status 1.
TEST(SnimkaBezMaski, VizualPaleteJedanRedIStatus)
{
    const harness::VirtualniServer server({"-screen", "0", "640x480x8"});
    const harness::PrivremenaMapa mapa;
    const harness::Veza x(server.ime().c_str());
    ASSERT_EQ(DefaultVisual(x.d(), DefaultScreen(x.d()))->c_class, PseudoColor);
    const Window w = XCreateSimpleWindow(x, DefaultRootWindow(x.d()), 0, 0, 100, 100, 0, 0, 0);
    XStoreName(x, w, "Paleta");
    XSelectInput(x, w, KeyPressMask);
    XMapWindow(x, w);
    XSync(x, False);
    const fs::path slika = mapa.put / "paleta.png";
    harness::Proces snimka(std::string(GRADNJA) + "/snimka/snimka", {"Paleta", slika.string(), "0"},
                           {"DISPLAY=" + server.ime()}, harness::Izlazi::greska_i_izlaz);
    ASSERT_TRUE(snimka.cekaj_kraj(rok_skripte)) << snimka.standardna_greska();
    EXPECT_TRUE(snimka.izasao_s(1)) << snimka.standardna_greska();
    const std::string izlaz = snimka.standardna_greska();
    EXPECT_THAT(izlaz, HasSubstr("visual is not TrueColor (depth 8)")) << izlaz;
    EXPECT_EQ(std::count(izlaz.begin(), izlaz.end(), '\n'), 1) << izlaz;
    EXPECT_FALSE(fs::exists(slika));
}

// ------------------------------------------------ the README's packager's build

// The README's commands for a build without any test tool, run as they
// stand (on the stand-in project): they configure with the tests off, build,
// and stage the install under ./staging.
TEST(ReadmePakiranje, NaredbeBezTestovaGradeIInstaliraju)
{
    const std::string readme = harness::procitaj(fs::path(IZVOR) / "README.md");
    const std::string uvod = "To build without any test tool, switch the tests off:\n\n";
    const std::size_t pocetak = readme.find(uvod);
    ASSERT_NE(pocetak, std::string::npos);
    const std::size_t od = pocetak + uvod.size();
    std::string naredbe;
    std::istringstream redovi(readme.substr(od, readme.find("\n\n", od) - od));
    for (std::string red; std::getline(redovi, red);) {
        ASSERT_EQ(red.rfind("    ", 0), 0U) << "a command block, indented: " << red;
        naredbe += red.substr(4) + "\n";
    }
    const KopijaStabla stablo;
    const Ishod i = pokreni_skriptu(
        "-c", {"cd \"$1\" && set -e && eval \"$2\"", "sh", stablo.korijen().string(), naredbe});
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 0) << naredbe << i.izlaz;
    EXPECT_TRUE(fs::is_regular_file(stablo.korijen() / "staging/usr/share/zamjena/napravljeno"))
        << naredbe << i.izlaz;
    EXPECT_THAT(harness::procitaj(stablo.korijen() / "build/CMakeCache.txt"),
                HasSubstr("\nBUILD_TESTING:BOOL=OFF\n"))
        << naredbe;
}

// ------------------------------------------------ the README's lists of packages

// The README names the packages of each task as the preparation installs
// them: its table of what each task needs, by the Debian names (the build
// and the GL driver are the program task's, the headless run adds the
// virtual X server's task, the tests and the package's checks add the test
// task's), and the packagers' section names every package of the test task.
TEST(ReadmePaketi, PopisiSuPopisiZadaca)
{
    const Ishod zadace = pokreni_skriptu(
        "-c", {"set -e; eval \"$(sed -n '/^program=(/,/^)/p; /^zaslon=(/p; /^testovi=(/,/^)/p' "
               "\"$0\")\"; echo \"${program[*]}\"; echo \"${zaslon[*]}\"; "
               "echo \"${testovi[*]}\"",
               std::string(IZVOR) + "/skripte/pripremi.sh"});
    ASSERT_TRUE(zadace.zavrsio && zadace.status == 0) << zadace.izlaz;
    std::istringstream redovi(zadace.izlaz);
    std::array<std::set<std::string>, 3> zadaca;  // program, zaslon, testovi
    for (std::set<std::string> &z : zadaca) {
        std::string red;
        std::getline(redovi, red);
        std::istringstream rijeci(red);
        for (std::string r; rijeci >> r;)
            z.insert(r);
    }
    ASSERT_THAT(zadaca[2], testing::Contains("googletest")) << zadace.izlaz;
    const auto bez = [](std::set<std::string> a, const std::set<std::string> &b) {
        for (const std::string &x : b)
            a.erase(x);
        return a;
    };

    const std::string readme = harness::procitaj(fs::path(IZVOR) / "README.md");
    // The Debian cell of the table's row that begins with `redak`.
    const auto stupac = [&](const std::string &redak) {
        std::set<std::string> paketi;
        const std::size_t pocetak = readme.find("\n| " + redak + " |");
        EXPECT_NE(pocetak, std::string::npos) << redak;
        if (pocetak == std::string::npos)
            return paketi;
        const std::size_t od = readme.find('|', pocetak + 3 + redak.size()) + 1;
        std::istringstream rijeci(readme.substr(od, readme.find('|', od) - od));
        for (std::string r; rijeci >> r;)
            paketi.insert(std::regex_replace(r, std::regex("`"), ""));
        return paketi;
    };
    std::set<std::string> program = stupac("building");
    program.merge(stupac("running (the GL driver)"));
    EXPECT_EQ(program, zadaca[0]);
    EXPECT_EQ(stupac("a headless run, as well"), bez(zadaca[1], zadaca[0]));
    std::set<std::string> testovi = stupac("the tests, as well");
    testovi.merge(stupac("the Debian package's checks, as well (skipped without dpkg)"));
    EXPECT_EQ(testovi, bez(zadaca[2], zadaca[1]));

    const std::size_t odjeljak = readme.find("\n## For packagers\n");
    ASSERT_NE(odjeljak, std::string::npos);
    const std::string za_pakete =
        readme.substr(odjeljak, readme.find("\n## ", odjeljak + 1) - odjeljak);
    std::set<std::string> imenovani;
    static const std::regex ime("`([a-z0-9][a-z0-9+.-]+)`");
    for (std::sregex_iterator m(za_pakete.begin(), za_pakete.end(), ime), kraj; m != kraj; ++m)
        imenovani.insert((*m)[1].str());
    for (const std::string &p : zadaca[2])
        EXPECT_THAT(imenovani, testing::Contains(p)) << "not named for packagers";
}

// ------------------------------------------------ no display for this binary

// The scripts' cases need no X server: this binary starts none, and its
// cases see no display, not even the one of the desktop the tests were
// started from (a script that fell back to it would open windows there).
TEST(BezZaslona, SlucajNemaZaslona) { EXPECT_EQ(std::getenv("DISPLAY"), nullptr); }

TEST(BezZaslona, ZaslonRadnePovrsineNeStizeDoSlucaja)
{
    harness::Proces p("/proc/self/exe", {"--gtest_filter=BezZaslona.SlucajNemaZaslona"},
                      {"DISPLAY=:0"}, harness::Izlazi::greska_i_izlaz);
    ASSERT_TRUE(p.cekaj_kraj(harness::dugi_rok));
    EXPECT_TRUE(p.izasao_s(0)) << p.standardna_greska();
}

// ------------------------------------------------ the group's guard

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
    const Ishod c =
        pokreni_skriptu("-c",
                        {"\"$1\" -S \"$2/izvor\" -B \"$3\" >/dev/null && \"$4\" --test-dir \"$3\"",
                         "sh", CMAKE_PROGRAM, mapa.put.string(), gradnja.string(), CTEST_PROGRAM},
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

// ------------------------------------------------ the package's picture checks

// The maintainers' one-square program for a driver's fault in lighting by
// a point light: with a driver that lights right (llvmpipe and softpipe
// here) it prints the centre pixel, equal to what lighting at the corners
// gives, and ends with 0; with one that takes the point light for a light
// infinitely far away (a preloaded stand-in) the pixel differs and it
// ends with 1; without a display it ends with 2.
TEST(SvjetloUTocki, RazlikujeIspravnoOdKrivogOsvjetljenja)
{
    const Ishod bez = pokreni_skriptu("-c", {"exec \"$1\" 1", "sh", SVJETLO}, {"DISPLAY="});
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
                    pokreni_skriptu("-c", {"exec \"$1\" \"$2\"", "sh", SVJETLO, visina}, okolina);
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

// debian/tests/slika.py's comparison, by which the package's own test sees
// the rotor turn and the cube turn on r: two screenshots (xwd) of the same
// screen differ in no pixel, and after a rectangle is drawn in exactly its
// pixels.
TEST(SlikaPaketa, RazlikaBrojiPromijenjenePiksele)
{
    const harness::VirtualniServer server({"-screen", "0", "320x240x24"});
    const harness::PrivremenaMapa mapa;
    const auto xwd = [&](const std::string &ime) {
        const Ishod i = pokreni_skriptu("-c", {"xwd -root -silent -display \"$1\" >\"$2\"", "sh",
                                               server.ime(), (mapa.put / ime).string()});
        EXPECT_EQ(i.status, 0) << i.izlaz;
    };
    const auto razlika = [&](const char *a, const char *b) {
        const Ishod i = pokreni_skriptu("-c", {"python3 \"$1\" razlika \"$2\" \"$3\"", "sh",
                                               std::string(IZVOR) + "/debian/tests/slika.py",
                                               (mapa.put / a).string(), (mapa.put / b).string()});
        EXPECT_EQ(i.status, 0) << i.izlaz;
        return i.izlaz;
    };
    xwd("prva.xwd");
    xwd("ista.xwd");
    {
        const harness::Veza x(server.ime().c_str());
        GC gc = XCreateGC(x, DefaultRootWindow(x.d()), 0, nullptr);
        XSetForeground(x, gc, 0x00ff8000);
        XFillRectangle(x, DefaultRootWindow(x.d()), gc, 10, 20, 30, 40);
        XFreeGC(x, gc);
        XSync(x, False);
    }
    xwd("druga.xwd");
    EXPECT_EQ(razlika("prva.xwd", "ista.xwd"), "0\n");
    EXPECT_EQ(razlika("prva.xwd", "druga.xwd"), std::to_string(30 * 40) + "\n");
}

// ------------------------------------------------ provjeri_u_chrootu.sh

class ChrootArgumenti : public testing::TestWithParam<std::vector<std::string>> {};

// Run in a scratch tree with stand-ins for every tool that the check would
// go on to (and an id that says root, as the check is run): a fault in the
// argument check reaches only the stand-ins, and their calls fail the case.
TEST_P(ChrootArgumenti, KrivaUporabaZavrsavaSDvaPrijeIcegaDrugog)
{
    const KopijaStabla stablo;
    for (const char *alat : {"git", "dpkg-buildpackage"})
        stablo.dodaj_lazni(alat);
    pisi(stablo.scenarij(), "KORIJEN=1\n");
    const Ishod i = stablo.pokreni("odrzavatelji/provjeri_u_chrootu.sh", GetParam());
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(harness::procitaj(stablo.pozivi()), "")
        << "nothing is run before the usage is checked";
    EXPECT_EQ(i.status, 2) << i.izlaz;
    EXPECT_THAT(i.izlaz, testing::AnyOf(testing::StartsWith("usage: "),
                                        HasSubstr("is not a Debian package name")))
        << i.izlaz;
    EXPECT_EQ(std::count(i.izlaz.begin(), i.izlaz.end(), '\n'), 1) << "one line only\n" << i.izlaz;
}

INSTANTIATE_TEST_SUITE_P(
    , ChrootArgumenti,
    testing::Values(std::vector<std::string>{}, std::vector<std::string>{"wheezy"},
                    std::vector<std::string>{"--nepoznato", "bookworm"},
                    std::vector<std::string>{"--bez-paketa", "xvfb", "bookworm"},
                    std::vector<std::string>{"--bez-sudoa", "--sudo-za-apt", "bookworm"},
                    std::vector<std::string>{"--bez-apta", "--bez-paketa", "xvfb;rm -rf /",
                                             "bookworm"},
                    // The package's modes are another script's now.
                    std::vector<std::string>{"--paket", "bookworm"},
                    std::vector<std::string>{"--krizno", "arm64", "bookworm"}));

// The check's own verdict, run against stand-ins for mmdebstrap, mount,
// chroot and git (and for id, which says root): nothing is made or mounted
// and nothing runs inside; a command "inside" fails when the scenario says
// so. The status is 1 exactly when a README command failed, each command's
// status is printed, and the temporary system's folder is gone at the end.
struct SlucajChroota {
    const char *ime;
    std::vector<std::string> argumenti;
    std::string pada;  // CHROOT_PADA: the failing command's words
    int status;
    std::vector<std::string> redovi;  // lines of the output
    std::string korisnik;             // as whom the README's commands run
};
void PrintTo(const SlucajChroota &c, std::ostream *os) { *os << c.ime; }

class ChrootStatus : public testing::TestWithParam<SlucajChroota> {};

TEST_P(ChrootStatus, StatusJeStatusNaredbiUnutra)
{
    const SlucajChroota &c = GetParam();
    const KopijaStabla stablo;
    for (const char *alat : {"git"})
        stablo.dodaj_lazni(alat);
    pisi(stablo.scenarij(), "KORIJEN=1\nCHROOT_PADA='" + c.pada + "'\n");
    const Ishod i = stablo.pokreni("odrzavatelji/provjeri_u_chrootu.sh", c.argumenti);
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    if (i.izlaz.find("no Debian archive found") != std::string::npos)
        GTEST_SKIP() << "this machine's apt has no Debian archive for the check to name";
    EXPECT_EQ(i.status, c.status) << i.izlaz;
    for (const std::string &red : c.redovi)
        EXPECT_THAT(i.izlaz, HasSubstr("\n" + red)) << i.izlaz;
    const std::string pozivi = harness::procitaj(stablo.pozivi());
    for (const char *naredba : {"bash skripte/pokreni.sh", "bash skripte/testovi.sh"}) {
        const bool u_redovima = std::any_of(c.redovi.begin(), c.redovi.end(), [&](auto &r) {
            return r.find(naredba) != std::string::npos;
        });
        EXPECT_EQ(pozivi.find("chroot --userspec=" + c.korisnik + ":" + c.korisnik) !=
                          std::string::npos &&
                      pozivi.find(naredba) != std::string::npos,
                  u_redovima)
            << naredba << " ran (as " << c.korisnik << ") exactly when expected\n"
            << pozivi;
    }
    // The README's commands run in the language of the mode: German for
    // --njemacki, else the plain C locale.
    const auto ima = [&](const char *a) {
        return std::find(c.argumenti.begin(), c.argumenti.end(), a) != c.argumenti.end();
    };
    const bool njemacki = ima("--njemacki");
    // The new system is made with apt told to accept an outdated release
    // file for unstable alone (the archive's snapshots of it may be past
    // their date; another release's date is still checked), and with what
    // the mode needs: sudo for --sudo-za-apt, the locales for --njemacki.
    std::smatch sustav;
    ASSERT_TRUE(std::regex_search(pozivi, sustav, std::regex("(?:^|\n)mmdebstrap ([^\n]*)\n")))
        << pozivi;
    EXPECT_EQ(sustav[1].str().find("--aptopt=Acquire::Check-Valid-Until \"false\"") !=
                  std::string::npos,
              ima("sid"))
        << sustav[1];
    EXPECT_THAT(sustav[1].str(),
                HasSubstr(std::string(" --include=ca-certificates,git,passwd,mount") +
                          (ima("--sudo-za-apt") ? ",sudo" : "") + (njemacki ? ",locales" : "") +
                          " "));
    EXPECT_THAT(pozivi, HasSubstr(std::string(" LANG=") + (njemacki ? "de_DE.UTF-8" : "C.UTF-8") +
                                  " bash -c cd "))
        << pozivi;
    // What the mode writes into the new system before the README's
    // commands run: the German locale to make, the sudo rule, the broken
    // apt source; and nothing of it in another mode.
    struct Zapis {
        const char *zastavica, *datoteka, *redak;  // the line as a regular expression
    };
    for (const Zapis &z : {Zapis{"--njemacki", "etc/locale.gen", "de_DE\\.UTF-8 UTF-8"},
                           Zapis{"--sudo-za-apt", "etc/sudoers.d/samo-apt",
                                 "korisnik ALL=\\(root\\) NOPASSWD: /usr/bin/apt-get"},
                           Zapis{"--los-izvor", "etc/apt/sources.list.d/pokvareni.list",
                                 "deb http[^ ]*/debian/? vjetromjer-nema-ovog-izdanja main"}}) {
        SCOPED_TRACE(z.zastavica);
        const std::string datoteka = std::string("\n  > ") + z.datoteka + ": ";
        if (ima(z.zastavica)) {
            EXPECT_TRUE(std::regex_search(pozivi, std::regex(datoteka + z.redak + "\n"))) << pozivi;
        } else {
            EXPECT_THAT(pozivi, Not(HasSubstr(datoteka))) << pozivi;
        }
    }
    // --bez-apta: the test command's dependencies installed with apt first,
    // as root in the new system, and then apt's and dpkg's tools taken off
    // the README's commands' PATH; --bez-paketa PKG removes that one package
    // in between.
    const bool bez_apta = ima("--bez-apta");
    const std::size_t prva_naredba = pozivi.find("\nchroot --userspec=");
    EXPECT_EQ(pozivi.find(" || cd /; bash skripte/pripremi.sh testovi\n") < prva_naredba, bez_apta)
        << pozivi;
    EXPECT_THAT(pozivi, HasSubstr(bez_apta ? "\n  > on the PATH:\n"
                                           : "\n  > on the PATH: usr/bin/apt usr/bin/apt-get "
                                             "usr/bin/apt-cache usr/bin/apt-config "
                                             "usr/bin/apt-mark usr/bin/dpkg usr/bin/dpkg-query\n"))
        << pozivi;
    const auto bez_paketa = std::find(c.argumenti.begin(), c.argumenti.end(), "--bez-paketa");
    const std::size_t uklonjen = pozivi.find(" apt-get remove -y -q ");
    EXPECT_EQ(uklonjen < prva_naredba, bez_paketa != c.argumenti.end()) << pozivi;
    if (bez_paketa != c.argumenti.end()) {
        EXPECT_THAT(pozivi, HasSubstr(" apt-get remove -y -q " + *std::next(bez_paketa) + " "));
    }
    std::smatch m;
    ASSERT_TRUE(std::regex_search(i.izlaz, m, std::regex(" into (/[^ \n]+)\n"))) << i.izlaz;
    EXPECT_FALSE(fs::exists(m[1].str())) << "the temporary system's folder is removed";
    // The new system's root is a private mount point of its own, and it has
    // this machine's /proc, /sys and /dev, all bound before the first
    // command runs in it and released after the last.
    const std::string korijen = m[1].str();
    const std::size_t prvi = pozivi.find("\nchroot "), zadnji = pozivi.rfind("\nchroot ");
    ASSERT_NE(prvi, std::string::npos) << pozivi;
    EXPECT_LT(pozivi.find("\nmount --bind " + korijen + " " + korijen + "\n"), prvi) << pozivi;
    EXPECT_LT(pozivi.find("\nmount --make-private " + korijen + "\n"), prvi) << pozivi;
    const std::size_t korijen_otpusten = pozivi.rfind("\numount -R -l " + korijen + "\n");
    EXPECT_NE(korijen_otpusten, std::string::npos) << pozivi;
    if (korijen_otpusten != std::string::npos) {
        EXPECT_GT(korijen_otpusten, zadnji) << pozivi;
    }
    for (const std::string mapa : {"proc", "sys", "dev"}) {
        SCOPED_TRACE(mapa);
        const std::string cilj = korijen + "/" + mapa;
        const std::size_t vezano = pozivi.find("\nmount --rbind /" + mapa + " " + cilj + "\n");
        const std::size_t odvojeno = pozivi.find("\nmount --make-rslave " + cilj + "\n");
        const std::size_t otpusteno = pozivi.rfind("\numount -R -l " + cilj + "\n");
        EXPECT_LT(vezano, prvi) << pozivi;
        EXPECT_LT(odvojeno, prvi) << pozivi;
        EXPECT_NE(otpusteno, std::string::npos) << pozivi;
        if (otpusteno != std::string::npos) {
            EXPECT_GT(otpusteno, zadnji) << pozivi;
        }
    }
}

// ------------------------------------------------ provjeri_debian.sh

// A folder standing for a system's PATH without apt and dpkg: a link to
// every command of the usual folders, but for apt's and dpkg's and those
// named.
fs::path put_bez(const fs::path &mapa, const std::vector<std::string> &uklonjeni)
{
    std::set<std::string> izostavi{"apt-cache", "apt-config", "apt-mark"};
    izostavi.insert(alati_koji_mijenjaju.begin(), alati_koji_mijenjaju.end());
    izostavi.insert(uklonjeni.begin(), uklonjeni.end());
    fs::create_directories(mapa);
    for (const char *izvor :
         {"/usr/local/sbin", "/usr/local/bin", "/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
        std::error_code greska;
        for (const auto &e : fs::directory_iterator(izvor, greska)) {
            const std::string ime = e.path().filename().string();
            if (izostavi.count(ime) == 0 && !fs::exists(fs::symlink_status(mapa / ime)))
                fs::create_symlink(e.path(), mapa / ime);
        }
    }
    return mapa;
}

// The name of the user who runs the tests.
std::string ime_korisnika()
{
    const passwd *p = getpwuid(geteuid());
    return p != nullptr ? p->pw_name : std::to_string(geteuid());
}

// The check by Debian's own builders, in a scratch tree against stand-ins
// for sbuild, autopkgtest, piuparts, mmdebstrap and the rest (and an id
// that says root): what it is not given, or what is missing to run it,
// ends it with one line and status 2 before anything is built.
TEST(ProvjeraDebiana, KrivaUporabaIliNedostatakZavrsavaSDva)
{
    struct Slucaj {
        std::vector<std::string> argumenti;
        std::string scenarij;
        std::string kaze;
        std::string bez = "";  // a tool the system's PATH has not
    };
    for (const Slucaj &c :
         {Slucaj{{}, "", "usage: "}, Slucaj{{"paket"}, "", "usage: "},
          Slucaj{{"paket", "wheezy"}, "", "usage: "},
          Slucaj{{"paket", "bookworm", "x"}, "", "usage: "},
          Slucaj{{"krizno", "armhf;rm -rf /", "bookworm"}, "", "usage: "},
          Slucaj{{"krizno", "bookworm"}, "", "usage: "},
          Slucaj{{"paket", "bookworm"},
                 "BEZ_PODIDOVA=1\n",
                 "needs subordinate user ids for " + ime_korisnika() +
                     ", who has none: usermod --add-subuids 100000-165535 --add-subgids "
                     "100000-165535 " +
                     ime_korisnika() + "\n"},
          Slucaj{{"paket", "sid"}, "KORIJEN=0\n", "piuparts needs root"},
          // Without uidmap's getsubids, the check would take the
          // user for one without subordinate ids.
          Slucaj{{"krizno", "arm64", "trixie"},
                 "",
                 "getsubids is missing; install sbuild, mmdebstrap, uidmap",
                 "getsubids"},
          // Each architecture's own emulator.
          Slucaj{{"krizno", "s390x", "trixie"}, "", "qemu-s390x is missing; install", "qemu-s390x"},
          Slucaj{{"krizno", "arm64", "sid"}, "", "qemu-aarch64 is missing", "qemu-aarch64"},
          Slucaj{{"krizno", "armel", "bookworm"}, "", "qemu-arm is missing", "qemu-arm"},
          Slucaj{{"krizno", "armhf", "sid"}, "", "qemu-arm is missing", "qemu-arm"},
          Slucaj{{"krizno", "i386", "trixie"}, "", "qemu-i386 is missing", "qemu-i386"},
          Slucaj{
              {"krizno", "mips64el", "bookworm"}, "", "qemu-mips64el is missing", "qemu-mips64el"},
          Slucaj{{"krizno", "ppc64el", "bookworm"}, "", "qemu-ppc64le is missing", "qemu-ppc64le"},
          Slucaj{{"krizno", "riscv64", "sid"}, "", "qemu-riscv64 is missing", "qemu-riscv64"},
          // Architectures that the archive has for some releases only.
          Slucaj{{"krizno", "riscv64", "bookworm"},
                 "",
                 "riscv64 is an architecture from trixie (Debian 13) on; usage: "},
          Slucaj{{"krizno", "mips64el", "trixie"},
                 "",
                 "mips64el is an architecture of bookworm (Debian 12) alone; usage: "},
          Slucaj{{"krizno", "mips64el", "sid"}, "", "mips64el is an architecture of bookworm"},
          Slucaj{{"krizno", "armel", "sid"},
                 "",
                 "armel is an architecture up to trixie (Debian 13); usage: "},
          Slucaj{{"krizno", "sparc64", "sid"}, "", "usage: "}}) {
        SCOPED_TRACE(testing::PrintToString(c.argumenti));
        const KopijaStabla stablo;
        for (const char *alat :
             {"sbuild", "autopkgtest", "piuparts", "newuidmap", "qemu-aarch64", "qemu-i386"})
            if (c.bez != alat)
                stablo.dodaj_lazni(alat);
        std::vector<std::string> okolina;
        if (c.bez != "getsubids")
            stablo.dodaj_lazni("getsubids");
        if (!c.bez.empty())
            okolina.push_back("PATH=" + stablo.lazni().string() + ":" +
                              put_bez(stablo.privremena() / "bin", {c.bez}).string());
        pisi(stablo.scenarij(), "KORIJEN=1\n" + c.scenarij);
        const Ishod i = stablo.pokreni("odrzavatelji/provjeri_debian.sh", c.argumenti, okolina);
        ASSERT_TRUE(i.zavrsio) << i.izlaz;
        EXPECT_EQ(i.status, 2) << i.izlaz;
        EXPECT_THAT(i.izlaz, HasSubstr(c.kaze)) << i.izlaz;
        EXPECT_EQ(std::count(i.izlaz.begin(), i.izlaz.end(), '\n'), 1) << i.izlaz;
        // The line is on standard error: nothing on standard output.
        std::vector<std::string> samo_izlaz{
            "exec bash \"$0\" \"$@\" 2>/dev/null",
            (stablo.korijen() / "odrzavatelji/provjeri_debian.sh").string()};
        samo_izlaz.insert(samo_izlaz.end(), c.argumenti.begin(), c.argumenti.end());
        std::vector<std::string> okolina_izlaza = stablo.okolina_lazni();
        okolina_izlaza.insert(okolina_izlaza.end(), okolina.begin(), okolina.end());
        EXPECT_EQ(pokreni_skriptu("-c", samo_izlaz, okolina_izlaza).izlaz, "");
        const std::string pozivi = harness::procitaj(stablo.pozivi());
        for (const char *alat : {"sbuild", "mmdebstrap", "autopkgtest", "piuparts"})
            EXPECT_THAT(pozivi, Not(HasSubstr(std::string("\n") + alat + " "))) << pozivi;
    }
}

// Its verdict: sbuild (in unshare mode, on the build system that
// mmdebstrap makes when it is missing, for the release named), then
// autopkgtest on its unshare server, then piuparts; each failure ends the
// check with status 1 before the next step, and names the step. For sid,
// apt accepts an outdated release file, and piuparts too. A cross build's
// package whose programs are not of its architecture fails before any
// system runs them. The temporary folder is gone at the end and the
// scratch tree is as it was.
TEST(ProvjeraDebiana, StatusJeStatusKoraka)
{
    // The check makes and reads real packages with dpkg's own tools, as its
    // stand-in sbuild does: on a system without dpkg it has nothing to judge.
    if (std::system("{ command -v dpkg && command -v dpkg-deb && command -v dpkg-source; } "
                    ">/dev/null 2>&1") != 0)
        GTEST_SKIP() << "this machine has no dpkg, dpkg-deb or dpkg-source";
    struct Slucaj {
        const char *ime;
        std::vector<std::string> argumenti;
        std::string scenarij;
        int status;
        std::string kaze;
        std::vector<std::string> pozvani, nepozvani;
    };
    std::string domaca = pokreni_skriptu("-c", {"dpkg --print-architecture"}).izlaz;
    domaca.erase(domaca.find_last_not_of('\n') + 1);
    for (const Slucaj &c :
         {Slucaj{"all pass",
                 {"paket", "bookworm"},
                 "",
                 0,
                 "== bookworm: piuparts passed",
                 {"\nsbuild --chroot-mode=unshare --chroot=", "--dist=bookworm --no-run-lintian",
                  "\nautopkgtest --apt-upgrade ", " -- unshare --release bookworm --tarball ",
                  // the programs' package alone, not its debug symbols'
                  "/izgradnja/vjetromjer_1.0.0_" + domaca + ".deb -- unshare ",
                  "\npiuparts --distribution=bookworm --mirror=",
                  " --ignore=/var/cache/debconf/tmp.ci/ ",
                  "\nmmdebstrap --quiet --variant=buildd --include=apt-utils bookworm "},
                 {"Check-Valid-Until", "--no-check-valid-until", "--host=", "dbgsym"}},
          Slucaj{"sid",
                 {"paket", "sid"},
                 "",
                 0,
                 "== sid: piuparts passed",
                 {"\nmmdebstrap --quiet --variant=buildd --include=apt-utils "
                  "--aptopt=Acquire::Check-Valid-Until "
                  "\"false\" sid ",
                  " --no-check-valid-until "},
                 {}},
          Slucaj{"sbuild fails",
                 {"paket", "trixie"},
                 "SBUILD_PADA=1\n",
                 1,
                 "== trixie: sbuild failed",
                 {"CMake Error: Could NOT find PNG"},
                 {"\nautopkgtest ", "\npiuparts "}},
          // A dependency that the archive lists but cannot serve.
          Slucaj{"sbuild cannot fetch a dependency",
                 {"krizno", "s390x", "trixie"},
                 "SBUILD_PADA=404\n",
                 1,
                 "Err:5 http://deb.debian.org/debian trixie/main s390x libc6 s390x 2.41-12\n"
                 "  404  Not Found [IP: 192.0.2.1 80]\n== trixie: sbuild failed --host=s390x",
                 {},
                 {"--architectures="}},
          Slucaj{"autopkgtest fails",
                 {"paket", "bookworm"},
                 "AUTOPKGTEST_PADA=1\n",
                 1,
                 "== bookworm: autopkgtest failed (status 4)",
                 {"programi             FAIL"},
                 {"\npiuparts "}},
          Slucaj{"piuparts fails",
                 {"paket", "bookworm"},
                 "PIUPARTS_PADA=1\n",
                 1,
                 "== bookworm: piuparts failed",
                 {"Package purging left files"},
                 {}},
          // The package installed and its programs drawn by each of
          // Mesa's software rasterisers, on this machine's X server (of
          // the same byte order), in a network of their own.
          Slucaj{"a cross build drawn right",
                 {"krizno", "arm64", "bookworm"},
                 "SBUILD_ELF=\"$TMPDIR/aarch64.elf\"\n",
                 0,
                 "== bookworm: the arm64 package's check passed",
                 {"/usr/bin/vjetromjer is an ELF file for AArch64",
                  "/usr/bin/prikaz_kvadra is an ELF file for AArch64",
                  " --architectures=" + domaca + ",arm64 ", "libgl1-mesa-dri:arm64 --include=xvfb ",
                  "for r in llvmpipe softpipe; do echo \"-- $r\"; unshare --net chroot ",
                  "GALLIUM_DRIVER=$r bash ../programi_na_zaslonu.sh \\\"qemu-aarch64 -L /\\\" 10 ",
                  "--customize-hook=mkdir -p \"$1/tmp/paket/llvmpipe\" \"$1/tmp/paket/softpipe\" ",
                  "copy-in odrzavatelji/programi_na_zaslonu.sh skripte/virtualni_zaslon.sh ",
                  "/gradnja/snimka/snimka /tmp/paket --customize-hook=",
                  "copy-out /tmp/paket/llvmpipe /tmp/paket/softpipe "},
                 {"Xvfb.arm64", "byte order", "llvmpipe's pictures"}},
          // Where llvmpipe draws wrongly under the emulator and softpipe
          // draws right, the fault is llvmpipe's, named in one line.
          Slucaj{
              "llvmpipe's pictures wrong, softpipe's right",
              {"krizno", "arm64", "bookworm"},
              "SBUILD_ELF=\"$TMPDIR/aarch64.elf\"\nSLIKE_llvmpipe=kriva\n",
              0,
              "\n== bookworm: llvmpipe's pictures of prikaz_kvadra,vjetromjer under qemu-aarch64 "
              "are wrong and softpipe's are right: llvmpipe's fault on arm64, not the "
              "package's\n== bookworm: the arm64 package's check passed",
              {},
              {}},
          Slucaj{"softpipe's pictures wrong",
                 {"krizno", "arm64", "bookworm"},
                 "SBUILD_ELF=\"$TMPDIR/aarch64.elf\"\nSLIKE_softpipe=kriva\n",
                 1,
                 "PaketUChrootu.SlikaPrikazujeProgram/vjetromjer, where GetParam()",
                 {"== bookworm: the pictures under qemu-aarch64 do not show the programs "
                  "(softpipe's)\n"},
                 {}},
          Slucaj{"both rasterisers' pictures wrong",
                 {"krizno", "arm64", "bookworm"},
                 "SBUILD_ELF=\"$TMPDIR/aarch64.elf\"\nSLIKE_softpipe=kriva\nSLIKE_llvmpipe=kriva\n",
                 1,
                 "== bookworm: the pictures under qemu-aarch64 do not show the programs "
                 "(softpipe's and llvmpipe's)\n",
                 {},
                 {}},
          // s390x's programs draw on an X server of their own byte order:
          // s390x's Xvfb, started through the emulator.
          Slucaj{"a big-endian target's own X server",
                 {"krizno", "s390x", "bookworm"},
                 "SBUILD_ELF=\"$TMPDIR/s390x.elf\"\n",
                 0,
                 "== bookworm: s390x's byte order is not " + domaca +
                     "'s: the X server is s390x's own, under qemu-s390x",
                 {"/usr/bin/vjetromjer is an ELF file for IBM S/390",
                  "libgl1-mesa-dri:s390x --include=xvfb:s390x,x11-xkb-utils:s390x "
                  "--customize-hook=for b in Xvfb xkbcomp; do mv \"$1/usr/bin/$b\" "
                  "\"$1/usr/bin/$b.s390x\" && printf \"#!/bin/sh\\nexec qemu-s390x -L / "
                  "/usr/bin/%s.s390x \\\"\\$@\\\"\\n\" \"$b\" >\"$1/usr/bin/$b\" && chmod 755 "
                  "\"$1/usr/bin/$b\" || exit 1; done ",
                  "== bookworm: the s390x package's check passed"},
                 {}},
          Slucaj{"a cross build whose package names another architecture",
                 {"krizno", "arm64", "bookworm"},
                 "SBUILD_ELF=\"$TMPDIR/aarch64.elf\"\nSBUILD_ARHITEKTURA=amd64\n",
                 1,
                 "== bookworm: the package is not of arm64",
                 {"Architecture: amd64", "/usr/bin/vjetromjer is an ELF file for AArch64"},
                 {"--architectures="}},
          Slucaj{"mips64el, whose drawing is not judged",
                 {"krizno", "mips64el", "bookworm"},
                 "SBUILD_ELF=\"$TMPDIR/mips64.elf\"\n",
                 0,
                 "== bookworm: mips64el's drawing is not judged: under qemu-mips64el every GL "
                 "program dies inside Mesa",
                 {"/usr/bin/vjetromjer is an ELF file for MIPS R3000"},
                 {"--architectures="}},
          Slucaj{"a cross build of another machine's programs",
                 {"krizno", "arm64", "bookworm"},
                 "",
                 1,
                 "== bookworm: the package is not of arm64",
                 {"--host=arm64 --profiles=cross,nocheck", "Architecture: arm64",
                  "/usr/bin/vjetromjer is an ELF file for Advanced Micro Devices X86-64"},
                 {"--architectures="}}}) {
        SCOPED_TRACE(c.ime);
        const KopijaStabla stablo;
        for (const char *alat : {"sbuild", "autopkgtest", "piuparts", "getsubids", "newuidmap",
                                 "qemu-aarch64", "qemu-i386", "qemu-mips64el", "qemu-s390x"})
            stablo.dodaj_lazni(alat);
        fs::copy(fs::path(IZVOR) / "debian", stablo.korijen() / "debian",
                 fs::copy_options::recursive);
        pisi(stablo.scenarij(), "KORIJEN=1\n" + c.scenarij);
        // The header of an AArch64 program (ELF64, little-endian, its
        // machine 183): all that readelf -h reads.
        std::string zaglavlje(64, '\0');
        zaglavlje.replace(0, 7,
                          "\x7f"
                          "ELF\x02\x01\x01");
        zaglavlje[16] = 2;                       // an executable
        zaglavlje[18] = static_cast<char>(183);  // AArch64
        zaglavlje[20] = 1;                       // ELF version 1
        zaglavlje[52] = 64;                      // the header's size
        zaglavlje[54] = 56;                      // a program header's
        zaglavlje[58] = 64;                      // a section header's
        pisi(stablo.privremena() / "aarch64.elf", zaglavlje);
        zaglavlje[18] = 8;  // MIPS
        pisi(stablo.privremena() / "mips64.elf", zaglavlje);
        // An s390x program's: big-endian, each field's low byte last.
        zaglavlje[5] = 2;
        for (const int polje : {16, 18, 20, 52, 54, 58})
            zaglavlje[polje + 1] = std::exchange(zaglavlje[polje], '\0');
        zaglavlje[21] = zaglavlje[22] = '\0';
        zaglavlje[23] = 1;   // ELF version 1, its four bytes
        zaglavlje[19] = 22;  // IBM S/390
        pisi(stablo.privremena() / "s390x.elf", zaglavlje);
        const auto sadrzaj = [&] {
            std::set<std::string> putevi;
            for (const auto &e : fs::recursive_directory_iterator(stablo.korijen()))
                if (e.path() != stablo.pozivi())
                    putevi.insert(fs::relative(e.path(), stablo.korijen()).string());
            return putevi;
        };
        const std::set<std::string> prije = sadrzaj();
        const harness::PrivremenaMapa predmemorija;
        const Ishod i = stablo.pokreni("odrzavatelji/provjeri_debian.sh", c.argumenti,
                                       {"XDG_CACHE_HOME=" + predmemorija.put.string()});
        ASSERT_TRUE(i.zavrsio) << i.izlaz;
        if (i.izlaz.find("no Debian archive found") != std::string::npos)
            GTEST_SKIP() << "this machine's apt has no Debian archive for the check to name";
        EXPECT_EQ(i.status, c.status) << i.izlaz;
        EXPECT_THAT(i.izlaz, HasSubstr(c.kaze)) << i.izlaz;
        if (c.kaze.find("autopkgtest failed") == std::string::npos) {
            EXPECT_THAT(i.izlaz, Not(HasSubstr("autopkgtest's own progress")))
                << "autopkgtest's output goes to its log, shown only when it fails\n"
                << i.izlaz;
        }
        EXPECT_THAT(i.izlaz, Not(HasSubstr("sbuild's own progress")))
            << "sbuild's output goes to its log, not to the terminal\n"
            << i.izlaz;
        const std::string pozivi = harness::procitaj(stablo.pozivi());
        for (const std::string &p : c.pozvani)
            EXPECT_THAT(pozivi + i.izlaz, HasSubstr(p));
        for (const std::string &p : c.nepozvani)
            EXPECT_THAT(pozivi, Not(HasSubstr(p)));
        std::smatch m;
        ASSERT_TRUE(std::regex_search(pozivi, m, std::regex("--build-dir=(/[^ \n]+)/izgradnja")))
            << pozivi;
        EXPECT_FALSE(fs::exists(m[1].str())) << "the temporary folder is removed";
        EXPECT_EQ(sadrzaj(), prije) << i.izlaz;
    }
}

INSTANTIATE_TEST_SUITE_P(
    , ChrootStatus,
    testing::Values(
        SlucajChroota{"ObjeProlaze",
                      {"bookworm"},
                      "",
                      0,
                      {"== bookworm: 'bash skripte/pokreni.sh' ended with status 0 after ",
                       "== bookworm: 'bash skripte/testovi.sh' ended with status 0 after "},
                      "root"},
        SlucajChroota{"TestnaPada",
                      {"trixie"},
                      "testovi.sh",
                      1,
                      {"== trixie: 'bash skripte/pokreni.sh' ended with status 0 after ",
                       "== trixie: 'bash skripte/testovi.sh' ended with status 1 after "},
                      "root"},
        SlucajChroota{"PokretanjePada",
                      {"sid"},
                      "pokreni.sh",
                      1,
                      {"== sid: 'bash skripte/pokreni.sh' ended with status 1 after ",
                       "== sid: 'bash skripte/testovi.sh' ended with status 0 after "},
                      "root"},
        SlucajChroota{"BezSudoaSamoPokretanje",
                      {"--bez-sudoa", "bookworm"},
                      "pokreni.sh",
                      1,
                      {"== bookworm: 'bash skripte/pokreni.sh' ended with status 1 after "},
                      "korisnik"},
        SlucajChroota{"SudoZaAptObjeNaredbe",
                      {"--sudo-za-apt", "bookworm"},
                      "",
                      0,
                      {"== bookworm: korisnik's sudo allows apt-get alone: korisnik ALL=(root) "
                       "NOPASSWD: /usr/bin/apt-get\n",
                       "== bookworm: 'bash skripte/pokreni.sh' ended with status 0 after ",
                       "== bookworm: 'bash skripte/testovi.sh' ended with status 0 after "},
                      "korisnik"},
        SlucajChroota{"BezApta",
                      {"--bez-apta", "bookworm"},
                      "",
                      0,
                      {"== bookworm: apt and dpkg are off the PATH\n",
                       "== bookworm: 'bash skripte/pokreni.sh' ended with status 0 after ",
                       "== bookworm: 'bash skripte/testovi.sh' ended with status 0 after "},
                      "root"},
        SlucajChroota{"BezAptaIBezPaketaSamoPokretanje",
                      {"--bez-apta", "--bez-paketa", "xvfb", "sid"},
                      "pokreni.sh",
                      1,
                      {"== sid: removing xvfb\n", "== sid: apt and dpkg are off the PATH\n",
                       "== sid: 'bash skripte/pokreni.sh' ended with status 1 after "},
                      "root"},
        SlucajChroota{"LosIzvorSamoPokretanje",
                      {"--los-izvor", "bookworm"},
                      "",
                      0,
                      {"== bookworm: a broken apt source: deb ",
                       "== bookworm: 'bash skripte/pokreni.sh' ended with status 0 after "},
                      "root"},
        SlucajChroota{"NjemackiSamoPokretanje",
                      {"--njemacki", "trixie"},
                      "",
                      0,
                      {"== trixie: the commands run with LANG=de_DE.UTF-8\n",
                       "== trixie: 'bash skripte/pokreni.sh' ended with status 0 after "},
                      "root"}),
    ime_slucaja<SlucajChroota>);

}  // namespace
