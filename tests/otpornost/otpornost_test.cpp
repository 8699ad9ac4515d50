// Both programs under conditions a desktop throws at them: the close
// button, a display that is not there or goes away, and floods of events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cinjenice.hpp"
#include "harness.hpp"
#include "upravitelji.hpp"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using harness::dugi_rok;

namespace {

// An unsuccessful end: a failure status, or death by SIGPIPE, which a
// write to a connection whose server has gone away may bring first.
testing::AssertionResult neuspjesan_kraj(harness::Proces &program)
{
    const int s = program.status();
    if ((WIFEXITED(s) && WEXITSTATUS(s) != 0) || (WIFSIGNALED(s) && WTERMSIG(s) == SIGPIPE))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "status " << s << "; stderr: " << program.standardna_greska();
}

struct Program {
    const char *put;
    const char *naslov;
    const char *ime;    // the program's name, WM_CLASS's instance
    const char *klasa;  // WM_CLASS's class
};
// A case's parameter as ctest names it: the window's title.
void PrintTo(const Program &p, std::ostream *os) { *os << p.naslov; }
const Program programi[] = {
    {VJETROMJER, cinjenice::naslov_vjetromjera, "vjetromjer", cinjenice::klasa_vjetromjera},
    {PRIKAZ_KVADRA, cinjenice::naslov_kvadra, "prikaz_kvadra", cinjenice::klasa_kvadra}};

class Otpornost : public testing::TestWithParam<Program> {
protected:
    // The program's window once it shows its first picture, with the input
    // focus on it; 0 if it does not come.
    Window prozor_sa_slikom(Display *x) const
    {
        const Window w = harness::nadji_prozor(x, GetParam().naslov);
        if (w == 0)
            return 0;
        harness::fokusiraj(x, w);
        return harness::cekaj_prvu_sliku(x, w) ? w : 0;
    }
};

TEST_P(Otpornost, GumbZatvaranjaZavrsavaUredno)
{
    harness::Proces program(GetParam().put);
    harness::Veza x;
    const Window w = prozor_sa_slikom(x);
    ASSERT_NE(w, 0u);
    // A window manager asks to close a window only if the window lists
    // WM_DELETE_WINDOW in its WM_PROTOCOLS; otherwise its close button
    // kills the connection.
    Atom *protokoli = nullptr;
    int broj = 0;
    ASSERT_NE(XGetWMProtocols(x, w, &protokoli, &broj), 0) << "no WM_PROTOCOLS on the window";
    const std::vector<Atom> popis(protokoli, protokoli + broj);
    XFree(protokoli);
    EXPECT_THAT(popis, testing::Contains(XInternAtom(x, "WM_DELETE_WINDOW", False)));
    harness::posalji_zatvaranje(x, w);
    ASSERT_TRUE(program.cekaj_kraj(dugi_rok)) << "the close request ends the program";
    EXPECT_TRUE(program.izasao_s(0)) << "status " << program.status();
    EXPECT_EQ(program.standardna_greska(), "");
}

// 'q' and the close request arriving together: the program ends once, and
// releases its meshes or box once (a second release would be a double free,
// which the sanitizer runs report).
TEST_P(Otpornost, TipkaQIZatvaranjeZajedno)
{
    harness::Proces program(GetParam().put);
    harness::Veza x;
    const Window w = prozor_sa_slikom(x);
    ASSERT_NE(w, 0u);
    const KeyCode q = XKeysymToKeycode(x, XK_q);
    XTestFakeKeyEvent(x, q, True, CurrentTime);
    XTestFakeKeyEvent(x, q, False, CurrentTime);
    harness::posalji_zatvaranje(x, w);
    ASSERT_TRUE(program.cekaj_kraj(dugi_rok));
    EXPECT_TRUE(program.izasao_s(0)) << "status " << program.status();
    EXPECT_EQ(program.standardna_greska(), "");
}

// Client messages other than the close request: other window manager
// protocols (WM_TAKE_FOCUS, _NET_WM_PING) and a message of another type
// that carries WM_DELETE_WINDOW as its datum. None of them ends the
// program. Whether the program has read them is seen from what it draws
// afterwards: the viewer draws on an 'r' sent behind them; the anemometer
// reads every queued event on each pass, and of the pictures it shows after
// they were sent, the second new one comes from a pass that began after
// they had arrived.
TEST_P(Otpornost, DrugePorukeNeZavrsavaju)
{
    harness::Proces program(GetParam().put);
    harness::Veza x;
    const Window w = prozor_sa_slikom(x);
    ASSERT_NE(w, 0u);
    const std::pair<const char *, const char *> poruke[] = {
        {"WM_PROTOCOLS", "WM_TAKE_FOCUS"},
        {"WM_PROTOCOLS", "_NET_WM_PING"},
        {"_VJETROMJER_TEST", "WM_DELETE_WINDOW"},
    };
    for (auto [tip, podatak] : poruke)
        harness::posalji_poruku(
            x, w, tip,
            {static_cast<long>(XInternAtom(x, podatak, False)), CurrentTime, static_cast<long>(w)});
    XSync(x, False);
    // A program that a message did end has taken its window with it; the
    // errors of watching a window that is gone are ignored meanwhile, and
    // the check below tells what happened.
    const XErrorHandler prethodni = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    bool dalje = false;  // the program has gone on past the messages
    if (std::string(GetParam().naslov) == cinjenice::naslov_kvadra) {
        harness::CuvarCrtanja cuvar(x, w);
        harness::pritisni(x, XK_r);
        dalje =
            harness::cekaj_dok([&] { return program.cekaj_kraj(0ms) || cuvar.crtano(); }, dugi_rok);
    } else {
        auto slika = [&] {
            try {
                return harness::snimi(x, w);
            } catch (const std::exception &) {  // the window is gone
                return harness::Slika{};
            }
        };
        harness::Slika prije = slika();
        dalje = true;
        for (int promjena = 0; promjena < 2; ++promjena)
            dalje = harness::cekaj_dok(
                        [&] {
                            if (program.cekaj_kraj(0ms))
                                return true;
                            harness::Slika sada = slika();
                            const bool druga = !(sada == prije);
                            prije = std::move(sada);
                            return druga;
                        },
                        dugi_rok) &&
                    dalje;
    }
    XSync(x, False);
    XSetErrorHandler(prethodni);
    ASSERT_FALSE(program.cekaj_kraj(0ms))
        << "a message other than the close request ended the program, status " << program.status();
    EXPECT_TRUE(dalje) << "the program did not go on after the messages";
    harness::pritisni(x, XK_q);
    ASSERT_TRUE(program.cekaj_kraj(dugi_rok));
    EXPECT_TRUE(program.izasao_s(0)) << "status " << program.status();
    EXPECT_EQ(program.standardna_greska(), "");
}

// Started with standard error closed, as a launcher may start it, the
// program runs with descriptor 2 on /dev/null: the X connection took a
// number of its own, so nothing the program writes there can reach the
// server.
TEST_P(Otpornost, BezStandardneGreskeOpisnik2JeNull)
{
    harness::Proces program(GetParam().put, {}, {}, harness::Izlazi::greska_zatvorena);
    harness::Veza x;
    const Window w = prozor_sa_slikom(x);
    ASSERT_NE(w, 0u);
    const std::string put = "/proc/" + std::to_string(program.pid()) + "/fd/2";
    std::array<char, 256> cilj{};
    const ssize_t n = readlink(put.c_str(), cilj.data(), cilj.size() - 1);
    ASSERT_GT(n, 0) << "descriptor 2 is not open";
    EXPECT_EQ(std::string(cilj.data(), static_cast<std::size_t>(n)), "/dev/null");
    harness::pritisni(x, XK_q);
    ASSERT_TRUE(program.cekaj_kraj(dugi_rok));
    EXPECT_TRUE(program.izasao_s(0)) << "status " << program.status();
}

using harness::PraviUpravitelj;

// The close button as a user meets it: a taskbar or pager asks the window
// manager to close the window (_NET_CLOSE_WINDOW on the root window), and
// the manager either asks the program (WM_DELETE_WINDOW, when the window
// lists it in WM_PROTOCOLS) or kills its connection. The program must be
// asked, and end with status 0 and nothing on stderr.
TEST_P(Otpornost, ZatvaranjeKrozUpraviteljaProzora)
{
    PraviUpravitelj openbox(PraviUpravitelj::Vrsta::openbox);
    ASSERT_TRUE(openbox.cekaj_pocetak());
    harness::Proces program(GetParam().put, {}, {"DISPLAY=" + openbox.server()});
    const Window w = openbox.upravljani(GetParam().naslov, program);
    ASSERT_FALSE(program.zavrsio()) << "the program ended before it was managed, status "
                                    << program.status() << ": " << program.standardna_greska();
    ASSERT_NE(w, 0u) << "the window manager does not manage the window; it said: "
                     << openbox.sto_kaze();
    ASSERT_TRUE(harness::cekaj_prvu_sliku(openbox.x(), w));
    openbox.zatvori(w);
    ASSERT_TRUE(program.cekaj_kraj(dugi_rok)) << "the close button does not end the program";
    EXPECT_TRUE(program.izasao_s(0)) << "status " << program.status();
    EXPECT_EQ(program.standardna_greska(), "");
}

// Started minimised, as a "start minimised" rule or a session restore does
// it: the window is managed but not shown, and the program waits for it to
// be shown. Closed from the taskbar meanwhile, it ends as for the close
// button; restored, it draws its first picture and 'q' ends it.
TEST_P(Otpornost, PokrenutSmanjenZatvaraSeIliObnavlja)
{
    for (const bool obnovi : {false, true}) {
        SCOPED_TRACE(obnovi ? "restored" : "closed while minimised");
        PraviUpravitelj openbox(PraviUpravitelj::Vrsta::openbox,
                                "<application class=\"*\"><iconic>yes</iconic></application>");
        ASSERT_TRUE(openbox.cekaj_pocetak());
        harness::Proces program(GetParam().put, {}, {"DISPLAY=" + openbox.server()});
        const Window w = openbox.upravljani(GetParam().naslov, program);
        ASSERT_NE(w, 0u) << "the window manager does not manage the window; status "
                         << program.status() << ": " << program.standardna_greska();
        XWindowAttributes atributi{};
        ASSERT_NE(XGetWindowAttributes(openbox.x(), w, &atributi), 0);
        ASSERT_EQ(atributi.map_state, IsUnmapped) << "the window manager's rule is not in force";
        if (!obnovi) {
            openbox.zatvori(w);
            ASSERT_TRUE(program.cekaj_kraj(dugi_rok))
                << "the close request does not end a program that waits to be shown";
        } else {
            openbox.aktiviraj(w);
            ASSERT_TRUE(harness::cekaj_dok(
                [&] {
                    XGetWindowAttributes(openbox.x(), w, &atributi);
                    return atributi.map_state == IsViewable;
                },
                dugi_rok))
                << "the window is not shown once restored";
            ASSERT_TRUE(harness::cekaj_prvu_sliku(openbox.x(), w)) << "no picture once restored";
            harness::fokusiraj(openbox.x(), w);
            harness::pritisni(openbox.x(), XK_q);
            ASSERT_TRUE(program.cekaj_kraj(dugi_rok)) << "'q' does not end the restored program";
        }
        EXPECT_TRUE(program.izasao_s(0)) << "status " << program.status();
        EXPECT_EQ(program.standardna_greska(), "");
    }
}

// A property of a window as text: its type's name, a colon, and its value:
// 8-bit text with each NUL shown as '|', atoms by name, numbers in decimal,
// each separated by ','. "(none)" if the window does not have it.
std::string svojstvo(Display *d, Window w, const char *ime)
{
    Atom tip = 0;
    int format = 0;
    unsigned long broj = 0, preostalo = 0;
    unsigned char *podaci = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, ime, False), 0, 1 << 20, False, AnyPropertyType,
                           &tip, &format, &broj, &preostalo, &podaci) != Success ||
        tip == 0) {
        if (podaci != nullptr)
            XFree(podaci);
        return "(none)";
    }
    char *ime_tipa = XGetAtomName(d, tip);
    std::string tekst = std::string(ime_tipa) + ":";
    XFree(ime_tipa);
    for (unsigned long i = 0; i < broj; ++i) {
        if (format == 8) {
            tekst += podaci[i] == 0 ? '|' : static_cast<char>(podaci[i]);
            continue;
        }
        const long vrijednost = format == 32 ? reinterpret_cast<const long *>(podaci)[i]
                                             : reinterpret_cast<const short *>(podaci)[i];
        if (i > 0)
            tekst += ",";
        if (tip == XA_ATOM) {
            char *atom = XGetAtomName(d, static_cast<Atom>(vrijednost));
            tekst += atom;
            XFree(atom);
        } else {
            tekst += std::to_string(vrijednost);
        }
    }
    XFree(podaci);
    return tekst;
}

