// Installing into a temporary prefix: both programs in bin/ start and quit,
// and their desktop entries are valid.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A temporary directory, removed with everything in it.
struct PrivremenaMapa {
    fs::path put;
    PrivremenaMapa()
    {
        std::string predlozak = (fs::temp_directory_path() / "vjetromjer-instalacija-XXXXXX").string();
        put = mkdtemp(predlozak.data());
    }
    ~PrivremenaMapa() { fs::remove_all(put); }
};

TEST(Instalacija, ProgramiIUnosiZaIzbornik)
{
    PrivremenaMapa prefiks;
    {
        harness::Proces instalacija(CMAKE_PROGRAM, {"--install", BUILD_DIR, "--prefix", prefiks.put.string()});
        ASSERT_TRUE(instalacija.cekaj_kraj(60s));
        ASSERT_TRUE(instalacija.izasao_s(0)) << instalacija.standardna_greska();
    }

    const std::pair<const char *, const char *> programi[] = {{"vjetromjer", "Vjetromjer"},
                                                              {"prikaz_kvadra", "Kvadar"}};
    for (auto [ime, naslov] : programi) {
        SCOPED_TRACE(ime);
        const fs::path program = prefiks.put / "bin" / ime;
        ASSERT_TRUE(fs::exists(program));
        harness::Proces p(program.string());
        harness::Veza x;
        const Window w = harness::nadji_prozor(x, naslov, 10s);
        ASSERT_NE(w, 0u) << "the installed program opens its window";
        harness::fokusiraj(x, w);
        harness::pritisni(x, XK_q);
        ASSERT_TRUE(p.cekaj_kraj(5s));
        EXPECT_TRUE(p.izasao_s(0));

        const fs::path unos = prefiks.put / "share" / "applications" / (std::string(ime) + ".desktop");
        ASSERT_TRUE(fs::exists(unos));
        harness::Proces provjera(DESKTOP_FILE_VALIDATE, {unos.string()});
        ASSERT_TRUE(provjera.cekaj_kraj(30s));
        EXPECT_TRUE(provjera.izasao_s(0)) << provjera.standardna_greska();
        std::ifstream f(unos);
        std::stringstream sadrzaj;
        sadrzaj << f.rdbuf();
        EXPECT_NE(sadrzaj.str().find("Exec=" + std::string(ime) + "\n"), std::string::npos);
        EXPECT_NE(sadrzaj.str().find("Terminal=false\n"), std::string::npos);
    }
}

}  // namespace
