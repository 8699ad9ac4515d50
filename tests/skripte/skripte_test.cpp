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

// ------------------------------------------------ testovi.sh

const std::vector<std::string> sve_faze{"normalna", "paket", "asan", "tsan", "staticke"};

struct SlucajTestova {
    const char *ime;
    std::vector<std::string> faze;  // the arguments; none for all five
    std::string kvar;               // VJ_KVAR of the stand-in; staticke:format
                                    // adds a badly formatted source
    std::set<std::string> pale;     // the stages that must be reported failed
};
void PrintTo(const SlucajTestova &c, std::ostream *os) { *os << c.ime; }

class TestnaNaredba : public testing::TestWithParam<SlucajTestova> {};

TEST_P(TestnaNaredba, SazetakKazeKojeFazeSuPaleIStatusSeSlaze)
{
    const SlucajTestova &c = GetParam();
    const KopijaStabla stablo;
    if (c.kvar.find("staticke:format") != std::string::npos)
        pisi(stablo.korijen() / "prikaz_kvadra/neuredno.cpp", "int   neuredno( ) {return 1;}\n");
    const Ishod i = stablo.pokreni("testovi.sh", c.faze, {"VJ_KVAR=" + c.kvar});
    ASSERT_TRUE(i.zavrsio) << i.izlaz;

    const std::vector<std::string> &faze = c.faze.empty() ? sve_faze : c.faze;
    const std::string sazetak =
        i.izlaz.substr(std::min(i.izlaz.size(), i.izlaz.rfind("== summary")));
    ASSERT_THAT(sazetak, testing::StartsWith("== summary")) << i.izlaz;
    for (const std::string &f : faze) {
        const bool pala = c.pale.count(f) != 0;
        EXPECT_TRUE(std::regex_search(
            sazetak, std::regex("\n" + f + " +" + (pala ? "FAILED \\(status [1-9]" : "passed "))))
            << f << (pala ? " must be reported failed" : " must be reported passed") << "\n"
            << sazetak;
    }
    const std::size_t n = faze.size();
    if (c.pale.empty()) {
        EXPECT_EQ(i.status, 0) << i.izlaz;
        EXPECT_THAT(sazetak, HasSubstr("\nall " + std::to_string(n) + " stages passed\n"));
    } else {
        EXPECT_GT(i.status, 0) << i.izlaz;
        EXPECT_THAT(sazetak, HasSubstr("\n" + std::to_string(c.pale.size()) + " of " +
                                       std::to_string(n) + " stages failed"));
        EXPECT_THAT(sazetak, Not(HasSubstr("stages passed")));
    }
    // A failed test's own words are in the output (and so in CI's log).
    if (c.kvar.find(":test") != std::string::npos) {
        EXPECT_THAT(i.izlaz, HasSubstr("why the planted test failed")) << i.izlaz;
    }
    // The command says how long each stage took.
    for (const std::string &f : faze)
        EXPECT_TRUE(std::regex_search(sazetak, std::regex("\n" + f + " .* [0-9]+ s\n"))) << sazetak;
    EXPECT_TRUE(std::regex_search(sazetak, std::regex("\nthe whole run took [0-9]+ s\n")))
        << sazetak;
}

INSTANTIATE_TEST_SUITE_P(
    , TestnaNaredba,
    testing::Values(
        SlucajTestova{"SvePetProlaze", {}, "", {}},
        SlucajTestova{"JednaPadaUTestu", {"normalna", "paket"}, "normalna:test", {"normalna"}},
        SlucajTestova{"DebianPaketPada", {"paket", "staticke"}, "paket:deb", {"paket"}},
        SlucajTestova{"PaketnaPostavkaNeiskoristena", {"paket"}, "paket:postavka", {"paket"}},
        SlucajTestova{"PaketPadaUKonfiguraciji", {"paket"}, "paket:konfiguracija", {"paket"}},
        SlucajTestova{
            "NalazShellChecka", {"normalna", "staticke"}, "staticke:shellcheck", {"staticke"}},
        // Each stage alone in a fresh tree: the static checks make their
        // compilation database and the headers that the build makes.
        SlucajTestova{"StatickeSame", {"staticke"}, "", {}},
        SlucajTestova{"NormalnaSama", {"normalna"}, "", {}},
        SlucajTestova{"PaketSam", {"paket"}, "", {}}, SlucajTestova{"AsanSama", {"asan"}, "", {}},
        SlucajTestova{"TsanSama", {"tsan"}, "", {}},
        SlucajTestova{"DvijePadajuUGradnjiIKonfiguraciji",
                      {"asan", "tsan", "staticke"},
                      "asan:gradnja tsan:konfiguracija",
                      {"asan", "tsan"}},
        SlucajTestova{"SvePetPadaju",
                      {},
                      "normalna:test paket:gradnja asan:konfiguracija tsan:test staticke:format",
                      {"normalna", "paket", "asan", "tsan", "staticke"}}),
    ime_slucaja<SlucajTestova>);