// The _NET_WM_ICON value as its pictures: each 0xAARRGGBB, row by row.
std::vector<harness::Slika> ikone_prozora(Display *d, Window w)
{
    Atom tip = 0;
    int format = 0;
    unsigned long broj = 0, preostalo = 0;
    unsigned char *podaci = nullptr;
    std::vector<harness::Slika> ikone;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False,
                           XA_CARDINAL, &tip, &format, &broj, &preostalo, &podaci) != Success ||
        podaci == nullptr)
        return ikone;
    const auto *v = reinterpret_cast<const unsigned long *>(podaci);
    for (unsigned long i = 0; format == 32 && i + 2 <= broj;) {
        harness::Slika s;
        s.sirina = static_cast<int>(v[i]);
        s.visina = static_cast<int>(v[i + 1]);
        const unsigned long pikseli = v[i] * v[i + 1];
        i += 2;
        if (i + pikseli > broj)
            break;
        for (unsigned long k = 0; k < pikseli; ++k)
            s.pikseli.push_back(static_cast<std::uint32_t>(v[i + k]));
        i += pikseli;
        ikone.push_back(std::move(s));
    }
    XFree(podaci);
    return ikone;
}

// The PNG reading that makes each window's icon (at build time) and reads
// the installed icons here: a file written with known pixels, channel by
// channel, reads back as 0xAARRGGBB, and without alpha as 0xRRGGBB over
// black. (The icon test above compares with pictures read by the same
// function, so a swapped channel there would be wrong on both sides.)
TEST(CitanjePnga, KanaliNaSvojimMjestima)
{
    const harness::PrivremenaMapa mapa;
    const std::string put = (mapa.put / "kanali.png").string();
    // RGBA bytes: an opaque pixel, a half-transparent one, a clear one.
    const unsigned char bajtovi[] = {0x11, 0x22, 0x33, 0xff, 0xc0, 0x40,
                                     0x08, 0x80, 0xff, 0xff, 0xff, 0x00};
    png_image slika{};
    slika.version = PNG_IMAGE_VERSION;
    slika.width = 3;
    slika.height = 1;
    slika.format = PNG_FORMAT_RGBA;
    ASSERT_NE(png_image_write_to_file(&slika, put.c_str(), 0, bajtovi, 0, nullptr), 0)
        << slika.message;
    const harness::Slika s_alfom = harness::ucitaj_png(put, true);
    EXPECT_EQ(s_alfom.pikseli, (std::vector<std::uint32_t>{0xff112233, 0x80c04008, 0x00ffffff}));
    const harness::Slika bez_alfe = harness::ucitaj_png(put, false);
    ASSERT_EQ(bez_alfe.pikseli.size(), 3u);
    EXPECT_EQ(bez_alfe.pikseli[0], 0x112233u);
    EXPECT_EQ(bez_alfe.pikseli[2], 0x000000u) << "a clear pixel over black";
    // libpng composes in linear light, so half-transparent channels come
    // out above half; their order is what matters here.
    EXPECT_GT(harness::crvena(bez_alfe.pikseli[1]), harness::zelena(bez_alfe.pikseli[1]));
    EXPECT_GT(harness::zelena(bez_alfe.pikseli[1]), harness::plava(bez_alfe.pikseli[1]));
}

