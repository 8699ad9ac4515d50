// The build-time icon tool (alati/ikona_u_kod): a PNG that it cannot
// decode whole ends the build's step with a failure and no header, rather
// than a window icon of no pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "harness.hpp"
#include "naredba.hpp"

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

TEST(IkonaUKod, PngKojiSeNeMozeProcitatiSeOdbija)
{
    const harness::PrivremenaMapa mapa;
    std::ifstream izvor(std::string(IZVOR) + "/desktop/ikone/vjetromjer-16.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(izvor)),
                          std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 100U);
    // Its header whole, its pixels cut short; and its pixels' bytes spoilt.
    std::string pokvaren = png;
    for (std::size_t i = 60; i < pokvaren.size() - 20; ++i)
        pokvaren[i] = static_cast<char>(pokvaren[i] ^ 0x5a);
    struct Slucaj {
        const char *ime;
        std::string sadrzaj;
    };
    for (const Slucaj &c : {Slucaj{"cut short", png.substr(0, 60)}, Slucaj{"spoilt", pokvaren}}) {
        SCOPED_TRACE(c.ime);
        const fs::path slika = mapa.put / "ikona.png", zaglavlje = mapa.put / "ikona.hpp";
        naredba::pisi(slika, c.sadrzaj);
        const naredba::Ishod i = naredba::bash({"-c", "exec \"$1\" ikona \"$2\" \"$3\"", "sh",
                                                IKONA_U_KOD, zaglavlje.string(), slika.string()});
        ASSERT_TRUE(i.zavrsio);
        EXPECT_NE(i.status, 0) << i.izlaz;
        EXPECT_THAT(i.izlaz, HasSubstr(slika.string())) << "the message names the file";
        EXPECT_FALSE(fs::exists(zaglavlje)) << "a header was written";
    }
    // The whole file is taken.
    naredba::pisi(mapa.put / "ikona.png", png);
    const naredba::Ishod i =
        naredba::bash({"-c", "exec \"$1\" ikona \"$2\" \"$3\"", "sh", IKONA_U_KOD,
                       (mapa.put / "ikona.hpp").string(), (mapa.put / "ikona.png").string()});
    EXPECT_EQ(i.status, 0) << i.izlaz;
    EXPECT_THAT(harness::procitaj(mapa.put / "ikona.hpp"), HasSubstr("16, 16,"));
}

}  // namespace