// In a git work tree, the package stage fails when the package's checks,
// passing, changed a file of the tree (they work on copies); one that
// changes nothing passes.
TEST(TestnaNaredbaPaket, ProvjerePaketaNeMijenjajuStablo)
{
    if (std::system("command -v git >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no git on this machine";
    for (const bool pise : {false, true}) {
        SCOPED_TRACE(pise ? "the checks write over CMakeLists.txt" : "the checks change nothing");
        const KopijaStabla stablo;
        pisi(stablo.korijen() / ".gitignore", "/build*/\n/pozivi.txt\n");
        const Ishod git = pokreni_skriptu("-c", {"cd \"$1\" && git init -q && git add -A && git -c "
                                                 "user.name=t -c user.email=t@t.invalid "
                                                 "commit -qm t",
                                                 "sh", stablo.korijen().string()});
        ASSERT_EQ(git.status, 0) << git.izlaz;
        const Ishod i =
            stablo.pokreni("testovi.sh", {"paket"}, {pise ? "VJ_KVAR=paket:pise" : "VJ_KVAR="});
        ASSERT_TRUE(i.zavrsio) << i.izlaz;
        EXPECT_EQ(i.status, pise ? 1 : 0) << i.izlaz;
        if (pise) {
            EXPECT_THAT(i.izlaz, HasSubstr("Debian package: its checks changed the source tree:\n"))
                << i.izlaz;
            EXPECT_TRUE(
                std::regex_search(i.izlaz, std::regex("\n> [0-9a-f]{64}  CMakeLists.txt\n")))
                << i.izlaz;
        } else {
            EXPECT_THAT(i.izlaz, Not(HasSubstr("changed the source tree"))) << i.izlaz;
        }
    }
}

// What the static checks read, against stand-ins for their tools that only
// record it: every top-level folder with C++ (one never named to the stage
// among them) reaches clang-tidy and cppcheck, every C++ file of the tree
// reaches clang-format, and every shell script (the maintainers', the
// package's tests by their first line, and debian/rules' recipes as make
// runs them) reaches ShellCheck. The compilation database is made again,
// though an old one is there.
TEST(StatickeProvjere, SvakaMapaISkriptaDoSvogAlata)
{
    const KopijaStabla stablo;
    for (const char *alat : {"clang-tidy", "cppcheck", "clang-format"})
        stablo.dodaj_lazni(alat);
    const fs::path k = stablo.korijen();
    pisi(k / "nova/nova.cpp", "int nova() { return 0; }\n");
    pisi(k / "nova/nova.hpp", "int nova();\n");
    pisi(k / "tests/nova/nova_test.cpp", "int test() { return 0; }\n");
    pisi(k / "odrzavatelji/novi.sh", "#!/usr/bin/env bash\ntrue\n");
    pisi(k / "debian/tests/control", "Tests: novi\n");
    pisi(k / "debian/tests/novi", "#!/bin/bash\ntrue\n");
    pisi(k / "debian/tests/novi.py", "#!/usr/bin/python3\nprint()\n");
    pisi(k / "debian/rules", "#!/usr/bin/make -f\n%:\n\tdh $@\noverride_dh_auto_clean:\n"
                             "\tdh_auto_clean\n\trm -rf $(CURDIR)/obj-ikona \\\n\t  obj-druga\n");
    pisi(k / "build/compile_commands.json", "[]\n");
    const Ishod i = stablo.pokreni("testovi.sh", {"staticke"});
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 0) << i.izlaz;
    EXPECT_THAT(harness::procitaj(k / "build/compile_commands.json"), HasSubstr("/nova/nova.cpp"));

    std::map<std::string, std::string> procitano;  // tool: every argument it was given
    std::vector<std::string> provjere_cppchecka;   // its runs that judge the sources
    std::istringstream pozivi(harness::procitaj(stablo.pozivi()));
    for (std::string red; std::getline(pozivi, red);) {
        if (red.rfind("cppcheck ", 0) == 0 && red.find(" --error-exitcode=1 ") != std::string::npos)
            provjere_cppchecka.push_back(red);
        const std::size_t razmak = red.find(' ');
        if (red.rfind("  | ", 0) == 0)
            procitano["shellcheck"] += red + "\n";
        else if (razmak != std::string::npos)
            procitano[red.substr(0, razmak)] += red.substr(razmak) + " ";
    }
    for (const char *mapa :
         {"osnova", "prozor", "primitivi", "vjetromjer", "prikaz_kvadra", "alati", "nova"}) {
        SCOPED_TRACE(mapa);
        const std::string izvor =
            std::string(mapa) == "nova" ? "nova/nova.cpp" : std::string(mapa) + "/mala.cpp";
        EXPECT_THAT(procitano["clang-tidy"], HasSubstr(" " + izvor + " "));
        EXPECT_TRUE(std::regex_search(procitano["cppcheck"],
                                      std::regex(" (\\./)?" + std::string(mapa) + "(/[^ ]*)? ")))
            << procitano["cppcheck"];
        EXPECT_THAT(procitano["clang-format"], HasSubstr(izvor + " "));
    }
    // A cppcheck that takes it (as Debian 13's and later do) is told, in
    // each run over the sources, to analyse every branch, which it
    // otherwise reports as a failure.
    for (const std::string &red : provjere_cppchecka)
        EXPECT_THAT(red, HasSubstr(" --check-level=exhaustive ")) << red;
    EXPECT_EQ(provjere_cppchecka.size(), 2U) << procitano["cppcheck"];
    EXPECT_THAT(procitano["clang-format"], HasSubstr("nova/nova.hpp "));
    EXPECT_THAT(procitano["clang-format"], HasSubstr("tests/nova/nova_test.cpp "));
    EXPECT_THAT(procitano["clang-tidy"], Not(HasSubstr("nova_test.cpp")))
        << "the tests are not the product";
    for (const char *skripta :
         {"skripte/testovi.sh", "skripte/pripremi.sh", "odrzavatelji/novi.sh",
          "odrzavatelji/provjeri_u_chrootu.sh", "debian/tests/novi", "lazni/lazni.sh"})
        EXPECT_THAT(procitano["shellcheck"], HasSubstr(std::string(skripta) + " ")) << skripta;
    EXPECT_THAT(procitano["shellcheck"], Not(HasSubstr("novi.py")));
    EXPECT_THAT(procitano["shellcheck"], Not(HasSubstr("control")));
    EXPECT_THAT(procitano["shellcheck"], HasSubstr("  | dh make_variable\n"));
    EXPECT_TRUE(std::regex_search(
        procitano["shellcheck"], std::regex("  \\| rm -rf make_variable/obj-ikona\\s+obj-druga\n")))
        << procitano["shellcheck"];
    // The recipes' script, made outside the tree for ShellCheck, is removed
    // when the stage ends.
    std::smatch recepti;
    ASSERT_TRUE(std::regex_search(procitano["shellcheck"], recepti, std::regex(" (/[^ ]+) ")))
        << procitano["shellcheck"];
    EXPECT_FALSE(fs::exists(recepti[1].str())) << recepti[1];
}

// The stages as named on the command line: "brzo" is the normal stage
// alone; a misspelt stage, alone or among right ones, runs nothing and
// ends with status 2 and the list of stages.
TEST(TestnaNaredbaArgumenti, BrzoJeNormalnaNepoznataFazaSeOdbija)
{
    const KopijaStabla stablo;
    const Ishod brzo = stablo.pokreni("testovi.sh", {"brzo"});
    ASSERT_TRUE(brzo.zavrsio) << brzo.izlaz;
    EXPECT_EQ(brzo.status, 0) << brzo.izlaz;
    EXPECT_THAT(brzo.izlaz, HasSubstr("== stage normalna\n"));
    EXPECT_THAT(brzo.izlaz, HasSubstr("\nall 1 stages passed\n"));
    for (const char *f : {"paket", "asan", "tsan", "staticke"})
        EXPECT_THAT(brzo.izlaz, Not(HasSubstr(std::string("== stage ") + f))) << brzo.izlaz;

    for (const std::vector<std::string> &argumenti :
         {std::vector<std::string>{"normal"}, {"normalna", "tsn"}}) {
        SCOPED_TRACE(testing::PrintToString(argumenti));
        const Ishod i = stablo.pokreni("testovi.sh", argumenti);
        ASSERT_TRUE(i.zavrsio) << i.izlaz;
        EXPECT_EQ(i.status, 2) << i.izlaz;
        EXPECT_THAT(i.izlaz, Not(HasSubstr("== stage"))) << "nothing runs";
        for (const std::string &f : sve_faze)
            EXPECT_THAT(i.izlaz, HasSubstr(f)) << "the stages are listed";
    }
}

// CI's command in the stand-in tree: its status is the test command's (a
// test that fails, a stage that fails to build, a test that passes for root
// alone: CI started by root runs the command as a plain user too), and it
// leaves nothing behind in the temporary folder, its log included.
class CiNaredba : public testing::TestWithParam<std::string> {};

TEST_P(CiNaredba, StatusTestneNaredbeINistaNeOstavlja)
{
    const std::string kvar = GetParam();
    const KopijaStabla stablo;
    fs::copy_file(fs::path(IZVOR) / ".ci/run", stablo.korijen() / ".ci/run");
    const harness::PrivremenaMapa privremena;
    // The plain user that CI started by root runs the command as reaches
    // the stand-ins, logs their calls and makes its copy of the tree.
    for (const fs::path &m : {stablo.korijen(), privremena.put})
        fs::permissions(m, fs::perms(0755));
    fs::permissions(stablo.pozivi(), fs::perms(0666));
    std::vector<std::string> okolina = stablo.okolina_lazni();
    okolina.insert(okolina.end(), {"VJ_KVAR=" + kvar, "TMPDIR=" + privremena.put.string()});
    const Ishod i = pokreni_skriptu(stablo.korijen() / ".ci/run", {}, okolina);
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    if (kvar.empty()) {
        EXPECT_EQ(i.status, 0) << i.izlaz;
    } else {
        EXPECT_GT(i.status, 0) << i.izlaz;
    }
    EXPECT_TRUE(fs::is_empty(privremena.put)) << "left in the temporary folder";
}

std::string ime_kvara(const testing::TestParamInfo<std::string> &i)
{
    std::string ime = i.param.empty() ? "bez_kvara" : i.param;
    std::replace(ime.begin(), ime.end(), ':', '_');
    return ime;
}
INSTANTIATE_TEST_SUITE_P(, CiNaredba,
                         testing::Values("", "normalna:test", "asan:gradnja", "normalna:korijen"),
                         ime_kvara);

// CI reads ctest's own lines besides the test command's verdict: a test
// command whose summary says all passed, with one failed test above it,
// fails the run.
TEST(CiNaredbaCitaCtest, JedanPaliTestRusiIUspjesanSazetak)
{
    const KopijaStabla stablo;
    fs::copy_file(fs::path(IZVOR) / ".ci/run", stablo.korijen() / ".ci/run");
    pisi(stablo.korijen() / "skripte/testovi.sh",
         "echo '90% tests passed, 1 tests failed out of 10'\n"
         "echo '== summary'; echo 'all 5 stages passed'\n");
    const Ishod i = pokreni_skriptu(stablo.korijen() / ".ci/run", {}, stablo.okolina_lazni());
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 1) << i.izlaz;
    EXPECT_THAT(i.izlaz, HasSubstr("CI: ctest reported failed tests above")) << i.izlaz;
}

// ------------------------------------------------ pokreni.sh without a display

// The programs that the stand-in hands to the run script are the real
// build's; the run has no display, so it takes the headless path.
std::vector<std::string> bez_zaslona()
{
    return {"DISPLAY=", std::string("VJ_GOTOVA_GRADNJA=") + GRADNJA};
}

// The path after "Screenshot of its window: ", or "".
std::string putanja_slike(const std::string &izlaz)
{
    std::smatch m;
    return std::regex_search(izlaz, m, std::regex("Screenshot of its window: (.*)\n")) ? m[1].str()
                                                                                       : "";
}

class PokretanjeBezZaslona : public testing::TestWithParam<SlucajPokretanja> {};

TEST_P(PokretanjeBezZaslona, IspisanaSlikaPostojiIPrikazujeProgram)
{
    const SlucajPokretanja &c = GetParam();
    const KopijaStabla stablo;
    const Ishod i = stablo.pokreni("pokreni.sh", {c.program}, bez_zaslona());
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 0) << i.izlaz;
    const std::string put = putanja_slike(i.izlaz);
    EXPECT_EQ(put, (stablo.korijen() / "build/snimke" / (std::string(c.program) + ".png")).string())
        << i.izlaz;
    ASSERT_TRUE(fs::is_regular_file(put)) << "the printed picture " << put;
    const harness::Slika s = harness::ucitaj_png(put);
    ASSERT_EQ(s.sirina, 600);
    ASSERT_EQ(s.visina, 600);
    c.provjeri(s);
    harness::spremi_ako_neuspjeh(s, c.program);
}

INSTANTIATE_TEST_SUITE_P(, PokretanjeBezZaslona, testing::ValuesIn(slucajevi_pokretanja),
                         ime_slucaja<SlucajPokretanja>);

// On a slow machine the window shows some seconds before the program's
// first picture (here held back 5 s, more than the 2 s that the command
// lets the program draw): the picture saved is still the drawn one.
TEST(PokretanjeBezZaslonaSporo, SlikaCekaPrviNacrtaniOkvir)
{
    for (const SlucajPokretanja &c : slucajevi_pokretanja) {
        SCOPED_TRACE(c.program);
        const KopijaStabla stablo;
        std::vector<std::string> okolina = bez_zaslona();
        okolina.insert(okolina.end(),
                       {std::string("LD_PRELOAD=") + ODGODA, "VJ_ODGODA_PRVE_SLIKE=5"});
        const Ishod i = stablo.pokreni("pokreni.sh", {c.program}, okolina);
        ASSERT_TRUE(i.zavrsio) << i.izlaz;
        EXPECT_EQ(i.status, 0) << i.izlaz;
        const std::string put = putanja_slike(i.izlaz);
        ASSERT_TRUE(fs::is_regular_file(put)) << i.izlaz;
        const harness::Slika s = harness::ucitaj_png(put);
        c.provjeri(s);
        harness::spremi_ako_neuspjeh(s, std::string(c.program) + "-sporo");
    }
}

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

// A program that ends before its picture is taken (here it cannot get a
// GL context: indirect rendering, which the private server does not
// allow): the command ends with the program's status, after the program's
// own message, and points to the README's troubleshooting, not to the disk.
TEST(PokretanjeBezZaslonaBezProzora, NaredbaNavodiStatusIPorukuPrograma)
{
    const KopijaStabla stablo;
    std::vector<std::string> okolina = bez_zaslona();
    okolina.emplace_back("LIBGL_ALWAYS_INDIRECT=1");
    const Ishod i = stablo.pokreni("pokreni.sh", {}, okolina);
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 1) << i.izlaz;
    EXPECT_THAT(i.izlaz, HasSubstr(cinjenice::poruka_bez_konteksta)) << "the program's message";
    EXPECT_THAT(i.izlaz, HasSubstr("vjetromjer ended with status 1 before its picture was taken"));
    EXPECT_THAT(i.izlaz, HasSubstr("Troubleshooting in README.md"));
    EXPECT_THAT(i.izlaz, Not(HasSubstr("free space")));
    EXPECT_THAT(i.izlaz, Not(HasSubstr("Screenshot of its window")));
}

// A program that crashes at start (139, as a segmentation fault ends it):
// the command ends with that very status, and says it, not a status of its
// own.
TEST(PokretanjeBezZaslonaBezProzora, RusenjeNaPocetkuDajeSvojStatus)
{
    const KopijaStabla stablo;
    std::vector<std::string> okolina = bez_zaslona();
    okolina.emplace_back("VJ_STATUS_ODMAH=139");
    const Ishod i = stablo.pokreni("pokreni.sh", {}, okolina);
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 139) << i.izlaz;
    EXPECT_THAT(i.izlaz,
                HasSubstr("vjetromjer ended with status 139 before its picture was taken"));
}

