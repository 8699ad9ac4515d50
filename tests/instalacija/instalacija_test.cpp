// A staged installation (DESTDIR) of the build: exactly the expected files,
// valid desktop entries, manual pages without warnings, icons of the right
// sizes, and programs that start from there, carry the window properties
// that desktops match with their entries, and quit.
// First: the standard library's regex, before anything includes its parts.
#include "regex.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <GL/glx.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cinjenice.hpp"
#include "harness.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using harness::PrivremenaMapa;
using harness::procitaj;

// The value of `kljuc` in the main group of a desktop entry.
std::string vrijednost(const std::string &unos, const std::string &kljuc)
{
    std::istringstream redovi(unos);
    for (std::string red; std::getline(redovi, red);)
        if (red.rfind(kljuc + "=", 0) == 0)
            return red.substr(kljuc.size() + 1);
    return "";
}

// Width and height from a PNG file's header.
std::pair<int, int> velicina_png(const fs::path &put)
{
    const std::string d = procitaj(put);
    if (d.size() < 24 || d.compare(1, 3, "PNG") != 0)
        return {0, 0};
    auto broj = [&](std::size_t i) {
        return static_cast<int>(
            static_cast<unsigned char>(d[i]) << 24 | static_cast<unsigned char>(d[i + 1]) << 16 |
            static_cast<unsigned char>(d[i + 2]) << 8 | static_cast<unsigned char>(d[i + 3]));
    };
    return {broj(16), broj(20)};
}

struct Svojstva {
    std::string instanca, klasa, racunalo;
    long pid = -1;
};

// WM_CLASS, WM_CLIENT_MACHINE and _NET_WM_PID of a window, as any other
// client reads them.
Svojstva procitaj_svojstva(Display *d, Window w)
{
    Svojstva s;
    XClassHint oznaka{};
    if (XGetClassHint(d, w, &oznaka) != 0) {
        s.instanca = oznaka.res_name;
        s.klasa = oznaka.res_class;
        XFree(oznaka.res_name);
        XFree(oznaka.res_class);
    }
    XTextProperty tekst{};
    if (XGetWMClientMachine(d, w, &tekst) != 0 && tekst.value != nullptr) {
        s.racunalo = reinterpret_cast<const char *>(tekst.value);
        XFree(tekst.value);
    }
    Atom tip = 0;
    int format = 0;
    unsigned long broj = 0, preostalo = 0;
    unsigned char *podaci = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &tip, &format, &broj, &preostalo, &podaci) == Success &&
        podaci != nullptr) {
        if (tip == XA_CARDINAL && format == 32 && broj == 1)
            s.pid = *reinterpret_cast<long *>(podaci);
        XFree(podaci);
    }
    return s;
}

class Instalacija : public testing::Test {
protected:
    // One staged installation for all the tests. It installs the default
    // component, whose manifest (install_manifest_vjetromjer.txt) is removed
    // again: the build's own install_manifest.txt, which an uninstall reads,
    // stays as the user's last installation left it.
    static void SetUpTestSuite()
    {
        odrediste = new PrivremenaMapa;
        const fs::path manifest = fs::path(BUILD_DIR) / "install_manifest.txt";
        const bool bio = fs::exists(manifest);
        const std::string prije = bio ? procitaj(manifest) : "";
        harness::Proces instalacija(
            CMAKE_PROGRAM,
            {"--install", BUILD_DIR, "--prefix", "/usr", "--component", "vjetromjer"},
            {"DESTDIR=" + odrediste->put.string()});
        uspjela = instalacija.cekaj_kraj(harness::dugi_rok) && instalacija.izasao_s(0);
        greska = instalacija.standardna_greska();
        fs::remove(fs::path(BUILD_DIR) / "install_manifest_vjetromjer.txt");
        manifest_netaknut =
            bio ? fs::exists(manifest) && procitaj(manifest) == prije : !fs::exists(manifest);
    }
    static void TearDownTestSuite()
    {
        delete odrediste;
        odrediste = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(uspjela) << greska; }

    static fs::path usr() { return odrediste->put / "usr"; }

    static inline PrivremenaMapa *odrediste = nullptr;
    static inline bool uspjela = false;
    static inline bool manifest_netaknut = false;
    static inline std::string greska;
};

