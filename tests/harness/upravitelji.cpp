#include "upravitelji.hpp"

#include <X11/Xatom.h>

#include <algorithm>
#include <fstream>
#include <ostream>

namespace harness {

using namespace std::chrono_literals;

std::vector<Window> prozori_korijena(Display *x, const char *svojstvo)
{
    Atom tip = 0;
    int format = 0;
    unsigned long broj = 0, preostalo = 0;
    unsigned char *podaci = nullptr;
    std::vector<Window> prozori;
    if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, svojstvo, False), 0, 1024, False,
                           XA_WINDOW, &tip, &format, &broj, &preostalo, &podaci) == Success &&
        podaci != nullptr && tip == XA_WINDOW && format == 32) {
        const auto *p = reinterpret_cast<const unsigned long *>(podaci);
        prozori.assign(p, p + broj);
    }
    if (podaci != nullptr)
        XFree(podaci);
    return prozori;
}

void PrintTo(const Pravokutnik &p, std::ostream *os)
{
    *os << p.sirina << "x" << p.visina << "+" << p.x << "+" << p.y;
}

Pravokutnik okvir(Display *x, Window klijent)
{
    Window w = klijent;
    for (;;) {
        Window korijen = 0, roditelj = 0, *djeca = nullptr;
        unsigned int broj = 0;
        if (XQueryTree(x, w, &korijen, &roditelj, &djeca, &broj) == 0)
            return {};
        if (djeca != nullptr)
            XFree(djeca);
        if (roditelj == korijen || roditelj == 0)
            break;
        w = roditelj;
    }
    XWindowAttributes a{};
    if (XGetWindowAttributes(x, w, &a) == 0)
        return {};
    return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

std::optional<Pravokutnik> radna_povrsina(Display *x)
{
    Atom tip = 0;
    int format = 0;
    unsigned long broj = 0, preostalo = 0;
    unsigned char *podaci = nullptr;
    std::optional<Pravokutnik> povrsina;
    if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_WORKAREA", False), 0, 4,
                           False, XA_CARDINAL, &tip, &format, &broj, &preostalo,
                           &podaci) == Success &&
        podaci != nullptr && format == 32 && broj == 4) {
        const auto *v = reinterpret_cast<const long *>(podaci);
        povrsina = Pravokutnik{static_cast<int>(v[0]), static_cast<int>(v[1]),
                               static_cast<int>(v[2]), static_cast<int>(v[3])};
    }
    if (podaci != nullptr)
        XFree(podaci);
    return povrsina;
}

namespace {

// Each manager's command line and its configuration, written into its
// folder. openbox runs a start-up command once it has taken over the
// windows that were there before it: it makes a file, which says that
// the manager is up. Windows are restored without an animation: while one
// runs, the window is partly hidden by its shrunken frame and its pixels
// cannot be read.
struct Naredba {
    std::string program;
    std::vector<std::string> argumenti;
    std::vector<std::string> okolina;
};

Naredba pripremi(PraviUpravitelj::Vrsta vrsta, const std::filesystem::path &mapa,
                 const std::string &pravila, const std::filesystem::path &pokrenut)
{
    const std::vector<std::string> okolina{"HOME=" + mapa.string(),
                                           "XDG_CACHE_HOME=" + mapa.string(),
                                           "XDG_CONFIG_HOME=" + mapa.string()};
    switch (vrsta) {
    case PraviUpravitelj::Vrsta::openbox:
        std::filesystem::create_directories(mapa / "openbox");
        std::ofstream(mapa / "openbox" / "rc.xml")
            << "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
            << "<theme><animateIconify>no</animateIconify></theme>\n"
            << "<applications>" << pravila << "</applications>\n</openbox_config>\n";
        return {
            OPENBOX, {"--sm-disable", "--startup", "touch '" + pokrenut.string() + "'"}, okolina};
    case PraviUpravitelj::Vrsta::fluxbox_gore:
        // Its own configuration folder in the home folder: without one,
        // fluxbox makes it at its first start and writes a fresh
        // configuration over the one it was given. Without the
        // configuration's version it takes the file for an old one and
        // rewrites it too, dropping the toolbar's placement.
        std::filesystem::create_directories(mapa / ".fluxbox");
        std::ofstream(mapa / ".fluxbox" / "init")
            << "session.configVersion: 13\n"
            << "session.screen0.toolbar.placement: TopCenter\n";
        return {FLUXBOX, {}, okolina};
    case PraviUpravitelj::Vrsta::icewm_gore: {
        std::filesystem::create_directories(mapa / "icewm");
        std::ofstream(mapa / "icewm" / "preferences") << "TaskBarAtTop=1\n";
        auto o = okolina;
        o.push_back("ICEWM_PRIVCFG=" + (mapa / "icewm").string());
        return {ICEWM, {}, o};
    }
    }
    return {};
}

}  // namespace

PraviUpravitelj::PraviUpravitelj(Vrsta vrsta, const std::string &pravila, const std::string &zaslon)
    : vrsta_(vrsta), server_({"-screen", "0", zaslon + "x24"})
{
    Naredba n = pripremi(vrsta, mapa_.put, pravila, pokrenut());
    n.okolina.push_back("DISPLAY=" + server_.ime());
    upravitelj_.emplace(n.program, n.argumenti, n.okolina, Izlazi::greska_i_izlaz);
    x_.emplace(server_.ime().c_str());
}

// openbox names its check window on the root window while it is still
// starting: a window mapped then may have its MapRequest read into
// openbox's own event queue during the take-over, where nothing
// dispatches it until some other event reaches openbox; such a window is
// never managed. So openbox is up once its start-up command has run.
// fluxbox and icewm are up once the work area leaves their bar at the top
// of the screen clear: they lay it out last.
testing::AssertionResult PraviUpravitelj::cekaj_pocetak()
{
    const bool gore = vrsta_ != Vrsta::openbox;
    if (cekaj_dok(
            [&] {
                if (!gore)
                    return std::filesystem::exists(pokrenut());
                const auto p = radna_povrsina(x());
                return p && p->y > 0;
            },
            dugi_rok))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the window manager does not start: " << upravitelj_->standardna_greska();
}

Window PraviUpravitelj::upravljani(const std::string &naslov, Proces &program,
                                   const std::vector<Window> &iskljuceni)
{
    Window w = 0;
    cekaj_dok(
        [&] {
            if (program.cekaj_kraj(0ms))
                return true;
            // A listed window may be gone by the time its name is asked
            // for (its program has ended): its BadWindow is that, not a
            // fault of the test, and the walk goes on.
            XSync(x(), False);
            const XErrorHandler prethodni =
                XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
            for (const Window k : prozori_korijena(x(), "_NET_CLIENT_LIST")) {
                if (std::find(iskljuceni.begin(), iskljuceni.end(), k) != iskljuceni.end())
                    continue;
                char *ime = nullptr;
                if (XFetchName(x(), k, &ime) != 0 && ime != nullptr) {
                    if (naslov == ime)
                        w = k;
                    XFree(ime);
                }
            }
            XSync(x(), False);
            XSetErrorHandler(prethodni);
            return w != 0;
        },
        dugi_rok);
    return w;
}

void PraviUpravitelj::zatvori(Window w)
{
    posalji_poruku(x(), w, "_NET_CLOSE_WINDOW", {CurrentTime, 2, 0}, true);
    XSync(x(), False);
}

void PraviUpravitelj::aktiviraj(Window w)
{
    posalji_poruku(x(), w, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0}, true);
    XSync(x(), False);
}

}  // namespace harness