// A program that draws its picture, then ends with a failure as it quits
// (an abort: 134): the command ends with that status, after the picture.
TEST(PokretanjeBezZaslonaPadNaKraju, NaredbaZavrsavaStatusomPrograma)
{
    const KopijaStabla stablo;
    std::vector<std::string> okolina = bez_zaslona();
    okolina.emplace_back("VJ_STATUS_PROGRAMA=134");
    const Ishod i = stablo.pokreni("pokreni.sh", {"prikaz_kvadra"}, okolina);
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 134) << i.izlaz;
    EXPECT_THAT(i.izlaz, HasSubstr("prikaz_kvadra ran on a virtual X server")) << i.izlaz;
    EXPECT_THAT(i.izlaz, HasSubstr("ended with status 134.")) << i.izlaz;
    EXPECT_TRUE(fs::is_regular_file(putanja_slike(i.izlaz))) << i.izlaz;
}

// ------------------------------------------------ pokreni.sh with a display

// The run command as a user with a desktop meets it, on a private X server
// that stands for the user's display, with the real build's programs.
struct PokretanjeNaZaslonu {
    KopijaStabla stablo;
    harness::VirtualniServer server;
    std::unique_ptr<harness::Proces> naredba;
    explicit PokretanjeNaZaslonu(const std::vector<std::string> &dodatno = {})
    {
        std::vector<std::string> okolina = stablo.okolina_lazni();
        okolina.insert(okolina.end(), {"DISPLAY=" + server.ime(), "LIBGL_ALWAYS_SOFTWARE=1",
                                       std::string("VJ_GOTOVA_GRADNJA=") + GRADNJA});
        okolina.insert(okolina.end(), dodatno.begin(), dodatno.end());
        naredba = std::make_unique<harness::Proces>(
            "/bin/bash",
            std::vector<std::string>{(stablo.korijen() / "skripte/pokreni.sh").string()}, okolina,
            harness::Izlazi::greska_i_izlaz);
    }
};

// The program opens its window on the display and draws; 'q' ends it and
// with it the command, whose status is the program's (0, or 3 from a
// program that fails as it quits), and nothing runs after it: no virtual X
// server of the command's own, no screenshot.
TEST(PokretanjeSaZaslonom, QZavrsavaNaredbuStatusomPrograma)
{
    for (const int status : {0, 3}) {
        SCOPED_TRACE(status);
        PokretanjeNaZaslonu p({"VJ_STATUS_PROGRAMA=" + std::to_string(status)});
        const harness::Veza x(p.server.ime().c_str());
        const Window w = harness::nadji_prozor(x, "Vjetromjer");
        ASSERT_NE(w, 0u) << p.naredba->standardna_greska();
        EXPECT_TRUE(harness::cekaj_prvu_sliku(x, w));
        harness::fokusiraj(x, w);
        harness::pritisni(x, XK_q);
        ASSERT_TRUE(p.naredba->cekaj_kraj(rok_skripte)) << p.naredba->standardna_greska();
        const std::string izlaz = p.naredba->standardna_greska();
        EXPECT_TRUE(p.naredba->izasao_s(status)) << izlaz;
        EXPECT_THAT(izlaz, Not(HasSubstr("virtual X server"))) << izlaz;
        EXPECT_FALSE(fs::exists(p.stablo.korijen() / "build/snimke")) << "no screenshot is taken";
    }
}

// A signal sent to the command (a terminal closed, a session ending)
// reaches the program itself: its window goes, and the command ends by it.
TEST(PokretanjeSaZaslonom, SignalNaredbeStizeDoPrograma)
{
    PokretanjeNaZaslonu p;
    const harness::Veza x(p.server.ime().c_str());
    const Window w = harness::nadji_prozor(x, "Vjetromjer");
    ASSERT_NE(w, 0u) << p.naredba->standardna_greska();
    ASSERT_EQ(kill(p.naredba->pid(), SIGTERM), 0);
    ASSERT_TRUE(p.naredba->cekaj_kraj(rok_skripte)) << p.naredba->standardna_greska();
    EXPECT_TRUE(harness::cekaj_dok(
        [&] { return harness::nadji_prozor(x, "Vjetromjer", 100ms) == 0; }, harness::dugi_rok))
        << "the program's window is still there";
}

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

// Ways in which the picture cannot be saved, each made so that root (CI)
// meets it too: a folder where the file would go, and a full disk.
struct SlucajSpremanja {
    const char *ime;
    void (*pripremi)(const fs::path &slika);
};
void PrintTo(const SlucajSpremanja &c, std::ostream *os) { *os << c.ime; }

class SlikaSeNeMozeSpremiti : public testing::TestWithParam<SlucajSpremanja> {};

TEST_P(SlikaSeNeMozeSpremiti, NaredbaPadaINavodiPutanju)
{
    const KopijaStabla stablo;
    const fs::path slika = stablo.korijen() / "build/snimke/vjetromjer.png";
    fs::create_directories(slika.parent_path());
    GetParam().pripremi(slika);
    // Standard error alone: the message is an error's, not output.
    std::vector<std::string> okolina = stablo.okolina_lazni();
    const std::vector<std::string> bez = bez_zaslona();
    okolina.insert(okolina.end(), bez.begin(), bez.end());
    const Ishod i = pokreni_skriptu(
        "-c", {"bash \"$0\" 2>&1 >/dev/null", (stablo.korijen() / "skripte/pokreni.sh").string()},
        okolina);
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_GT(i.status, 0) << i.izlaz;
    EXPECT_THAT(i.izlaz, HasSubstr(slika.parent_path().string()))
        << "the message names where the picture was to be, on stderr";
    EXPECT_THAT(i.izlaz, Not(HasSubstr("Screenshot of its window")));
    EXPECT_FALSE(fs::is_regular_file(slika)) << "no half-written picture is left";
}

INSTANTIATE_TEST_SUITE_P(
    , SlikaSeNeMozeSpremiti,
    testing::Values(
        SlucajSpremanja{"MapaNaMjestuSlike", [](const fs::path &s) { fs::create_directory(s); }},
        SlucajSpremanja{"PunDisk", [](const fs::path &s) { fs::create_symlink("/dev/full", s); }},
        SlucajSpremanja{"DatotekaNaMjestuMape",
                        [](const fs::path &s) {
                            fs::remove(s.parent_path());
                            pisi(s.parent_path(), "in the folder's way\n");
                        }}),
    ime_slucaja<SlucajSpremanja>);

// ------------------------------------------------ build folders the user cannot write

// Runs the run, test and package commands in the tree as the user who meets
// its permissions (nobody, when the test runs as root), with the stand-ins
// for apt and dpkg (so the package command goes on to its folder also where
// the machine has no dpkg); each must end at once with status 1 and one
// line, which `provjeri` checks.
template <class Provjera>
void svaka_naredba_jednim_redom(const KopijaStabla &stablo, Provjera provjeri)
{
    std::vector<std::string> okolina = stablo.okolina_lazni();
    okolina.emplace_back("DISPLAY=");
    for (const char *skripta : {"pokreni.sh", "testovi.sh", "paket.sh"}) {
        SCOPED_TRACE(skripta);
        const std::string put = (stablo.korijen() / "skripte" / skripta).string();
        harness::Proces p("/bin/bash", {put}, okolina, harness::Izlazi::greska_i_izlaz,
                          geteuid() == 0 ? nitko : -1);
        ASSERT_TRUE(p.cekaj_kraj(rok_skripte));
        const std::string izlaz = p.standardna_greska();
        EXPECT_TRUE(p.izasao_s(1)) << izlaz;
        EXPECT_EQ(std::count(izlaz.begin(), izlaz.end(), '\n'), 1) << izlaz;
        provjeri(izlaz);
    }
}

// ------------------------------------------------ a clone the user cannot write

// Both commands in a clone that the user cannot write: one line naming the
// build folder, status 1, before anything is installed or configured. As
// root (whom no permission stops) the scripts run as the unprivileged user
// nobody; as anyone else, the clone is made read-only for them.
TEST(KlonBezPisanja, NaredbeNavodeMapuGradnje)
{
    // Without a build folder, and with one left there by the clone's owner
    // (whose removal is not the user's to do).
    for (const bool s_gradnjom : {false, true}) {
        SCOPED_TRACE(s_gradnjom ? "with a build folder" : "without a build folder");
        const KopijaStabla stablo;
        if (s_gradnjom) {
            pisi(stablo.korijen() / "build/CMakeCache.txt", "# the owner's build\n");
            fs::permissions(stablo.korijen() / "build", fs::perms(0555));
        }
        fs::permissions(stablo.korijen(), fs::perms(0555));
        svaka_naredba_jednim_redom(stablo, [&](const std::string &red) {
            EXPECT_THAT(red, HasSubstr(std::string(s_gradnjom ? "cannot write" : "cannot make") +
                                       " the build folder " +
                                       (stablo.korijen() / "build").string() + ":"));
            EXPECT_THAT(red, HasSubstr("cannot write the clone " + stablo.korijen().string() +
                                       "; clone the project into a folder of your own"));
            EXPECT_THAT(red, Not(HasSubstr("rm ")))
                << "nothing of the clone is the user's to remove";
        });
        fs::permissions(stablo.korijen(), fs::perms(0700));
        if (s_gradnjom)
            fs::permissions(stablo.korijen() / "build", fs::perms(0700));
    }
}

// ------------------------------------------------ an inherited CDPATH