// What a window manager finds on the window when the program asks for it
// to be shown (the MapRequest): everything by which it names, places,
// closes, pings, lists and draws the window. A stand-in manager reads it,
// pings the program while the window waits to be shown and again once it
// is, and then maps it.
TEST_P(Otpornost, UpraviteljNalaziSveNaZahtjevuZaPrikaz)
{
    harness::VirtualniServer server;
    harness::ZamjenskiUpravitelj upravitelj(server.ime().c_str());
    harness::Proces program(GetParam().put, {}, {"DISPLAY=" + server.ime()});
    const auto zavrsio = [&] { return program.cekaj_kraj(0ms); };
    const Window w = upravitelj.cekaj_zahtjev_mapiranja(zavrsio);
    ASSERT_NE(w, 0u) << "no MapRequest; status " << program.status() << ": "
                     << program.standardna_greska();
    Display *d = upravitelj.d();

    char racunalo[256] = {};
    ASSERT_EQ(gethostname(racunalo, sizeof racunalo - 1), 0);
    const std::string naslov = GetParam().naslov;
    const std::pair<const char *, std::string> ocekivano[] = {
        {"WM_NAME", "STRING:" + naslov},
        {"_NET_WM_NAME", "UTF8_STRING:" + naslov},
        {"WM_ICON_NAME", "STRING:" + naslov},
        {"_NET_WM_ICON_NAME", "UTF8_STRING:" + naslov},
        {"WM_CLASS", std::string("STRING:") + GetParam().ime + "|" + GetParam().klasa + "|"},
        {"WM_CLIENT_MACHINE", std::string("STRING:") + racunalo},
        {"_NET_WM_PID", "CARDINAL:" + std::to_string(program.pid())},
        {"WM_PROTOCOLS", "ATOM:WM_DELETE_WINDOW,_NET_WM_PING"},
        {"_NET_WM_WINDOW_TYPE", "ATOM:_NET_WM_WINDOW_TYPE_NORMAL"},
    };
    for (const auto &[ime, vrijednost] : ocekivano)
        EXPECT_EQ(svojstvo(d, w, ime), vrijednost) << ime;

    XWMHints *savjeti = XGetWMHints(d, w);
    ASSERT_NE(savjeti, nullptr) << "no WM_HINTS";
    EXPECT_TRUE((savjeti->flags & InputHint) != 0 && savjeti->input == True)
        << "WM_HINTS: the window takes the keyboard focus";
    EXPECT_TRUE((savjeti->flags & StateHint) != 0 && savjeti->initial_state == NormalState)
        << "WM_HINTS: the window starts in the normal state";
    XFree(savjeti);
    XSizeHints velicina{};
    long dane = 0;
    ASSERT_NE(XGetWMNormalHints(d, w, &velicina, &dane), 0) << "no WM_NORMAL_HINTS";
    // The size is the program's; the place is left to the window manager.
    EXPECT_EQ(velicina.flags & (PPosition | USPosition | PSize), PSize);
    EXPECT_EQ((std::array{velicina.width, velicina.height}),
              (std::array{cinjenice::sirina_prozora, cinjenice::visina_prozora}));
    EXPECT_FALSE((velicina.flags & PMinSize) != 0 && (velicina.flags & PMaxSize) != 0 &&
                 velicina.min_width == velicina.max_width &&
                 velicina.min_height == velicina.max_height)
        << "the window stays resizable";

    // The icon: one picture for each size, each the installed icon of that
    // size, pixel for pixel, alpha included.
    const std::vector<harness::Slika> ikone = ikone_prozora(d, w);
    ASSERT_EQ(ikone.size(), cinjenice::velicine_ikone_prozora.size()) << "_NET_WM_ICON's pictures";
    for (std::size_t i = 0; i < ikone.size(); ++i) {
        const int v = cinjenice::velicine_ikone_prozora[i];
        const std::string put =
            std::string(IKONE) + "/" + GetParam().ime + "-" + std::to_string(v) + ".png";
        EXPECT_TRUE(ikone[i] == harness::ucitaj_png(put, true)) << "_NET_WM_ICON's picture " << put;
    }

    std::chrono::milliseconds trajanje{};
    EXPECT_TRUE(upravitelj.pingaj(w, zavrsio, trajanje)) << "the ping while waiting to be shown";
    upravitelj.mapiraj(w);
    harness::Veza x(server.ime().c_str());
    ASSERT_TRUE(harness::cekaj_prvu_sliku(x, w));
    harness::fokusiraj(x, w);
    // The viewer answers without drawing: a turn by 'r' is seen first, so
    // that no redraw of an earlier event is still to come; then whatever
    // is drawn before 'q' would be the ping's.
    std::optional<harness::CuvarCrtanja> cuvar;
    if (naslov == cinjenice::naslov_kvadra) {
        const harness::Slika prva = harness::snimi(x, w);
        harness::pritisni(x, XK_r);
        ASSERT_TRUE(harness::cekaj_dok([&] { return !(harness::snimi(x, w) == prva); }, dugi_rok));
        cuvar.emplace(x, w);
    }
    EXPECT_TRUE(upravitelj.pingaj(w, zavrsio, trajanje)) << "the ping while running";
    std::printf("the running program answered the ping in %lld ms\n",
                static_cast<long long>(trajanje.count()));
    harness::pritisni(x, XK_q);
    ASSERT_TRUE(program.cekaj_kraj(dugi_rok));
    EXPECT_TRUE(program.izasao_s(0)) << "status " << program.status();
    EXPECT_EQ(program.standardna_greska(), "");
    if (cuvar) {
        EXPECT_FALSE(cuvar->crtano()) << "the viewer drew a frame for the ping";
    }
}

