// The programs' picture checks, which the program tests and the picture
// judge (sudac_slike) use, on pictures made here of known pixels.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "../vjetromjer/boje.hpp"
#include "slike_programa.hpp"

using slike_programa::provjeri_vjetromjer;

namespace {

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

}  // namespace