// A CDPATH exported by the user's shell, naming a folder that has a
// skripte/ of its own (another clone, say): each command, started as the
// README says from the clone, still works in its own tree, and nothing of
// the other tree is run or built.
TEST(NaslijedenaOkolina, CdpathNeVodiUDrugoStablo)
{
    const KopijaStabla stablo;
    stablo.dodaj_lazni("dpkg-buildpackage");
    const harness::PrivremenaMapa drugo;
    for (const char *skripta : {"zajednicko.sh", "virtualni_zaslon.sh", "pripremi.sh"})
        pisi(drugo.put / "skripte" / skripta, "echo 'the other tree was used' >&2; exit 97\n");
    pisi(drugo.put / "CMakeLists.txt", "message(FATAL_ERROR \"the other tree was built\")\n");
    struct Naredba {
        const char *skripta;
        const char *argumenti;
        std::vector<std::string> okolina;
    };
    const Naredba naredbe[] = {{"pokreni.sh", "", bez_zaslona()},
                               {"testovi.sh", "brzo", {}},
                               {"paket.sh", "", {}},
                               {"pripremi.sh", "testovi", {}}};
    for (const Naredba &n : naredbe) {
        SCOPED_TRACE(n.skripta);
        std::vector<std::string> okolina = stablo.okolina_lazni();
        okolina.insert(okolina.end(), n.okolina.begin(), n.okolina.end());
        okolina.push_back("CDPATH=" + drugo.put.string());
        harness::Proces p("/bin/bash",
                          {"-c", "cd '" + stablo.korijen().string() + "' && bash skripte/" +
                                     n.skripta + " " + n.argumenti},
                          okolina, harness::Izlazi::greska_i_izlaz);
        ASSERT_TRUE(p.cekaj_kraj(rok_skripte));
        const std::string izlaz = p.standardna_greska();
        EXPECT_TRUE(p.izasao_s(0)) << izlaz;
        EXPECT_THAT(izlaz, Not(HasSubstr("the other tree")));
        EXPECT_THAT(izlaz, Not(HasSubstr(drugo.put.string())));
    }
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

// ------------------------------------------------ pripremi.sh without apt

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

// ------------------------------------------------ pripremi.sh with apt

// The situations of a desktop that the README promises to handle, each a
// row: pripremi.sh runs against stand-ins for apt-get, dpkg-query and sudo
// (lazni_alati/), as root or as an unprivileged user, and what it says and
// which of them it calls are checked. Nothing is installed and the real
// apt-get, dpkg and sudo are never run: the PATH holds the stand-ins and
// the usual commands without apt's, dpkg's and sudo's.
struct SlucajApta {
    const char *ime;
    bool korisnik;         // run as an unprivileged user, not root
    const char *sudo;      // the stand-in sudo's rule; nullptr: no sudo
    std::string scenarij;  // further lines of the scenario
    const char *jezik;     // LANG
    int status;
    std::vector<std::string> kaze;       // what the output says
    std::vector<std::string> instalira;  // the packages installed; empty: no apt-get
    bool preko_suda;                     // apt-get is run through sudo
};
void PrintTo(const SlucajApta &c, std::ostream *os) { *os << c.ime; }

// For the program task: two packages that dpkg does not have fully
// installed, one unknown to it and one known but not installed (purged).
const std::string dva_nedostaju =
    "NEDOSTAJE=libglu1-mesa-dev\nSTANJE_libpng_dev='unknown ok not-installed'\n";
const std::vector<std::string> dva_paketa{"libglu1-mesa-dev", "libpng-dev"};

class PripremaSAptom : public testing::TestWithParam<SlucajApta> {};

TEST_P(PripremaSAptom, SituacijaRadneSurfine)
{
    const SlucajApta &c = GetParam();
    const KopijaStabla stablo;
    const fs::path pozivi = stablo.pozivi();
    if (c.sudo == nullptr)
        fs::remove(stablo.lazni() / "sudo");
    pisi(stablo.scenarij(), std::string(c.korisnik ? "KORIJEN=0\n" : "KORIJEN=1\n") + c.scenarij +
                                (c.sudo != nullptr ? std::string("SUDO=") + c.sudo + "\n" : ""));
    fs::permissions(pozivi, fs::perms(0666));
    fs::permissions(stablo.korijen(), fs::perms(0755));
    const fs::path put = put_bez(stablo.korijen() / "bin", {"sudo"});

    std::vector<std::string> okolina = stablo.okolina_lazni(put.string());
    okolina.insert(okolina.end(), {"LC_ALL=", "LC_MESSAGES=", std::string("LANG=") + c.jezik});
    harness::Proces p("/bin/bash", {(stablo.korijen() / "skripte/pripremi.sh").string(), "program"},
                      okolina, harness::Izlazi::greska_i_izlaz,
                      c.korisnik && geteuid() == 0 ? nitko : -1);
    ASSERT_TRUE(p.cekaj_kraj(rok_skripte));
    const std::string izlaz = p.standardna_greska();
    EXPECT_TRUE(p.izasao_s(c.status)) << "status " << p.status() << "\n" << izlaz;
    for (const std::string &k : c.kaze)
        EXPECT_THAT(izlaz, HasSubstr(k));

    // The calls of apt-get, and the packages of its install.
    std::istringstream zapis(harness::procitaj(pozivi));
    std::vector<std::string> apt;
    std::vector<std::string> instalirano;
    for (std::string red; std::getline(zapis, red);) {
        if (red.rfind("apt-get ", 0) != 0 && red.rfind("sudo apt-get ", 0) != 0)
            continue;
        apt.push_back(red);
        EXPECT_EQ(red.rfind("sudo apt-get ", 0) == 0, c.preko_suda) << red;
        std::istringstream rijeci(red);
        bool instalacija = false;
        for (std::string r; rijeci >> r;) {
            if (instalacija && r[0] != '-')
                instalirano.push_back(r);
            instalacija = instalacija || r == "install";
        }
        // The wait for dpkg's lock that apt is given is the 10 minutes
        // that the script's message names.
        EXPECT_THAT(red, HasSubstr(" -o DPkg::Lock::Timeout=600 ")) << red;
    }
    EXPECT_EQ(instalirano, c.instalira) << harness::procitaj(pozivi);
    if (c.instalira.empty()) {
        EXPECT_THAT(apt, testing::IsEmpty()) << "apt-get is not run";
    }
}

INSTANTIATE_TEST_SUITE_P(
    , PripremaSAptom,
    testing::Values(
        SlucajApta{"SveJeTuNistaSeNeRadi", false, nullptr, "", "C.UTF-8", 0, {}, {}, false},
        SlucajApta{"KorijenInstaliraSamoNedostajuce",
                   false,
                   nullptr,
                   dva_nedostaju,
                   "C.UTF-8",
                   0,
                   {"installing 2 Debian packages: libglu1-mesa-dev libpng-dev"},
                   dva_paketa,
                   false},
        SlucajApta{"BravaDrugogUpraviteljaNaNjemackom",
                   false,
                   nullptr,
                   dva_nedostaju + "BRAVA=2\nBRAVA_DRZI='1234 (unattended-upgr)'\n",
                   "de_DE.UTF-8",
                   0,
                   {"Another package manager holds dpkg's lock (held by process 1234 "
                    "(unattended-upgr)); waiting for it, at most 10 minutes"},
                   dva_paketa,
                   false},
        // apt names no process when it cannot tell which holds the lock.
        SlucajApta{"BravaBezImenaProcesa",
                   false,
                   nullptr,
                   dva_nedostaju + "BRAVA=2\nBRAVA_DRZI='1234'\n",
                   "C.UTF-8",
                   0,
                   {"Another package manager holds dpkg's lock; waiting for it, at most 10 "
                    "minutes"},
                   dva_paketa,
                   false},
        SlucajApta{"BravaNePusta",
                   false,
                   nullptr,
                   dva_nedostaju +
                       "BRAVA=1\nBRAVA_DRZI='1234 (unattended-upgr)'\nBRAVA_ISTEKLA=1\n",
                   "C.UTF-8",
                   1,
                   {"another package manager held dpkg's lock for 10 minutes; run the command "
                    "again once it is done."},
                   dva_paketa,
                   false},
        SlucajApta{"PokvarenIzvorNaNjemackom",
                   false,
                   nullptr,
                   dva_nedostaju + "UPDATE_PADA=http://ppa.primjer.hr/ubuntu\n",
                   "de_DE.UTF-8",
                   0,
                   {"apt-get update failed: The repository 'http://ppa.primjer.hr/ubuntu bookworm "
                    "Release' does not have a Release file. Going on with the sources that "
                    "worked."},
                   dva_paketa,
                   false},
        SlucajApta{
            "InstalacijaPada",
            false,
            nullptr,
            dva_nedostaju + "INSTALL_PADA=1\n",
            "C.UTF-8",
            1,
            {"E: Unable to locate package", "installing the packages failed (apt's errors above)"},
            dva_paketa,
            false},
        SlucajApta{"InstalacijaPadaBezGreskeApta",
                   false,
                   nullptr,
                   dva_nedostaju + "INSTALL_PADA=bez_greske\n",
                   "C.UTF-8",
                   1,
                   {"Setting up nepostojeci (1.0) ...\nSegmentation fault\n",
                    "installing the packages failed (apt's output above)"},
                   dva_paketa,
                   false},
        SlucajApta{"KorisnikBezSuda",
                   true,
                   nullptr,
                   dva_nedostaju,
                   "C.UTF-8",
                   1,
                   {"installing the packages needs root, and this system has no sudo",
                    "\n  apt-get install --no-install-recommends libglu1-mesa-dev libpng-dev\n"},
                   {},
                   false},
        SlucajApta{"KorisnikKojegSudoOdbija",
                   true,
                   "odbija",
                   dva_nedostaju,
                   "C.UTF-8",
                   1,
                   {"sudo does not let",
                    "\n  apt-get install --no-install-recommends libglu1-mesa-dev libpng-dev\n"},
                   {},
                   false},
        SlucajApta{"KorisnikSaSudomSamoZaAptGet",
                   true,
                   "samo_apt",
                   dva_nedostaju,
                   "C.UTF-8",
                   0,
                   {"installing 2 Debian packages"},
                   dva_paketa,
                   true}),
    ime_slucaja<SlucajApta>);

// What each task installs covers what the build looks up: every library
// that a CMakeLists.txt of the project finds (find_package, and the
// imported targets of X11, OpenGL and GoogleTest that it links) is a row
// here, with its task and its Debian package, and pripremi.sh, with apt,
// installs that package for the task and every larger one (program, then
// zaslon, then testovi). A library that the build begins to need fails
// the test until it is given a row and a package.
// The packages that the stand-in apt-get was asked to install.
std::set<std::string> instalirani(const KopijaStabla &stablo)
{
    std::set<std::string> instalirano;
    std::istringstream zapis(harness::procitaj(stablo.pozivi()));
    for (std::string red; std::getline(zapis, red);)
        if (red.rfind("apt-get ", 0) == 0 && red.find(" install ") != std::string::npos) {
            std::istringstream rijeci(red.substr(red.find(" install ") + 9));
            for (std::string r; rijeci >> r;)
                if (r[0] != '-')
                    instalirano.insert(r);
        }
    return instalirano;
}

TEST(PripremaPokrivaGradnju, SvakaBibliotekaGradnjeJeNaPopisuZadace)
{
    struct Biblioteka {
        const char *cmake;  // as the CMakeLists.txt name it
        int zadaca;         // 0 program, 1 zaslon, 2 testovi
        const char *paket;  // "" for the C library's own (Threads)
    };
    const std::vector<Biblioteka> tablica{
        {"X11", 0, "libx11-dev"},
        {"X11::X11", 0, "libx11-dev"},
        {"OpenGL", 0, "libgl-dev"},
        {"OpenGL::GL", 0, "libgl-dev"},
        {"OpenGL::GLX", 0, "libgl-dev"},
        {"OpenGL::GLU", 0, "libglu1-mesa-dev"},
        {"PNG", 0, "libpng-dev"},
        {"Threads", 0, ""},
        {"X11::Xtst", 1, "libxtst-dev"},
        {"X11::Xdamage", 2, "libxdamage-dev"},
        {"GTest", 2, "libgtest-dev"},
        {"GTest::gtest", 2, "libgtest-dev"},
        {"GTest::gtest_main", 2, "libgtest-dev"},
        {"GTest::gmock", 2, "libgmock-dev"},
    };
    std::set<std::string> u_gradnji;
    static const std::regex trazi(
        "find_package\\(([A-Za-z0-9_]+)|\\b((?:X11|OpenGL|GTest)::[A-Za-z0-9_]+)");
    for (const auto &e : fs::recursive_directory_iterator(IZVOR)) {
        const std::string put = e.path().string();
        if (e.path().filename() != "CMakeLists.txt" || put.find("/build") != std::string::npos ||
            put.find("tests/skripte/zamjena") != std::string::npos ||
            put.find("skripte/ovisnosti") != std::string::npos)
            continue;
        std::istringstream tekst(harness::procitaj(e.path()));
        for (std::string red; std::getline(tekst, red);) {
            red = red.substr(0, red.find('#'));
            for (std::sregex_iterator m(red.begin(), red.end(), trazi), kraj; m != kraj; ++m)
                u_gradnji.insert((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
        }
    }
    ASSERT_THAT(u_gradnji, testing::Contains("PNG"));
    for (const std::string &b : u_gradnji)
        EXPECT_TRUE(std::any_of(tablica.begin(), tablica.end(),
                                [&](const Biblioteka &t) { return b == t.cmake; }))
            << b << ": the build looks it up, and the scripts' table has no package for it";

    const char *zadace[] = {"program", "zaslon", "testovi"};
    for (int z = 0; z < 3; ++z) {
        SCOPED_TRACE(zadace[z]);
        const KopijaStabla stablo;
        pisi(stablo.scenarij(), "KORIJEN=1\nNEDOSTAJE='*'\n");
        const Ishod i = stablo.pokreni("pripremi.sh", {zadace[z]});
        ASSERT_TRUE(i.zavrsio) << i.izlaz;
        EXPECT_EQ(i.status, 0) << i.izlaz;
        const std::set<std::string> instalirano = instalirani(stablo);
        for (const Biblioteka &t : tablica) {
            if (t.zadaca <= z && *t.paket != '\0') {
                EXPECT_THAT(instalirano, testing::Contains(t.paket)) << "for " << t.cmake;
            }
        }
    }
}

// The package task's one list is debian/control's Build-Depends: while
// dpkg-checkbuilddeps finds them unmet, apt-get build-dep installs them
// from the clone's own folder (through sudo for a user, as the rest), after
// dpkg's tools and build-essential; when they are met, nothing is run. In
// German too, and with a broken source.
TEST(PripremaPokrivaGradnju, PaketnaZadacaInstaliraOvisnostiGradnje)
{
    struct Slucaj {
        const char *ime;
        std::string scenarij;
        bool korisnik;
        std::vector<std::string> instalira;  // apt-get install's packages
        bool build_dep;                      // apt-get build-dep of the clone
    };
    for (const Slucaj &c :
         {Slucaj{"nothing installed",
                 "NEDOSTAJE='*'\nGRADNJA_NEZADOVOLJENA=1\n",
                 false,
                 {"build-essential", "dpkg-dev"},
                 true},
          Slucaj{"a user, the Build-Depends alone missing, a broken source",
                 "GRADNJA_NEZADOVOLJENA=1\nSUDO=samo_apt\nUPDATE_PADA=http://nema.example\n",
                 true,
                 {},
                 true},
          Slucaj{"all there", "", false, {}, false}}) {
        SCOPED_TRACE(c.ime);
        const KopijaStabla stablo;
        pisi(stablo.scenarij(), (c.korisnik ? "KORIJEN=0\n" : "KORIJEN=1\n") + c.scenarij);
        fs::permissions(stablo.pozivi(), fs::perms(0666));
        fs::permissions(stablo.korijen(), fs::perms(0755));
        std::vector<std::string> okolina = stablo.okolina_lazni();
        okolina.insert(okolina.end(), {"LC_ALL=", "LANG=de_DE.UTF-8"});
        harness::Proces p(
            "/bin/bash", {(stablo.korijen() / "skripte/pripremi.sh").string(), "paket"}, okolina,
            harness::Izlazi::greska_i_izlaz, c.korisnik && geteuid() == 0 ? nitko : -1);
        ASSERT_TRUE(p.cekaj_kraj(rok_skripte));
        EXPECT_TRUE(p.izasao_s(0)) << p.standardna_greska();
        const std::set<std::string> instalirano = instalirani(stablo);
        EXPECT_EQ(instalirano, std::set<std::string>(c.instalira.begin(), c.instalira.end()));
        const std::string pozivi = harness::procitaj(stablo.pozivi());
        const std::string build_dep = std::string(c.korisnik ? "sudo " : "") +
                                      "apt-get -q -o DPkg::Lock::Timeout=600 build-dep -y "
                                      "--no-install-recommends " +
                                      stablo.korijen().string() + "\n";
        EXPECT_EQ(pozivi.find(build_dep) != std::string::npos, c.build_dep) << pozivi;
        if (c.build_dep) {
            EXPECT_THAT(p.standardna_greska(),
                        HasSubstr("installing the Build-Depends of debian/control"));
        }
        // apt-get install runs only for packages that are missing, as root
        // or through sudo.
        const std::regex instalacija("(^|\n)(sudo )?apt-get [^\n]* install ");
        EXPECT_EQ(std::regex_search(pozivi, instalacija), !c.instalira.empty()) << pozivi;
    }
}

// Without apt, the libraries are looked up by skripte/ovisnosti with
// CMake's own modules: a library that CMake cannot find is named for the
// task that needs it, and for every larger one. (libpng, which the icons
// need, for every task; GoogleTest for the tests.)
struct SlucajBiblioteke {
    const char *ime;
    const char *opcija;  // makes one library unfindable: a CMake package
                         // disabled, or an X11 component's library given
                         // as none
    const char *zadaca;
    const char *nedostaje;  // what the list of missing pieces names
    bool naveden;           // whether the task needs it and names it
};
void PrintTo(const SlucajBiblioteke &c, std::ostream *os) { *os << c.ime; }

class BezAptaBiblioteke : public testing::TestWithParam<SlucajBiblioteke> {};

TEST_P(BezAptaBiblioteke, SvakaZadacaTraziSvojeBiblioteke)
{
    const SlucajBiblioteke &c = GetParam();
    const harness::PrivremenaMapa mapa;
    harness::Proces cmake(CMAKE_PROGRAM,
                          {"-S", (fs::path(IZVOR) / "skripte/ovisnosti").string(), "-B",
                           mapa.put.string(), std::string("-DVJ_SKUP=") + c.zadaca, c.opcija},
                          {}, harness::Izlazi::greska_i_izlaz);
    ASSERT_TRUE(cmake.cekaj_kraj(rok_skripte));
    ASSERT_TRUE(cmake.izasao_s(0)) << cmake.standardna_greska();
    const fs::path popis = mapa.put / "nedostaje.txt";
    const std::string nedostaje = fs::exists(popis) ? harness::procitaj(popis) : "";
    if (c.naveden)
        EXPECT_THAT(nedostaje, HasSubstr(c.nedostaje));
    else
        EXPECT_THAT(nedostaje, Not(HasSubstr(c.nedostaje))) << "not needed for the task";
}

constexpr char bez_png[] = "-DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON";
INSTANTIATE_TEST_SUITE_P(
    , BezAptaBiblioteke,
    testing::Values(
        SlucajBiblioteke{"ProgramBezPnga", bez_png, "program", "libpng", true},
        SlucajBiblioteke{"ZaslonBezPnga", bez_png, "zaslon", "libpng", true},
        SlucajBiblioteke{"TestoviBezPnga", bez_png, "testovi", "libpng", true},
        SlucajBiblioteke{"TestoviBezGTesta", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "testovi",
                         "GoogleTest", true},
        SlucajBiblioteke{"TestoviBezGMocka", "-DGTest_DIR=" ZAMJENA "/bez_gmocka", "testovi",
                         "GoogleMock", true},
        SlucajBiblioteke{"ProgramBezXtsta", "-DX11_Xtst_LIB=", "program", "libXtst", false},
        SlucajBiblioteke{"ZaslonBezXtsta", "-DX11_Xtst_LIB=", "zaslon", "libXtst", true},
        SlucajBiblioteke{"TestoviBezXtsta", "-DX11_Xtst_LIB=", "testovi", "libXtst", true},
        SlucajBiblioteke{"ZaslonBezXdamagea", "-DX11_Xdamage_LIB=", "zaslon", "libXdamage", false},
        SlucajBiblioteke{"TestoviBezXdamagea", "-DX11_Xdamage_LIB=", "testovi", "libXdamage",
                         true}),
    ime_slucaja<SlucajBiblioteke>);

struct SlucajPripreme {
    const char *ime;
    const char *zadaca;
    std::vector<std::string> uklonjeni;  // commands not on the PATH
    std::vector<std::string> imenovani;  // what the message must name
};
void PrintTo(const SlucajPripreme &c, std::ostream *os) { *os << c.ime; }

class PripremaBezApta : public testing::TestWithParam<SlucajPripreme> {};

TEST_P(PripremaBezApta, JednaPorukaNavodiSvakiNedostatak)
{
    const SlucajPripreme &c = GetParam();
    const harness::PrivremenaMapa mapa;
    const fs::path put = put_bez(mapa.put / "bin", c.uklonjeni);
    // ImageMagick, which the animations' script asks for, is found by its
    // command, convert: one of its own here, unless the case removes it.
    const bool bez_converta =
        std::find(c.uklonjeni.begin(), c.uklonjeni.end(), "convert") != c.uklonjeni.end();
    if (!bez_converta && !fs::exists(put / "convert")) {
        pisi(put / "convert", "#!/bin/sh\n");
        fs::permissions(put / "convert", fs::perms(0755));
    }
    // The task, then any further packages, as separate arguments.
    std::vector<std::string> argumenti;
    std::istringstream rijeci(c.zadaca);
    for (std::string r; rijeci >> r;)
        argumenti.push_back(r);
    const Ishod i = pokreni_skriptu(fs::path(IZVOR) / "skripte/pripremi.sh", argumenti,
                                    {"PATH=" + put.string(), "CXX="});
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    if (c.imenovani.empty()) {
        EXPECT_EQ(i.status, 0) << i.izlaz;
        EXPECT_EQ(i.izlaz, "");
        return;
    }
    EXPECT_EQ(i.status, 1) << i.izlaz;
    const std::regex uvod("this system has no apt-get, so nothing was installed; missing for ");
    EXPECT_EQ(std::distance(std::sregex_iterator(i.izlaz.begin(), i.izlaz.end(), uvod),
                            std::sregex_iterator()),
              1)
        << "one message\n"
        << i.izlaz;
    for (const std::string &n : c.imenovani)
        EXPECT_THAT(i.izlaz, HasSubstr("\n  - " + n + "\n"));
    // Nothing but what is missing: one item for each.
    const std::regex stavka("\n  - ");
    EXPECT_EQ(std::distance(std::sregex_iterator(i.izlaz.begin(), i.izlaz.end(), stavka),
                            std::sregex_iterator()),
              static_cast<long>(c.imenovani.size()))
        << i.izlaz;
}

INSTANTIATE_TEST_SUITE_P(
    , PripremaBezApta,
    testing::Values(
        SlucajPripreme{"ProgramBezCMakea", "program", {"cmake"}, {"CMake 3.20 or newer (cmake)"}},
        SlucajPripreme{"ProgramBezAlataZaGradnju",
                       "program",
                       {"make", "ninja"},
                       {"a build tool for CMake (make or ninja)"}},
        SlucajPripreme{"ZaslonBezXvfba", "zaslon", {"Xvfb"}, {"the virtual X server (Xvfb)"}},
        SlucajPripreme{
            "TestoviBezIjednogAlata",
            "testovi",
            {"Xvfb", "valgrind", "desktop-file-validate", "man", "nroff", "rsvg-convert", "openbox",
             "fluxbox", "icewm", "clang-tidy", "clang-format", "cppcheck", "shellcheck"},
            {"the virtual X server (Xvfb)", "valgrind",
             "desktop-file-validate (desktop-file-utils)", "man (man-db)", "nroff (groff)",
             "rsvg-convert (librsvg2-bin)", "the window manager of the close-button test (openbox)",
             "a window manager of the placement tests (fluxbox)",
             "a window manager of the placement tests (icewm)", "clang-tidy", "clang-format",
             "cppcheck", "shellcheck"}},
        SlucajPripreme{"TestoviSaSvime", "testovi", {}, {}},
        SlucajPripreme{"ImageMagickPoNaredbiConvert", "zaslon imagemagick", {}, {}},
        SlucajPripreme{"ImageMagickBezConverta", "zaslon imagemagick", {"convert"}, {"convert"}}),
    ime_slucaja<SlucajPripreme>);

// A failed installation is an error: apt's error lines and the command's
// message are on standard error (the case runs with standard output
// thrown away), for an installation that apt fails with its errors and for
// one it fails without.
TEST(PripremaSAptomGreske, NeuspjehNaStandardnojGresci)
{
    for (const char *pad : {"1", "bez_greske"}) {
        SCOPED_TRACE(pad);
        const KopijaStabla stablo;
        pisi(stablo.scenarij(), "KORIJEN=1\n" + dva_nedostaju + "INSTALL_PADA=" + pad + "\n");
        std::vector<std::string> okolina = stablo.okolina_lazni();
        okolina.emplace_back("LC_ALL=C.UTF-8");
        const Ishod i = pokreni_skriptu("-c",
                                        {"bash \"$0\" program 2>&1 >/dev/null",
                                         (stablo.korijen() / "skripte/pripremi.sh").string()},
                                        okolina);
        ASSERT_TRUE(i.zavrsio) << i.izlaz;
        EXPECT_EQ(i.status, 1) << i.izlaz;
        EXPECT_THAT(i.izlaz, HasSubstr("installing the packages failed")) << i.izlaz;
        EXPECT_THAT(i.izlaz, HasSubstr(std::string(pad) == "1" ? "E: Unable to locate package"
                                                               : "Segmentation fault"))
            << i.izlaz;
    }
}

// Without apt, on a machine with make and without ninja (the common one),
// the libraries are still looked up: one that CMake cannot find (libpng,
// hidden by a toolchain file that CMake reads from the environment) is
// named.
TEST(PripremaBezAptaSamoMake, BibliotekeSeTraze)
{
    const harness::PrivremenaMapa mapa;
    const fs::path put = put_bez(mapa.put / "bin", {"ninja"});
    pisi(mapa.put / "bez_pnga.cmake", "set(CMAKE_DISABLE_FIND_PACKAGE_PNG ON)\n");
    const Ishod i =
        pokreni_skriptu(fs::path(IZVOR) / "skripte/pripremi.sh", {"program"},
                        {"PATH=" + put.string(),
                         "CXX=", "CMAKE_TOOLCHAIN_FILE=" + (mapa.put / "bez_pnga.cmake").string()});
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 1) << i.izlaz;
    EXPECT_THAT(i.izlaz, HasSubstr("\n  - libpng")) << i.izlaz;
}

// Without apt, a compiler that does not work: one item names it with CMake's
// own reason, and nothing else of CMake's reaches the user.
TEST(PripremaBezAptaPrevodilac, NeispravanSRazlogomCMakea)
{
    const harness::PrivremenaMapa mapa;
    const fs::path put = put_bez(mapa.put / "bin", {"c++", "g++", "clang++"});
    pisi(put / "c++", "#!/bin/sh\necho 'c++: internal compiler error' >&2\nexit 1\n");
    fs::permissions(put / "c++", fs::perms(0755));
    const Ishod i = pokreni_skriptu(fs::path(IZVOR) / "skripte/pripremi.sh", {"program"},
                                    {"PATH=" + put.string(), "CXX="});
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 1) << i.izlaz;
    EXPECT_THAT(i.izlaz,
                HasSubstr("\n  - a working C++ compiler for CMake (c++; CMake said: CMake Error"))
        << i.izlaz;
    EXPECT_THAT(i.izlaz, testing::StartsWith(fs::path(IZVOR).string() +
                                             "/skripte/pripremi.sh: this system has no apt-get"))
        << "the message alone\n"
        << i.izlaz;
}

// A build folder left by a run as root, which the user cannot write (or
// whose CMakeCache.txt the user cannot write): each command says in one
// line what is not writable and how to remove it, status 1, before
// anything is installed or configured. As root, the scripts run as nobody.
TEST(MapaGradnjeBezPisanja, NaredbeKazuKakoJeUkloniti)
{
    const bool root = geteuid() == 0;
    // Whose the folder is, and the advice: root's (left by a run as root),
    // the user's own made read-only, another user's (daemon, uid 1). Only
    // root can give the folder away, so otherwise the user's own alone.
    struct Vlasnik {
        int uid;
        std::string savjet;
    };
    std::vector<Vlasnik> vlasnici{{-1, "remove it with 'rm -rf build' and run the script again."}};
    if (root) {
        vlasnici = {{0, "remove it with 'sudo rm -rf build' and run the script again as yourself."},
                    {nitko, "remove it with 'rm -rf build' and run the script again."},
                    {1, "(it belongs to daemon): have daemon remove it, or clone the project"}};
    }
    for (const Vlasnik &v : vlasnici)
        for (const char *zapreka : {"build", "build/CMakeCache.txt"}) {
            SCOPED_TRACE(std::string(zapreka) + " of uid " + std::to_string(v.uid));
            const KopijaStabla stablo;
            fs::create_directories(stablo.korijen() / "build");
            pisi(stablo.korijen() / "build/CMakeCache.txt", "# left by another run\n");
            fs::permissions(stablo.korijen(), fs::perms(0777));
            const fs::path put = stablo.korijen() / zapreka;
            if (std::string(zapreka) != "build") {
                fs::permissions(stablo.korijen() / "build", fs::perms(0777));
                fs::permissions(put, fs::perms(0444));
            } else {
                fs::permissions(put, fs::perms(0555));
            }
            if (v.uid >= 0) {
                ASSERT_EQ(chown(put.c_str(), static_cast<uid_t>(v.uid), static_cast<gid_t>(-1)), 0);
            }
            svaka_naredba_jednim_redom(stablo, [&](const std::string &red) {
                EXPECT_THAT(red,
                            testing::StartsWith(std::string(zapreka) + " is not writable for "));
                EXPECT_THAT(red, HasSubstr(v.savjet));
            });
            fs::permissions(stablo.korijen() / "build", fs::perms(0700));
        }
}

// ------------------------------------------------ paket.sh

// The package command against a stand-in dpkg-buildpackage: what it built
// lands in build/paket/, each path printed, the copy of the sources gone;
// a failed build ends with 1, its last lines and the whole log's path.
TEST(PaketNaredba, PaketiUMapiIliZapisNeuspjeha)
{
    for (const bool pada : {false, true}) {
        SCOPED_TRACE(pada ? "the build fails" : "the build succeeds");
        const KopijaStabla stablo;
        stablo.dodaj_lazni("dpkg-buildpackage");
        pisi(stablo.scenarij(), pada ? "DEB_PADA=1\n" : "");
        // An earlier version's package, which the README's pattern
        // vjetromjer_*.deb would install beside the new one.
        const fs::path stari = stablo.korijen() / "build/paket/vjetromjer_0.9.0_amd64.deb";
        pisi(stari, "an earlier build\n");
        const Ishod i = stablo.pokreni("paket.sh", {});
        ASSERT_TRUE(i.zavrsio) << i.izlaz;
        const fs::path izlaz = stablo.korijen() / "build/paket";
        if (pada) {
            EXPECT_EQ(i.status, 1) << i.izlaz;
            EXPECT_THAT(i.izlaz,
                        HasSubstr("debian/rules binary subprocess returned exit status 2"));
            EXPECT_THAT(i.izlaz, HasSubstr("the package could not be built; the whole log is " +
                                           (izlaz / "izvor/gradnja.log").string() + "."));
            EXPECT_TRUE(fs::is_regular_file(izlaz / "izvor/gradnja.log"));
            continue;
        }
        EXPECT_EQ(i.status, 0) << i.izlaz;
        for (const char *f :
             {"vjetromjer_1.0.0_amd64.deb", "vjetromjer-dbgsym_1.0.0_amd64.deb",
              "vjetromjer_1.0.0_amd64.buildinfo", "vjetromjer_1.0.0_amd64.changes"}) {
            EXPECT_TRUE(fs::is_regular_file(izlaz / f)) << f;
            EXPECT_THAT(i.izlaz, HasSubstr("\n  " + (izlaz / f).string() + "\n")) << i.izlaz;
        }
        EXPECT_FALSE(fs::exists(stari)) << "an earlier build's package is left beside the new one";
        // Built in a copy of the sources, which is gone again.
        EXPECT_THAT(harness::procitaj(izlaz / "vjetromjer_1.0.0_amd64.deb"),
                    HasSubstr("built in " + (izlaz / "izvor/vjetromjer").string()));
        EXPECT_FALSE(fs::exists(izlaz / "izvor"));
    }
}

// Neither dpkg nor apt (a Fedora or Arch machine): one line that points to
// the packagers' way, status 1, nothing built.
TEST(PaketNaredba, BezDpkgaJednaPoruka)
{
    const KopijaStabla stablo;
    const fs::path osnovno = stablo.korijen() / "osnovno";
    fs::create_directories(osnovno);
    fs::create_symlink("/usr/bin/dirname", osnovno / "dirname");
    const Ishod i = stablo.pokreni("paket.sh", {}, {"PATH=" + osnovno.string()});
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 1) << i.izlaz;
    EXPECT_THAT(i.izlaz, HasSubstr("this system has no dpkg or apt, so it cannot build a Debian "
                                   "package; use 'cmake --install'"));
    EXPECT_EQ(std::count(i.izlaz.begin(), i.izlaz.end(), '\n'), 1) << i.izlaz;
    EXPECT_FALSE(fs::exists(stablo.korijen() / "build"));
}