// WM_CLASS as a window manager, a taskbar and the menu's StartupWMClass
// read it: the class is the program's own whatever its binary is called
// (a link or a renamed copy still groups with its menu entry); the
// instance is RESOURCE_NAME when that is set, else the name the binary was
// started by, so that rules and resources can tell instances apart.
TEST_P(Otpornost, RazredJeProgramovIzaImenaKojimJePokrenut)
{
    struct Slucaj {
        const char *poveznica;    // a link to the binary to start it by, or nullptr
        const char *ime_resursa;  // RESOURCE_NAME, or nullptr for none
        std::string instanca;
    };
    const Slucaj slucajevi[] = {
        {"kocka", nullptr, "kocka"},
        {nullptr, "moj-prozor", "moj-prozor"},
        {"kocka", "moj-prozor", "moj-prozor"},
    };
    const harness::PrivremenaMapa mapa;
    std::filesystem::create_symlink(GetParam().put, mapa.put / "kocka");
    for (const Slucaj &s : slucajevi) {
        SCOPED_TRACE(std::string("link ") + (s.poveznica ? s.poveznica : "none") +
                     ", RESOURCE_NAME " + (s.ime_resursa ? s.ime_resursa : "unset"));
        harness::VirtualniServer server;
        harness::ZamjenskiUpravitelj upravitelj(server.ime().c_str());
        const std::string put =
            s.poveznica != nullptr ? (mapa.put / s.poveznica).string() : GetParam().put;
        harness::Proces program(
            put, {},
            {"DISPLAY=" + server.ime(),
             // "NAME=" alone takes the variable out of the environment.
             std::string("RESOURCE_NAME=") + (s.ime_resursa != nullptr ? s.ime_resursa : "")});
        const Window w =
            upravitelj.cekaj_zahtjev_mapiranja([&] { return program.cekaj_kraj(0ms); });
        ASSERT_NE(w, 0u) << "no MapRequest; status " << program.status() << ": "
                         << program.standardna_greska();
        EXPECT_EQ(svojstvo(upravitelj.d(), w, "WM_CLASS"),
                  "STRING:" + s.instanca + "|" + GetParam().klasa + "|");
    }
}