TEST_F(Instalacija, TocnoOcekivaneDatoteke)
{
    std::set<std::string> nadjeno;
    for (const auto &e : fs::recursive_directory_iterator(odrediste->put))
        if (!e.is_directory())
            nadjeno.insert(fs::relative(e.path(), odrediste->put).string());
    // The list that the packager's build check of the test script uses too.
    std::set<std::string> ocekivano;
    std::istringstream popis(procitaj(OCEKIVANE_DATOTEKE));
    for (std::string red; std::getline(popis, red);)
        if (!red.empty() && red[0] != '#')
            ocekivano.insert(red);
    ASSERT_FALSE(ocekivano.empty());
    EXPECT_EQ(nadjeno, ocekivano);
    EXPECT_TRUE(manifest_netaknut) << "the build's install_manifest.txt was changed";
    EXPECT_NE(procitaj(usr() / "share/doc/vjetromjer/LICENSE").find("MIT License"),
              std::string::npos);
    EXPECT_EQ(procitaj(usr() / "share/doc/vjetromjer/README.md"), procitaj(README_ZA_KORISNIKE))
        << "the README installed is the users' one, not the developers'";
    // The Debian package's copyright file holds the licence in place of
    // LICENSE: its Expat text is LICENSE's, word for word.
    const auto rijeci = [](const std::string &tekst) {
        std::istringstream u(tekst);
        std::string sve, r;
        while (u >> r)
            if (r != ".")
                sve += r + " ";
        return sve;
    };
    const std::string licenca = procitaj(usr() / "share/doc/vjetromjer/LICENSE");
    const std::string copyright = procitaj(DEBIAN_COPYRIGHT);
    const std::size_t expat = copyright.rfind("License: Expat\n");
    ASSERT_NE(expat, std::string::npos);
    ASSERT_NE(licenca.find("Permission is hereby granted"), std::string::npos);
    EXPECT_EQ(rijeci(copyright.substr(expat + 15)),
              rijeci(licenca.substr(licenca.find("Permission is hereby granted"))));
}