// The test command's package checks on a system without dpkg: one line
// that says so, status 0, nothing built.
TEST(PaketNaredba, ProvjereBezDpkgaPreskocene)
{
    const harness::PrivremenaMapa osnovno;
    fs::create_symlink("/usr/bin/dirname", osnovno.put / "dirname");
    const Ishod i = pokreni_skriptu(fs::path(IZVOR) / "odrzavatelji/provjeri_paket.sh",
                                    {"/nepostojeca-mapa"}, {"PATH=" + osnovno.put.string()});
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 0) << i.izlaz;
    EXPECT_EQ(i.izlaz, "Debian package: skipped, this system has no dpkg (not a Debian system).\n");
}

// ------------------------------------------------ ponovljivost.sh

// The reproducibility check, with a stand-in package build that records the
// conditions it ran in and makes a tiny real package (whose content, with
// VJ_RAZLIKA, depends on the umask): two builds in two folders, with the
// umasks, locales, time zones and nocheck options that it names; identical
// packages pass and the first build's files are left in the folder named;
// packages that differ fail, and the message names the package and the
// files inside it that differ.
class Ponovljivost : public testing::TestWithParam<bool> {};

TEST_P(Ponovljivost, DvijeGradnjeURaznimUvjetimaIRazlikaSeImenuje)
{
    const bool razlika = GetParam();
    const KopijaStabla stablo;
    const fs::path zapis = stablo.korijen() / "uvjeti.txt";
    pisi(stablo.korijen() / "skripte/paket.sh",
         "set -e\n"
         "echo \"$(umask)|$LC_ALL|$TZ|$DEB_BUILD_OPTIONS|$DEB_BUILD_PROFILES|$PWD\" "
         ">>\"$VJ_ZAPIS\"\n"
         "mkdir -p build/paket paket/DEBIAN paket/usr/share/z\n"
         "printf 'Package: z\\nVersion: 1\\nArchitecture: all\\nMaintainer: z <z@example.org>\\n"
         "Description: z\\n' >paket/DEBIAN/control\n"
         "if [ -n \"${VJ_RAZLIKA:-}\" ]; then umask >paket/usr/share/z/f; else echo z "
         ">paket/usr/share/z/f; fi\n"
         "chmod -R u=rwX,go=rX paket; touch -d @0 paket/usr/share/z/f\n"
         "SOURCE_DATE_EPOCH=0 dpkg-deb --root-owner-group -b paket build/paket/z_1_all.deb "
         ">/dev/null\n");
    const harness::PrivremenaMapa ostavi;
    std::vector<std::string> okolina{"VJ_ZAPIS=" + zapis.string()};
    if (razlika)
        okolina.push_back("VJ_RAZLIKA=1");
    const Ishod i =
        stablo.pokreni("odrzavatelji/ponovljivost.sh", {(ostavi.put / "prva").string()}, okolina);
    ASSERT_TRUE(i.zavrsio) << i.izlaz;

    std::vector<std::string> gradnje;
    std::istringstream redovi(harness::procitaj(zapis));
    for (std::string red; std::getline(redovi, red);)
        gradnje.push_back(red);
    ASSERT_EQ(gradnje.size(), 2u) << i.izlaz;
    EXPECT_THAT(gradnje[0], testing::MatchesRegex("0022\\|C\\.UTF-8\\|UTC\\|\\|\\|/.*/prva"));
    EXPECT_THAT(gradnje[1],
                testing::MatchesRegex("0002\\|[^|]*\\|Pacific/Kiritimati\\|nocheck\\|nocheck\\|"
                                      "/.*/druga/dublje/vjetromjer-kopija"));
    if (!razlika) {
        EXPECT_EQ(i.status, 0) << i.izlaz;
        EXPECT_THAT(i.izlaz, HasSubstr("reproducible: z_1_all.deb\n"));
        EXPECT_TRUE(fs::exists(ostavi.put / "prva/z_1_all.deb")) << "the first build's package";
    } else {
        EXPECT_EQ(i.status, 1) << i.izlaz;
        EXPECT_THAT(
            i.izlaz,
            HasSubstr("NOT reproducible: z_1_all.deb differs between two builds; inside it:"));
        EXPECT_THAT(i.izlaz, testing::ContainsRegex("\n  Files [^ ]*/prva/[^ ]*/usr/share/z/f and "
                                                    "[^ ]*/druga/[^ ]*/usr/share/z/f differ\n"))
            << "the file that differs";
        EXPECT_TRUE(fs::exists(ostavi.put / "prva/z_1_all.deb")) << "the first build's package";
    }
}