TEST_P(Otpornost, NepostojeciZaslon)
{
    harness::Proces program(GetParam().put, {}, {"DISPLAY=:59998"});
    ASSERT_TRUE(program.cekaj_kraj(dugi_rok));
    EXPECT_TRUE(WIFEXITED(program.status()) && WEXITSTATUS(program.status()) != 0);
    EXPECT_EQ(program.standardna_greska(), cinjenice::poruka_bez_servera);
}

TEST_P(Otpornost, NestanakXServeraZavrsavaProgramNeuspjehom)
{
    harness::VirtualniServer server;
    harness::Proces program(GetParam().put, {}, {"DISPLAY=" + server.ime()});
    {
        harness::Veza x(server.ime().c_str());
        const Window w = harness::nadji_prozor(x, GetParam().naslov);
        ASSERT_NE(w, 0u);
        ASSERT_TRUE(harness::cekaj_prvu_sliku(x, w));
    }
    server.zaustavi();
    ASSERT_TRUE(program.cekaj_kraj(dugi_rok)) << "the program hangs without its X server";
    EXPECT_TRUE(neuspjesan_kraj(program));
}

// A launcher or a service manager may start a program with its standard
// error closed. A set-up that fails (here: a server without GLX) must still
// end at once with status 1: its message must not go into the X connection,
// and the program must not wait for the server.
TEST_P(Otpornost, NeuspjelaPostavaBezStandardneGreske)
{
    harness::VirtualniServer bez_glx({"-extension", "GLX"});
    harness::Proces program(GetParam().put, {}, {"DISPLAY=" + bez_glx.ime()},
                            harness::Izlazi::greska_zatvorena);
    ASSERT_TRUE(program.cekaj_kraj(dugi_rok)) << "the failed set-up hangs";
    EXPECT_TRUE(program.izasao_s(1)) << "status " << program.status();
}