TEST_F(Instalacija, UnosiIkoneIPrirucnici)
{
    // Each program with the title of its window, which its menu entry bears
    // as its name.
    const std::pair<std::string, std::string> programi[] = {
        {"vjetromjer", cinjenice::naslov_vjetromjera}, {"prikaz_kvadra", cinjenice::naslov_kvadra}};
    for (const auto &[p, naslov] : programi) {
        SCOPED_TRACE(p);
        const fs::path unos = usr() / "share/applications" / (p + ".desktop");
        // Errors, warnings and hints alike: desktop-file-validate prints
        // them on stdout.
        harness::Proces provjera(DESKTOP_FILE_VALIDATE, {unos.string()}, {},
                                 harness::Izlazi::greska_i_izlaz);
        ASSERT_TRUE(provjera.cekaj_kraj(harness::dugi_rok));
        EXPECT_TRUE(provjera.izasao_s(0)) << provjera.standardna_greska();
        EXPECT_EQ(provjera.standardna_greska(), "") << "what desktop-file-validate says";
        const std::string sadrzaj = procitaj(unos);
        EXPECT_EQ(vrijednost(sadrzaj, "Name"), naslov);
        EXPECT_EQ(vrijednost(sadrzaj, "Exec"), p);
        EXPECT_EQ(vrijednost(sadrzaj, "Icon"), p) << "the icon's name";
        EXPECT_EQ(vrijednost(sadrzaj, "Terminal"), "false");
        // In Croatian menus the generic name is the program's own name,
        // in words, as the installed README names and translates it.
        std::string hrvatsko = p;
        std::replace(hrvatsko.begin(), hrvatsko.end(), '_', ' ');
        EXPECT_NE(procitaj(README_ZA_KORISNIKE).find("*" + hrvatsko + "*"), std::string::npos)
            << hrvatsko;
        hrvatsko[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(hrvatsko[0])));
        EXPECT_EQ(vrijednost(sadrzaj, "GenericName[hr]"), hrvatsko);
        EXPECT_NE(vrijednost(sadrzaj, "Comment[hr]"), "");

        for (int v : {16, 32, 48, 256}) {
            const std::string mapa = std::to_string(v) + "x" + std::to_string(v);
            EXPECT_EQ(velicina_png(usr() / "share/icons/hicolor" / mapa / "apps" / (p + ".png")),
                      (std::pair{v, v}));
        }
        EXPECT_NE(procitaj(usr() / "share/icons/hicolor/scalable/apps" / (p + ".svg")).find("<svg"),
                  std::string::npos);

        // man prints its warnings about the page on standard error.
        harness::Proces man(MAN_PROGRAM,
                            {"--warnings", "-l", (usr() / "share/man/man1" / (p + ".1")).string()},
                            {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"});
        ASSERT_TRUE(man.cekaj_kraj(harness::dugi_rok));
        EXPECT_TRUE(man.izasao_s(0));
        EXPECT_EQ(man.standardna_greska(), "") << "warnings for the manual page";

        // The page as a user finds it: `man 1 NAME` in the installed tree.
        // Its header names the program in section 1, and its footer the
        // version of the build.
        harness::Proces citanje(
            MAN_PROGRAM, {"-M", (usr() / "share/man").string(), "1", p},
            {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat", "MAN_KEEP_FORMATTING="},
            harness::Izlazi::greska_i_izlaz);
        ASSERT_TRUE(citanje.cekaj_kraj(harness::dugi_rok));
        EXPECT_TRUE(citanje.izasao_s(0)) << citanje.standardna_greska();
        std::istringstream stranica(citanje.standardna_greska());
        std::vector<std::string> redovi;
        for (std::string red; std::getline(stranica, red);)
            if (red.find_first_not_of(' ') != std::string::npos)
                redovi.push_back(red);
        ASSERT_GE(redovi.size(), 2u) << citanje.standardna_greska();
        std::string velikim = p;
        for (char &c : velikim)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_THAT(redovi.front(), testing::StartsWith(velikim + "(1)")) << "the header";
        EXPECT_THAT(redovi.back(), testing::HasSubstr("vjetromjer " PROJECT_VERSION))
            << "the footer";
    }
}

// One icon at every size: each program's scalable icon (what a software
// centre and a HiDPI desktop draw), rendered at each size of its PNG icons
// (what a launcher draws), is the same picture. Colours are compared
// premultiplied by their opacity, so that the colour of a fully
// transparent pixel does not count; a pixel differs when a channel is more
// than 16 apart, and at most 1 % may (another renderer's antialiasing).
TEST(Ikone, SvgIPngIstaSlikaUSvakojVelicini)
{
    const harness::PrivremenaMapa mapa;
    for (const char *program : {"vjetromjer", "prikaz_kvadra"}) {
        for (const int v : {16, 32, 48, 256}) {
            SCOPED_TRACE(std::string(program) + " at " + std::to_string(v) + " px");
            const fs::path iscrtano = mapa.put / (std::string(program) + ".png");
            const std::string strana = std::to_string(v);
            harness::Proces rsvg(RSVG_CONVERT,
                                 {"-w", strana, "-h", strana, "-o", iscrtano.string(),
                                  std::string(IKONE) + "/" + program + ".svg"},
                                 {}, harness::Izlazi::greska_i_izlaz);
            ASSERT_TRUE(rsvg.cekaj_kraj(harness::dugi_rok));
            ASSERT_TRUE(rsvg.izasao_s(0)) << rsvg.standardna_greska();
            const harness::Slika svg = harness::ucitaj_png(iscrtano.string(), true);
            const harness::Slika png = harness::ucitaj_png(
                std::string(IKONE) + "/" + program + "-" + strana + ".png", true);
            ASSERT_EQ(png.sirina, v);
            ASSERT_EQ(png.visina, v);
            ASSERT_EQ(svg.sirina, v);
            ASSERT_EQ(svg.visina, v);
            const auto kanali = [](std::uint32_t p) {
                const int a = static_cast<int>(p >> 24);
                return std::array<int, 4>{harness::crvena(p) * a / 255,
                                          harness::zelena(p) * a / 255, harness::plava(p) * a / 255,
                                          a};
            };
            int razlicitih = 0;
            for (std::size_t i = 0; i < png.pikseli.size(); ++i) {
                const auto a = kanali(svg.pikseli[i]), b = kanali(png.pikseli[i]);
                for (std::size_t k = 0; k < 4; ++k)
                    if (std::abs(a[k] - b[k]) > 16) {
                        ++razlicitih;
                        break;
                    }
            }
            EXPECT_LE(razlicitih * 100, v * v) << razlicitih << " of " << v * v << " pixels differ";
        }
    }
}

// Programs may be run by everyone; nothing else is executable (a desktop
// entry with the executable bit is one that file managers offer to run).
TEST_F(Instalacija, SamoProgramiSuIzvrsni)
{
    for (const auto &e : fs::recursive_directory_iterator(odrediste->put)) {
        if (e.is_directory())
            continue;
        const fs::path put = fs::relative(e.path(), odrediste->put);
        const bool program = put.parent_path() == "usr/bin";
        EXPECT_EQ(e.status().permissions() & fs::perms::mask,
                  program ? fs::perms(0755) : fs::perms(0644))
            << put;
    }
}

// Every name, description and keyword list of a menu entry, in every
// language, speaks of its own program and never of the other one (a copy
// between the entries).
TEST_F(Instalacija, UnosOpisujeSvojProgram)
{
    struct Opis {
        const char *program;
        std::vector<std::string> svoje, tude;  // lower-case word stems
    };
    const std::vector<std::string> vjetromjer{"anemomet", "vjetromjer", "čašic", "rotor"},
        kvadar{"cube", "cuboid", "kvadar", "kvadr", "kock"};
    for (const Opis &o :
         {Opis{"vjetromjer", vjetromjer, kvadar}, Opis{"prikaz_kvadra", kvadar, vjetromjer}}) {
        SCOPED_TRACE(o.program);
        std::istringstream unos(
            procitaj(usr() / "share/applications" / (std::string(o.program) + ".desktop")));
        int opisa = 0;
        for (std::string red; std::getline(unos, red);) {
            static const std::regex kljuc(
                "^(Name|GenericName|Comment|Keywords)(\\[[A-Za-z_@.]+\\])?=(.*)$");
            std::smatch m;
            if (!std::regex_match(red, m, kljuc))
                continue;
            ++opisa;
            std::string tekst = m[3];
            for (char &c : tekst)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const auto ima = [&](const std::vector<std::string> &rijeci) {
                return std::any_of(rijeci.begin(), rijeci.end(), [&](const std::string &r) {
                    return tekst.find(r) != std::string::npos;
                });
            };
            EXPECT_TRUE(ima(o.svoje)) << red << ": names nothing of its own program";
            EXPECT_FALSE(ima(o.tude)) << red << ": speaks of the other program";
        }
        EXPECT_GE(opisa, 7) << "Name, GenericName, Comment and Keywords, with their translations";
    }
}

// What a software centre reads (AppStream metainfo): one component per
// program that names the program's own entry, binary, window title and
// categories, in English and Croatian; its release is the project's
// version, as is the Debian package's (its changelog's first line); and
// the figures it states are those the programs are held to.
TEST_F(Instalacija, MetainfoOpisujeSvojProgram)
{
    struct Komponenta {
        const char *program, *naslov;
        std::vector<std::string> cinjenice;  // figures the description states
    };
    const std::string k = std::to_string(cinjenice::korak_rotora);
    const std::string s = std::to_string(cinjenice::korak_kvadra);
    const auto &os = cinjenice::os_kvadra;
    const std::string os_rijecima = "(" + std::to_string(os[0]) + ", " + std::to_string(os[1]) +
                                    ", " + std::to_string(os[2]) + ")";
    std::ostringstream okret;  // seconds a full turn takes
    okret << 360.0 / cinjenice::korak_rotora * cinjenice::perioda_rotora_ms / 1000.0;
    const Komponenta komponente[] = {
        {"vjetromjer",
         cinjenice::naslov_vjetromjera,
         {"turns " + k + " degrees every " + std::to_string(cinjenice::perioda_rotora_ms) +
              " milliseconds, a full turn in " + okret.str() + " seconds",
          "The q key"}},
        {"prikaz_kvadra",
         cinjenice::naslov_kvadra,
         {"The r key turns the cube " + s + " degrees about the axis " + os_rijecima,
          "turns it " + s + " degrees back", "and q"}}};
    for (const Komponenta &c : komponente) {
        SCOPED_TRACE(c.program);
        const std::string p = c.program;
        const fs::path put = usr() / "share/metainfo" / ("hr.vjetromjer." + p + ".metainfo.xml");
        ASSERT_TRUE(fs::is_regular_file(put));
        std::string xml = procitaj(put);
        // The description's paragraphs as one line of words.
        xml = std::regex_replace(xml, std::regex("\\s+"), " ");
        const auto ima = [&](const std::string &dio) { EXPECT_THAT(xml, testing::HasSubstr(dio)); };
        ima("<component type=\"desktop-application\">");
        ima("<id>hr.vjetromjer." + p + "</id>");
        ima("<launchable type=\"desktop-id\">" + p + ".desktop</launchable>");
        ima("<binary>" + p + "</binary>");
        ima("<release version=\"" PROJECT_VERSION "\"");
        ima("<content_rating type=\"oars-1.1\"/>");
        const std::string unos = procitaj(usr() / "share/applications" / (p + ".desktop"));
        EXPECT_TRUE(fs::is_regular_file(usr() / "bin" / p));
        EXPECT_EQ(vrijednost(unos, "Name"), c.naslov);
        ima("<name>" + std::string(c.naslov) + "</name>");
        ima("<summary xml:lang=\"hr\">");
        std::string kategorije;
        for (std::istringstream popis(vrijednost(unos, "Categories"));
             std::getline(popis, kategorije, ';');)
            ima("<category>" + kategorije + "</category>");
        for (const std::string &cinjenica : c.cinjenice)
            ima(cinjenica);
        // What a software centre searches by: the menu entry's keywords.
        std::set<std::string> kljucne, u_unosu;
        static const std::regex kljucna("<keyword>([^<]*)</keyword>");
        for (std::sregex_iterator m(xml.begin(), xml.end(), kljucna), kraj; m != kraj; ++m)
            kljucne.insert((*m)[1].str());
        std::string rijec;
        for (std::istringstream popis(vrijednost(unos, "Keywords"));
             std::getline(popis, rijec, ';');)
            u_unosu.insert(rijec);
        EXPECT_EQ(kljucne, u_unosu) << "the metainfo's keywords and the menu entry's";
        // The licence it shows is the one the programs are offered under.
        std::string licenca;
        std::istringstream(procitaj(usr() / "share/doc/vjetromjer/LICENSE")) >> licenca;
        EXPECT_EQ(licenca, "MIT") << "the installed LICENSE's first word";
        ima("<project_license>" + licenca + "</project_license>");
    }
    std::string prvi;
    std::getline(std::istringstream(procitaj(DEBIAN_CHANGELOG)), prvi);
    EXPECT_THAT(prvi, testing::StartsWith("vjetromjer (" PROJECT_VERSION ") "))
        << "the Debian package's version";
}

// The manual pages: the standard headings that man, whatis and apropos rely
// on, in the order of man-pages(7); and the figures, keys and statuses that
// they state are the programs' own.
TEST_F(Instalacija, PrirucniciImajuStandardneOdjeljkeIKazuIstinu)
{
    // The conventional headings in their conventional order; a page may add
    // headings of its own (KEYS, WINDOW, DIAGNOSTICS) anywhere.
    const std::vector<std::string> redoslijed{
        "NAME",           "LIBRARY",     "SYNOPSIS",     "CONFIGURATION", "DESCRIPTION",
        "OPTIONS",        "EXIT STATUS", "RETURN VALUE", "ERRORS",        "ENVIRONMENT",
        "FILES",          "ATTRIBUTES",  "VERSIONS",     "STANDARDS",     "HISTORY",
        "NOTES",          "CAVEATS",     "BUGS",         "EXAMPLES",      "AUTHORS",
        "REPORTING BUGS", "COPYRIGHT",   "SEE ALSO"};
    struct Stranica {
        const char *program, *naslov;
        std::set<std::string> tipke;
        // Statements of the rendered page, each with the figures it must give.
        std::vector<std::pair<std::string, std::vector<std::string>>> tvrdnje;
    };
    // The description opens with the program's name, as manual pages do.
    const std::string prozor =
        "(\\S+) \\(Croatian for [^)]+\\) opens a window of (\\d+) by (\\d+) pixels titled (\\S+)";
    const std::string sirina = std::to_string(cinjenice::sirina_prozora),
                      visina = std::to_string(cinjenice::visina_prozora);
    const auto &os = cinjenice::os_kvadra;
    char puni_okret[16];
    std::snprintf(puni_okret, sizeof puni_okret, "%g",
                  360.0 / cinjenice::korak_rotora * cinjenice::perioda_rotora_ms / 1000);
    // What both pages tell a user to type or expect: the window's size, and
    // for indirect rendering the variable that asks for it and the server
    // option that allows it, as the tests themselves use them.
    const std::string okolina = cinjenice::okolina_neizravnog;
    const std::vector<std::pair<std::string, std::vector<std::string>>> zajednicke{
        {"The window asks for its size \\((\\d+) by (\\d+)\\)", {sirina, visina}},
        {"With indirect rendering asked for \\((\\w+)=(\\S+), as some remote set-ups do\\)",
         {okolina.substr(0, okolina.find('=')), okolina.substr(okolina.find('=') + 1)}},
        {"Xorg since 1\\.17 and Xvfb allow it only when started with (\\S+)\\.",
         {cinjenice::opcija_neizravnog}},
        // The instance name of the window's class, as the resilience tests
        // set it.
        {"its instance name is (\\S+) if that is set, otherwise the name the program was started "
         "by\\.",
         {"RESOURCE_NAME"}}};
    // The synopsis is the program's name alone: neither takes options.
    const std::string sazetak = "\nSYNOPSIS\n +(.+)\n\n";
    const Stranica stranice[] = {
        {"vjetromjer",
         cinjenice::naslov_vjetromjera,
         {"q"},
         {{sazetak, {"vjetromjer"}},
          {prozor, {"vjetromjer", sirina, visina, cinjenice::naslov_vjetromjera}},
          {"Its class \\(WM_CLASS\\) is (\\S+) whatever", {cinjenice::klasa_vjetromjera}},
          // How it ends with status 0, and the example of an instance name.
          {"The program was ended with (\\S+) or the close button\\.", {"q"}},
          {"for example (\\w+)=name (\\S+)\\.", {"RESOURCE_NAME", "vjetromjer"}},
          {"The rotor turns (\\d+) degrees every (\\d+) milliseconds, a full turn in about "
           "([\\d.]+) seconds, (\\S+) seen from above",
           {std::to_string(cinjenice::korak_rotora), std::to_string(cinjenice::perioda_rotora_ms),
            puni_okret, cinjenice::smjer_rotora_rijecima()}}}},
        {"prikaz_kvadra",
         cinjenice::naslov_kvadra,
         {"r", "R", "q"},
         {{sazetak, {"prikaz_kvadra"}},
          {prozor, {"prikaz_kvadra", sirina, visina, cinjenice::naslov_kvadra}},
          // Where the first picture shows the top face, as the cube's own
          // tests compute it (gornja_ploha.hpp): x and y from the centre to
          // three quarters of the window.
          {"only its top face shows, as a square in the (\\w+ \\w+) quarter of the window: its "
           "(\\w+ \\w+) corner is at the (\\w+) of the window, and it reaches a (\\w+) of the "
           "window's width to the right and a (\\w+) of its height upwards",
           {"upper right", "lower left", "centre", "quarter", "quarter"}},
          {"Its class \\(WM_CLASS\\) is (\\S+) whatever", {cinjenice::klasa_kvadra}},
          {"The program was ended with (\\S+), the close button, or by its window being "
           "destroyed\\.",
           {"q"}},
          {"for example (\\w+)=name (\\S+)\\.", {"RESOURCE_NAME", "prikaz_kvadra"}},
          {"Turn the cube (\\d+) degrees about the axis \\((\\d+), (\\d+), (\\d+)\\), (\\S+) "
           "seen from that direction",
           {std::to_string(cinjenice::korak_kvadra), std::to_string(os[0]), std::to_string(os[1]),
            std::to_string(os[2]), cinjenice::smjer_rijecima(cinjenice::smjer_kvadra)}},
          {"Turn it (\\d+) degrees the other way", {std::to_string(cinjenice::korak_kvadra)}}}}};
    for (const Stranica &s : stranice) {
        SCOPED_TRACE(s.program);
        const fs::path put = usr() / "share/man/man1" / (std::string(s.program) + ".1");

        // Headings, and the tagged items (.TP then .B) of each section.
        std::vector<std::string> naslovi;
        std::map<std::string, std::set<std::string>> stavke;
        std::istringstream izvor(procitaj(put));
        bool oznaka = false;
        for (std::string red; std::getline(izvor, red);) {
            if (red.rfind(".SH ", 0) == 0) {
                std::string n = red.substr(4);
                std::erase(n, '"');
                naslovi.push_back(n);
            } else if (oznaka && red.rfind(".B ", 0) == 0 && !naslovi.empty()) {
                stavke[naslovi.back()].insert(red.substr(3));
            }
            oznaka = red == ".TP";
        }
        ASSERT_FALSE(naslovi.empty());
        EXPECT_EQ(naslovi.front(), "NAME");
        std::vector<std::string> standardni;
        for (const std::string &n : naslovi)
            if (std::find(redoslijed.begin(), redoslijed.end(), n) != redoslijed.end())
                standardni.push_back(n);
        for (const char *nuzan : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "SEE ALSO"})
            EXPECT_THAT(standardni, testing::Contains(nuzan));
        EXPECT_TRUE(std::is_sorted(standardni.begin(), standardni.end(),
                                   [&](const std::string &a, const std::string &b) {
                                       return std::find(redoslijed.begin(), redoslijed.end(), a) <
                                              std::find(redoslijed.begin(), redoslijed.end(), b);
                                   }))
            << testing::PrintToString(naslovi);
        EXPECT_EQ(stavke["KEYS"], s.tipke);
        EXPECT_EQ(stavke["EXIT STATUS"], (std::set<std::string>{"0", "1"}));
        EXPECT_EQ(stavke["ENVIRONMENT"], (std::set<std::string>{"DISPLAY", "RESOURCE_NAME"}))
            << "what the programs read from the environment";
        EXPECT_EQ(stavke["DIAGNOSTICS"],
                  std::set<std::string>(cinjenice::poruke.begin(), cinjenice::poruke.end()))
            << "the programs' own messages";

        // SEE ALSO: each page named is installed with the programs, or is
        // one of the system's.
        const std::string izvor_stranice = procitaj(put);
        const std::string vidi = izvor_stranice.substr(izvor_stranice.find(".SH SEE ALSO"));
        static const std::regex stranica("\\.BR (\\S+) \\((\\w+)\\)");
        int stranica_vidi = 0;
        for (std::sregex_iterator m(vidi.begin(), vidi.end(), stranica), kraj; m != kraj; ++m) {
            ++stranica_vidi;
            const std::string ime = (*m)[1], odjeljak = (*m)[2];
            const bool instalirana =
                fs::exists(usr() / "share/man" / ("man" + odjeljak) / (ime + "." + odjeljak));
            const bool sustava =
                std::find_if(cinjenice::stranice_sustava.begin(), cinjenice::stranice_sustava.end(),
                             [&](const char *sustavska) {
                                 return ime + "(" + odjeljak + ")" == sustavska;
                             }) != cinjenice::stranice_sustava.end();
            EXPECT_TRUE(instalirana || sustava) << "SEE ALSO " << ime << "(" << odjeljak << ")";
        }
        EXPECT_GT(stranica_vidi, 0) << "pages in SEE ALSO";

        // The rendered text, a paragraph a line.
        harness::Proces man(MAN_PROGRAM, {"-l", put.string()},
                            {"MANWIDTH=2000", "MANPAGER=cat", "PAGER=cat", "MAN_KEEP_FORMATTING="},
                            harness::Izlazi::greska_i_izlaz);
        ASSERT_TRUE(man.cekaj_kraj(harness::dugi_rok));
        const std::string tekst = man.standardna_greska();
        std::vector<std::pair<std::string, std::vector<std::string>>> tvrdnje = s.tvrdnje;
        tvrdnje.insert(tvrdnje.end(), zajednicke.begin(), zajednicke.end());
        for (const auto &[uzorak, brojke] : tvrdnje) {
            std::smatch m;
            ASSERT_TRUE(std::regex_search(tekst, m, std::regex(uzorak))) << uzorak << "\n" << tekst;
            std::vector<std::string> nadjeno(m.begin() + 1, m.end());
            EXPECT_EQ(nadjeno, brojke) << uzorak;
        }
        // COPYRIGHT holds the licence's own copyright line, and names the
        // licence.
        std::string autorska = procitaj(LICENCA);
        autorska = autorska.substr(autorska.find("Copyright (c) ") + 14);
        autorska = autorska.substr(0, autorska.find('\n'));
        EXPECT_THAT(izvor_stranice,
                    testing::HasSubstr(".SH COPYRIGHT\nCopyright \\(co " + autorska +
                                       ".\nOffered under the MIT licence.\n"));
        // Each message, in Croatian, comes with its English words, quoted.
        for (const char *poruka : cinjenice::poruke) {
            const std::string izvor_poruke = izvor_stranice.substr(
                std::min(izvor_stranice.size(), izvor_stranice.find(std::string(".B ") + poruka)));
            EXPECT_TRUE(std::regex_search(izvor_poruke,
                                          std::regex("^\\.B [^\n]*\n\\\\\\(lq[^\n]+\\\\\\(rq\n")))
                << poruka << ": its English words";
        }
        // The anemometer's page names the keys that the README names as
        // quitting it by surprise.
        if (std::string(s.program) == "vjetromjer") {
            for (const char *kljuc : {"quotedbl", "questiondown"})
                EXPECT_THAT(tekst, testing::HasSubstr(kljuc));
        }
    }
}

TEST_F(Instalacija, ProgramiSeOznacujuZaRadnuPovrsinuIZavrsavaju)
{
    const std::pair<const char *, const char *> programi[] = {
        {"vjetromjer", cinjenice::naslov_vjetromjera}, {"prikaz_kvadra", cinjenice::naslov_kvadra}};
    char racunalo[256] = {};
    ASSERT_EQ(gethostname(racunalo, sizeof racunalo - 1), 0);
    for (auto [ime, naslov] : programi) {
        SCOPED_TRACE(ime);
        harness::Proces p((usr() / "bin" / ime).string());
        harness::Veza x;
        const Window w = harness::nadji_prozor(x, naslov);
        ASSERT_NE(w, 0u) << "the installed program opens its window";
        ASSERT_TRUE(harness::cekaj_prvu_sliku(x, w)) << "the installed program draws";

        // The window's size, and its visual: double-buffered, so that every
        // frame is drawn out of sight and shown whole, never straight onto
        // the screen (where a redraw could flicker).
        XWindowAttributes atributi{};
        ASSERT_NE(XGetWindowAttributes(x, w, &atributi), 0);
        EXPECT_EQ(atributi.width, cinjenice::sirina_prozora);
        EXPECT_EQ(atributi.height, cinjenice::visina_prozora);
        XVisualInfo uzorak{};
        uzorak.visualid = XVisualIDFromVisual(atributi.visual);
        int broj = 0;
        XVisualInfo *visual = XGetVisualInfo(x, VisualIDMask, &uzorak, &broj);
        ASSERT_NE(visual, nullptr);
        int dvostruki = False;
        EXPECT_EQ(glXGetConfig(x, visual, GLX_DOUBLEBUFFER, &dvostruki), 0);
        XFree(visual);
        EXPECT_EQ(dvostruki, True) << "the window's visual is double-buffered";

        const Svojstva s = procitaj_svojstva(x, w);
        const std::string unos =
            procitaj(usr() / "share/applications" / (std::string(ime) + ".desktop"));
        EXPECT_EQ(s.instanca, ime);
        EXPECT_EQ(s.klasa, vrijednost(unos, "StartupWMClass")) << "the entry's StartupWMClass";
        EXPECT_FALSE(s.klasa.empty());
        EXPECT_EQ(s.pid, p.pid());
        EXPECT_EQ(s.racunalo, racunalo);

        harness::fokusiraj(x, w);
        harness::pritisni(x, XK_q);
        ASSERT_TRUE(p.cekaj_kraj(harness::dugi_rok));
        EXPECT_TRUE(p.izasao_s(0));
    }
}

}  // namespace