std::string ime_ponovljivosti(const testing::TestParamInfo<bool> &p)
{
    return p.param ? "Razlicite" : "Iste";
}
INSTANTIATE_TEST_SUITE_P(, Ponovljivost, testing::Values(false, true), ime_ponovljivosti);

// ------------------------------------------------ virtualni_zaslon.sh

// A script that sources the private X server's set-up, as the run and test
// scripts do: with Xvfb, DISPLAY names a live server while the script runs,
// and on the way out the script's own clean-up runs, the server is stopped
// and the script's status stays its own.
TEST(VirtualniZaslon, ZivDokSkriptaRadiPaStaniIStatusOstaje)
{
    const KopijaStabla stablo;
    const fs::path pospremljeno = stablo.korijen() / "pospremljeno";
    pisi(stablo.korijen() / "skripte/proba_zaslona.sh",
         "set -u\n"
         "cd \"$(dirname \"$0\")/..\"\n"
         "unset DISPLAY\n"
         "pospremi() { echo da >pospremljeno; }\n"
         "source skripte/virtualni_zaslon.sh\n"
         "echo \"zaslon=$DISPLAY pid=$vz_pid\"\n"
         "[ -S \"/tmp/.X11-unix/X${DISPLAY#:}\" ] && echo posluzitelj-slusa\n"
         "echo \"uticnica=$(stat -c '%i %z' \"/tmp/.X11-unix/X${DISPLAY#:}\")\"\n"
         "sh -c 'echo \"dijete=$DISPLAY\"'\n"
         "exit 3\n");
    // Seconds at most; a server left running would hang the script's end.
    const Ishod i = stablo.pokreni("proba_zaslona.sh", {}, {}, 2min);
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 3) << i.izlaz;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(i.izlaz, m, std::regex("zaslon=:([0-9]+) pid=([0-9]+)\n")))
        << i.izlaz;
    EXPECT_THAT(i.izlaz, HasSubstr("posluzitelj-slusa")) << "a live server on that display";
    EXPECT_THAT(i.izlaz, HasSubstr("dijete=:" + m[1].str() + "\n"))
        << "the programs it starts see it";
    EXPECT_TRUE(fs::exists(pospremljeno)) << "the script's own clean-up ran";
    const pid_t posluzitelj = std::stoi(m[2].str());
    EXPECT_TRUE(kill(posluzitelj, 0) != 0 && errno == ESRCH) << "the server is stopped";
    // Its socket is gone: one there now is another server's, which took the
    // free display number (the cases run side by side), made later (its
    // inode may be the freed one, its change time to the nanosecond is not).
    std::smatch u;
    ASSERT_TRUE(std::regex_search(i.izlaz, u, std::regex("uticnica=([^\n]+)\n"))) << i.izlaz;
    const Ishod sada = pokreni_skriptu(
        "-c", {"stat -c '%i %z' \"/tmp/.X11-unix/X$1\" 2>/dev/null || true", "sh", m[1].str()});
    EXPECT_NE(sada.izlaz, u[1].str() + "\n") << "its socket is still there";
}