// Without a GL driver no context can be made, nor with indirect rendering
// asked for (as some remote set-ups do) from a server that does not allow
// it, as Xvfb and Xorg do unless started with +iglx. Standard error ends
// with the message alone: no X error report of the refused request follows
// it (the GL library's own lines before it are not the program's). Mesa is
// given a driver that does not exist; the preloaded driver of the sanitizer
// runs is left out.
TEST_P(Otpornost, BezKontekstaSamoPorukaOKontekstu)
{
    const std::vector<std::string> okoline[] = {
        {"GALLIUM_DRIVER=nepostojeci", "LIBGL_DRIVERS_PATH=/nonexistent", "LD_PRELOAD="},
        {cinjenice::okolina_neizravnog},
    };
    for (const auto &okolina : okoline) {
        SCOPED_TRACE(okolina.front());
        harness::Proces program(GetParam().put, {}, okolina);
        ASSERT_TRUE(program.cekaj_kraj(dugi_rok)) << "the failed set-up hangs";
        EXPECT_TRUE(program.izasao_s(1)) << "status " << program.status();
        const std::string greska = program.standardna_greska();
        EXPECT_THAT(greska, testing::EndsWith(cinjenice::poruka_bez_konteksta));
        EXPECT_THAT(greska, testing::Not(testing::HasSubstr("X Error")));
    }
}

// Xlib without XKB (XKB_DISABLE, or a server without the extension): 'q'
// still quits.
TEST_P(Otpornost, QZavrsavaIBezXkba)
{
    harness::Proces program(GetParam().put, {}, {"XKB_DISABLE=1"});
    harness::Veza x;
    const Window w = prozor_sa_slikom(x);
    ASSERT_NE(w, 0u);
    harness::pritisni(x, XK_q);
    ASSERT_TRUE(program.cekaj_kraj(dugi_rok)) << "'q' does not end the program without XKB";
    EXPECT_TRUE(program.izasao_s(0)) << "status " << program.status();
    EXPECT_EQ(program.standardna_greska(), "");
}

// The viewer's window destroyed by another client at different moments:
// the viewer ends as for its close button, with status 0 and nothing on
// stderr, instead of waiting for events that can no longer come.
enum class Trenutak { PrvaSlika, NakonOkretanja, ZajednoSQ, NakonPromjeneVelicine };

class UnisteniProzorKvadra : public testing::TestWithParam<Trenutak> {};