// The server does not reset when its last client leaves: a reset server
// refuses a client that connects in that moment (the screenshot tool just
// after the program, say), and what the one before left on the root window
// is gone. So a property that one short client sets is still there for the
// next, and many short clients in a row are all let in.
TEST(VirtualniZaslon, PosluziteljSeNeResetiraIzmeduKlijenata)
{
    const KopijaStabla stablo;
    pisi(stablo.korijen() / "skripte/proba_zaslona.sh",
         "set -u\n"
         "unset DISPLAY\n"
         "source \"${0%/*}/virtualni_zaslon.sh\"\n"
         "xprop -root -f VJ_PROBA 8s -set VJ_PROBA ostaje\n"
         "xprop -root VJ_PROBA\n"
         "for i in $(seq 100); do\n"
         "  xprop -root -len 0 VJ_PROBA >/dev/null || echo \"odbijen $i\"\n"
         "done\n"
         "echo gotovo\n");
    const Ishod i = stablo.pokreni("proba_zaslona.sh", {}, {}, 2min);
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 0) << i.izlaz;
    EXPECT_THAT(i.izlaz, HasSubstr("VJ_PROBA(STRING) = \"ostaje\"")) << "the server was reset";
    EXPECT_THAT(i.izlaz, Not(HasSubstr("odbijen"))) << "a client was refused";
    EXPECT_THAT(i.izlaz, HasSubstr("gotovo\n"));
}