TEST_P(UnisteniProzorKvadra, ProgramZavrsavaUredno)
{
    for (int pokusaj = 0; pokusaj < 3; ++pokusaj) {
        SCOPED_TRACE(pokusaj);
        harness::Proces program(PRIKAZ_KVADRA);
        harness::Veza x;
        const Window w = harness::nadji_prozor(x, cinjenice::naslov_kvadra);
        ASSERT_NE(w, 0u);
        harness::fokusiraj(x, w);
        ASSERT_TRUE(harness::cekaj_prvu_sliku(x, w));
        const KeyCode q = XKeysymToKeycode(x, XK_q), r = XKeysymToKeycode(x, XK_r);
        switch (GetParam()) {
        case Trenutak::PrvaSlika:
            break;
        case Trenutak::NakonOkretanja:
            for (int i = 0; i < 5; ++i) {
                XTestFakeKeyEvent(x, r, True, CurrentTime);
                XTestFakeKeyEvent(x, r, False, CurrentTime);
            }
            XSync(x, False);
            break;
        case Trenutak::ZajednoSQ:
            XTestFakeKeyEvent(x, q, True, CurrentTime);
            XTestFakeKeyEvent(x, q, False, CurrentTime);
            break;
        case Trenutak::NakonPromjeneVelicine:
            XResizeWindow(x, w, 500, 300);
            break;
        }
        harness::unisti_prozor(x, w);
        ASSERT_TRUE(program.cekaj_kraj(dugi_rok)) << "the viewer hangs without its window";
        EXPECT_TRUE(program.izasao_s(0)) << "status " << program.status();
        EXPECT_EQ(program.standardna_greska(), "");
    }
}

void PrintTo(Trenutak t, std::ostream *os)
{
    switch (t) {
    case Trenutak::PrvaSlika:
        *os << "PrvaSlika";
        return;
    case Trenutak::NakonOkretanja:
        *os << "NakonOkretanja";
        return;
    case Trenutak::ZajednoSQ:
        *os << "ZajednoSQ";
        return;
    case Trenutak::NakonPromjeneVelicine:
        *os << "NakonPromjeneVelicine";
        return;
    }
}
INSTANTIATE_TEST_SUITE_P(Trenuci, UnisteniProzorKvadra,
                         testing::Values(Trenutak::PrvaSlika, Trenutak::NakonOkretanja,
                                         Trenutak::ZajednoSQ, Trenutak::NakonPromjeneVelicine),
                         testing::PrintToStringParamName());

// Whether the server renders indirectly at all: a child process of this
// test binary makes an indirect context current on a window of its own
// and finishes a frame. Some servers refuse (no indirect GLX), and some
// crash (Debian 13's Xvfb dies on any indirect context), which would take
// this binary's own connections with it, hence the child.
bool neizravno_iscrtava(harness::VirtualniServer &server)
{
    const pid_t dijete = fork();
    if (dijete == 0) {
        Display *d = XOpenDisplay(server.ime().c_str());
        int atributi[] = {GLX_RGBA, GLX_DOUBLEBUFFER, None};
        XVisualInfo *visual =
            d != nullptr ? glXChooseVisual(d, DefaultScreen(d), atributi) : nullptr;
        const GLXContext kontekst =
            visual != nullptr ? glXCreateContext(d, visual, nullptr, False) : nullptr;
        if (kontekst == nullptr)
            _exit(1);
        XSetWindowAttributes a{};
        a.colormap = XCreateColormap(d, DefaultRootWindow(d), visual->visual, AllocNone);
        const Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 16, 16, 0, visual->depth,
                                       InputOutput, visual->visual, CWColormap, &a);
        glXMakeCurrent(d, w, kontekst);
        glClear(GL_COLOR_BUFFER_BIT);
        glXSwapBuffers(d, w);
        glFinish();
        XSync(d, False);
        _exit(glXIsDirect(d, kontekst) ? 1 : 0);
    }
    int status = 0;
    bool zavrsio = false;
    harness::cekaj_dok([&] { return zavrsio = waitpid(dijete, &status, WNOHANG) == dijete; },
                       dugi_rok);
    if (!zavrsio) {
        kill(dijete, SIGKILL);
        waitpid(dijete, &status, 0);
    }
    return zavrsio && WIFEXITED(status) && WEXITSTATUS(status) == 0 && server.radi();
}

// Whether the window's owner answers a _NET_WM_PING, as its event loop
// does: the answer comes back to the root window, where a window manager
// would read it.
bool odgovara_na_ping(const std::string &server, Window w)
{
    harness::Veza v(server.c_str());
    XSelectInput(v, DefaultRootWindow(v.d()), SubstructureNotifyMask);
    XSync(v, False);
    return harness::pingaj(v, w, 4711, [] { return false; });
}