// Without Xvfb: one line that says what to install, status 1.
TEST(VirtualniZaslon, BezXvfbaJednaPoruka)
{
    const KopijaStabla stablo;
    pisi(stablo.korijen() / "skripte/proba_zaslona.sh",
         "source \"${0%/*}/virtualni_zaslon.sh\"\necho dalje\n");
    const Ishod i = stablo.pokreni("proba_zaslona.sh", {}, {"PATH=/nepostojeca-mapa"});
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 1) << i.izlaz;
    EXPECT_THAT(i.izlaz, HasSubstr("(Xvfb) is not installed; install it (Debian: xvfb)"));
    EXPECT_EQ(std::count(i.izlaz.begin(), i.izlaz.end(), '\n'), 1) << "one line only\n" << i.izlaz;
}

// An Xvfb that never says its display (a stand-in that only sleeps): the
// script waits the time that its message names (20 s, here 3 s through
// VJ_ROK_ZASLONA), no less, then says so in one line, ends with 1 and stops
// the server it started.
TEST(VirtualniZaslon, BezOdgovoraPorukaNakonRoka)
{
    const KopijaStabla stablo;
    const fs::path bin = stablo.korijen() / "nijemi";
    pisi(bin / "Xvfb", "#!/bin/sh\necho $$ >\"" + (stablo.korijen() / "xvfb.pid").string() +
                           "\"\nexec sleep 600\n");
    fs::permissions(bin / "Xvfb", fs::perms(0755));
    pisi(stablo.korijen() / "skripte/proba_zaslona.sh",
         "source \"${0%/*}/virtualni_zaslon.sh\"\necho dalje\n");
    const auto pocetak = std::chrono::steady_clock::now();
    const Ishod i =
        stablo.pokreni("proba_zaslona.sh", {},
                       {"PATH=" + bin.string() + ":" + std::getenv("PATH"), "VJ_ROK_ZASLONA=3"});
    const auto trajalo = std::chrono::steady_clock::now() - pocetak;
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 1) << i.izlaz;
    EXPECT_THAT(i.izlaz, HasSubstr("(Xvfb) did not start within 3 s; try 'Xvfb :99' by hand"));
    EXPECT_EQ(std::count(i.izlaz.begin(), i.izlaz.end(), '\n'), 1) << "one line only\n" << i.izlaz;
    EXPECT_GE(trajalo, 3s) << "it gave up before the time it names";
    const pid_t posluzitelj = std::stoi(harness::procitaj(stablo.korijen() / "xvfb.pid"));
    EXPECT_TRUE(harness::cekaj_dok([&] { return kill(posluzitelj, 0) != 0 && errno == ESRCH; },
                                   harness::dugi_rok))
        << "the server it started is stopped";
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

// ------------------------------------------------ provjeri_paket.sh

// A step of the package check that fails (here its first, the two builds
// of the reproducibility check, made to differ) ends the check with its
// failure: no later step runs, and the status says so.
TEST(ProvjeraPaketa, NeuspjeliKorakZavrsavaProvjeru)
{
    const KopijaStabla stablo;
    fs::copy_file(fs::path(IZVOR) / "odrzavatelji/provjeri_paket.sh",
                  stablo.korijen() / "odrzavatelji/provjeri_paket.sh",
                  fs::copy_options::overwrite_existing);
    pisi(stablo.korijen() / "odrzavatelji/ponovljivost.sh",
         "echo 'the two builds differ' >&2\nexit 1\n");
    for (const char *alat : {"dpkg-buildpackage", "dpkg-deb", "lintian", "appstreamcli"})
        stablo.dodaj_lazni(alat);
    fs::create_directories(stablo.privremena() / "korijen");
    const Ishod i = stablo.pokreni("odrzavatelji/provjeri_paket.sh",
                                   {(stablo.privremena() / "korijen").string()});
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 1) << i.izlaz;
    EXPECT_THAT(i.izlaz, HasSubstr("the two builds differ"));
    const std::string pozivi = harness::procitaj(stablo.pozivi());
    for (const char *alat : {"dpkg-buildpackage", "dpkg-deb", "lintian", "appstreamcli"})
        EXPECT_THAT(pozivi, Not(HasSubstr(alat))) << "a step after the failure ran\n" << pozivi;
}

// Where no private mount namespace can be made (unprivileged user
// namespaces switched off, a chroot whose root is no mount point), the
// package's tests say so in one line of their own, not with unshare's
// error besides, and end with 1.
TEST(TestoviPaketa, BezImenskogProstoraJedanRed)
{
    const KopijaStabla stablo;
    const fs::path bin = stablo.privremena() / "bin";
    pisi(bin / "unshare", "#!/bin/sh\necho 'unshare: unshare failed: Operation not permitted' >&2\n"
                          "exit 1\n");
    fs::permissions(bin / "unshare", fs::perms(0755));
    fs::create_directories(stablo.privremena() / "sadrzaj/usr");
    pisi(stablo.korijen() / "debian/tests/control", "Tests: programi\n");
    const Ishod i = stablo.pokreni(
        "odrzavatelji/testovi_paketa.sh", {(stablo.privremena() / "sadrzaj").string()},
        {"PATH=" + bin.string() + ":" + stablo.lazni().string() + ":" + std::getenv("PATH")});
    ASSERT_TRUE(i.zavrsio) << i.izlaz;
    EXPECT_EQ(i.status, 1) << i.izlaz;
    EXPECT_THAT(i.izlaz, HasSubstr("the package's tests need a private mount namespace"));
    EXPECT_EQ(std::count(i.izlaz.begin(), i.izlaz.end(), '\n'), 1) << i.izlaz;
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

// ------------------------------------------------ wrong usage

// Each script given what it does not take says how to use it in one line
// and ends with status 2, as a wrong usage ends everywhere in the project,
// before it runs anything.
TEST(KrivaUporaba, JedanRedIStatusDva)
{
    struct Slucaj {
        const char *skripta;
        std::vector<std::string> argumenti;
    };
    for (const Slucaj &c :
         {Slucaj{"pripremi.sh", {"sve"}}, Slucaj{"pokreni.sh", {"kvadar"}},
          Slucaj{"testovi.sh", {"normalno"}}, Slucaj{"odrzavatelji/testovi_paketa.sh", {}}}) {
        SCOPED_TRACE(c.skripta);
        const KopijaStabla stablo;
        const Ishod i = stablo.pokreni(c.skripta, c.argumenti);
        ASSERT_TRUE(i.zavrsio) << i.izlaz;
        EXPECT_EQ(i.status, 2) << i.izlaz;
        EXPECT_THAT(i.izlaz, testing::StartsWith("usage: ")) << i.izlaz;
        EXPECT_EQ(std::count(i.izlaz.begin(), i.izlaz.end(), '\n'), 1) << i.izlaz;
        EXPECT_EQ(harness::procitaj(stablo.pozivi()), "") << "nothing is run";
    }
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

// What the chroot check runs in the new system to try the installed
// programs, run here on this build's programs: each is drawn on a virtual X
// server of the script's own and pictured, 'q' ends it, and the status is
// 0 exactly when each ended with 0 (here the cube, wrapped, ends with 3).
TEST(ProgramiNaZaslonu, SlikeIStatusSvakogPrograma)
{
    for (const bool pada : {false, true}) {
        SCOPED_TRACE(pada ? "the cube ends with 3" : "both end with 0");
        const harness::PrivremenaMapa mapa;
        for (const char *skripta :
             {"odrzavatelji/programi_na_zaslonu.sh", "skripte/virtualni_zaslon.sh"})
            fs::copy_file(fs::path(IZVOR) / skripta, mapa.put / fs::path(skripta).filename());
        const fs::path programi = mapa.put / "bin";
        fs::create_directories(programi);
        fs::create_symlink(fs::path(GRADNJA) / "vjetromjer", programi / "vjetromjer");
        if (pada) {
            pisi(programi / "prikaz_kvadra",
                 "#!/bin/sh\n\"" + std::string(GRADNJA) + "/prikaz_kvadra\"\nexit 3\n");
            fs::permissions(programi / "prikaz_kvadra", fs::perms(0755));
        } else {
            fs::create_symlink(fs::path(GRADNJA) / "prikaz_kvadra", programi / "prikaz_kvadra");
        }
        const Ishod i = pokreni_skriptu(
            "-c",
            {"cd \"$1\" && bash programi_na_zaslonu.sh '' 1 \"$2\" \"$3\"", "sh", mapa.put.string(),
             programi.string(), std::string(GRADNJA) + "/snimka/snimka"},
            {"LIBGL_ALWAYS_SOFTWARE=1"});
        ASSERT_TRUE(i.zavrsio) << i.izlaz;
        EXPECT_EQ(i.status, pada ? 1 : 0) << i.izlaz;
        EXPECT_THAT(i.izlaz,
                    HasSubstr(programi.string() + "/vjetromjer ended with status 0 after q"));
        EXPECT_THAT(i.izlaz, HasSubstr(programi.string() + "/prikaz_kvadra ended with status " +
                                       (pada ? "3" : "0") + " after q"));
        for (const char *slika : {"vjetromjer.png", "prikaz_kvadra.png"}) {
            const harness::Slika s = harness::ucitaj_png((mapa.put / slika).string());
            EXPECT_GT(harness::pokriveno(s), 1000) << slika << " shows a drawing";
        }
    }
}

// The package's own tests run against a package's contents: what it is
// not given (no folder, a folder with no usr/, a test that debian/tests/
// control does not name) ends it with one line and status 2, before any
// test runs.
TEST(TestoviPaketa, KrivaUporabaZavrsavaSDva)
{
    const harness::PrivremenaMapa prazna;
    fs::create_directories(prazna.put / "usr");
    for (const std::vector<std::string> &argumenti : {std::vector<std::string>{},
                                                      {(prazna.put / "usr").string()},
                                                      {prazna.put.string(), "nepostojeci"}}) {
        SCOPED_TRACE(testing::PrintToString(argumenti));
        const Ishod i =
            pokreni_skriptu(fs::path(IZVOR) / "odrzavatelji/testovi_paketa.sh", argumenti);
        ASSERT_TRUE(i.zavrsio) << i.izlaz;
        EXPECT_EQ(i.status, 2) << i.izlaz;
        EXPECT_EQ(std::count(i.izlaz.begin(), i.izlaz.end(), '\n'), 1) << i.izlaz;
        EXPECT_THAT(i.izlaz, Not(HasSubstr(": PASS"))) << i.izlaz;
        EXPECT_THAT(i.izlaz, Not(HasSubstr(": FAIL"))) << i.izlaz;
    }
}

// ------------------------------------------------ provjeri_debian.sh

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