// Indirect rendering, as some remote X set-ups use it (the server renders
// the GL commands that the program sends in the GLX protocol): the errors
// about the destroyed window are then GLX's own, and the viewer still ends
// with status 0 and nothing on stderr, at whichever moment it is destroyed.
TEST(UnisteniProzorKvadra, NeizravnoIscrtavanjeZavrsavaUredno)
{
    harness::VirtualniServer server({cinjenice::opcija_neizravnog});
    if (!neizravno_iscrtava(server))
        GTEST_SKIP() << "this X server cannot render indirectly (it refuses an indirect context, "
                        "or crashes on one)";
    for (int pokusaj = 0; pokusaj < 5; ++pokusaj) {
        SCOPED_TRACE(pokusaj);
        harness::Proces program(PRIKAZ_KVADRA, {},
                                {"DISPLAY=" + server.ime(), cinjenice::okolina_neizravnog});
        harness::Veza x(server.ime().c_str());
        Window prozor = 0;
        ASSERT_TRUE(harness::cekaj_dok(
            [&] {
                prozor = harness::nadji_prozor(x, cinjenice::naslov_kvadra, 0ms);
                return prozor != 0 || program.cekaj_kraj(0ms);
            },
            dugi_rok));
        ASSERT_FALSE(program.zavrsio()) << "the viewer ended before its window showed, status "
                                        << program.status() << ": " << program.standardna_greska();
        // The server's indirect renderer may show nothing on this virtual
        // screen, now and then not even a changed pixel (seen on a busy
        // machine: the viewer took its keys and drew, and nothing reached
        // the window): the viewer is known to be in its loop, past the 'r',
        // once it answers a ping there.
        harness::fokusiraj(x, prozor);
        harness::pritisni(x, XK_r);
        ASSERT_TRUE(odgovara_na_ping(server.ime(), prozor)) << "the viewer answers in its loop";
        const KeyCode r = XKeysymToKeycode(x, XK_r);
        for (int i = 0; i < pokusaj * 3; ++i) {
            XTestFakeKeyEvent(x, r, True, CurrentTime);
            XTestFakeKeyEvent(x, r, False, CurrentTime);
            if (i % 2 == 0)
                XResizeWindow(x, prozor, static_cast<unsigned>(500 + i), 400);
        }
        harness::unisti_prozor(x, prozor);
        ASSERT_TRUE(program.cekaj_kraj(dugi_rok)) << "the viewer hangs without its window";
        EXPECT_TRUE(program.izasao_s(0)) << "status " << program.status();
        EXPECT_EQ(program.standardna_greska(), "");
    }
}

// The anemometer's next request on a destroyed window is an X error, and
// Xlib's default handler ends the program at once with a failure status.
TEST(OtpornostVjetromjera, UnisteniProzorZavrsavaNeuspjehom)
{
    harness::Proces program(VJETROMJER);
    harness::Veza x;
    const Window w = harness::nadji_prozor(x, cinjenice::naslov_vjetromjera);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(harness::cekaj_prvu_sliku(x, w));
    harness::unisti_prozor(x, w);
    ASSERT_TRUE(program.cekaj_kraj(dugi_rok)) << "the program hangs without its window";
    EXPECT_TRUE(neuspjesan_kraj(program));
}

INSTANTIATE_TEST_SUITE_P(Programi, Otpornost, testing::ValuesIn(programi),
                         testing::PrintToStringParamName());

// A flood of keys and exposures: keys other than 'q' change nothing, the
// rotor keeps turning, and 'q' still ends the program at once.
TEST(OtpornostVjetromjera, PoplavaTipkiIIzlaganja)
{
    harness::Proces program(VJETROMJER);
    harness::Veza x;
    const Window w = harness::nadji_prozor(x, cinjenice::naslov_vjetromjera);
    ASSERT_NE(w, 0u);
    harness::fokusiraj(x, w);
    const KeySym tipke[] = {XK_a, XK_x, XK_space, XK_Return, XK_r, XK_1};
    for (int i = 0; i < 1000; ++i) {
        const KeyCode k = XKeysymToKeycode(x, tipke[i % 6]);
        XTestFakeKeyEvent(x, k, True, CurrentTime);
        XTestFakeKeyEvent(x, k, False, CurrentTime);
        XClearArea(x, w, 0, 0, 0, 0, True);
        if (i % 4 == 0)
            XResizeWindow(x, w, static_cast<unsigned>(500 + i % 100),
                          static_cast<unsigned>(600 - i % 100));
        if (i % 50 == 0)
            XSync(x, False);
    }
    XResizeWindow(x, w, 600, 600);
    XSync(x, False);
    // One key per pass: the burst takes a while to drain, and the picture
    // goes on changing meanwhile. 'q', queued after the burst, ends it.
    EXPECT_TRUE(harness::crta_dalje(x, w)) << "still drawing";
    ASSERT_FALSE(program.cekaj_kraj(0ms)) << "only 'q' ends the program";
    harness::pritisni(x, XK_q);
    // Before 'q' the program draws a frame for each of the thousand keys:
    // minutes on a busy machine under the sanitizers, but a fixed amount
    // of work, so the deadline counts the program's processor time.
    ASSERT_TRUE(harness::cekaj_kraj_uz_rad(program, 2min)) << "'q' after the flood";
    EXPECT_TRUE(program.izasao_s(0));
    EXPECT_EQ(program.standardna_greska(), "");
}

}  // namespace
