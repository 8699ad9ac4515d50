// The programs' first pictures, judged from what they promise alone: shared
// by the scripts' tests and the Wayland test.
#pragma once

#include <cstdint>
#include <ostream>

#include "../prikaz_kvadra/gornja_ploha.hpp"
#include "../vjetromjer/boje.hpp"
#include "harness.hpp"

namespace slike_programa {

// The anemometer, from its lit materials alone: its brown mast and hub, and
// its gold rotor, each over a good part of the picture; each channel within
// `kvant` of the exact colour (more where the screen has fewer bits). Only
// pixels lit by at least a fifth of the diffuse colour count: a rotor of
// another gold (green 175 for 200) leaves a thousand dimmer pixels within
// the tolerance at some of the rotor's angles, but fewer than 100 of
// these at any; the true gold leaves 1100 to 2100.
inline void provjeri_vjetromjer_uz(const harness::Slika &s, double kvant)
{
    int smedjih = 0, zlatnih = 0;
    for (const std::uint32_t p : s.pikseli) {
        smedjih += boje::osvijetljeno(p, boje::smeda, boje::bijela, kvant, 0.2) ? 1 : 0;
        zlatnih += boje::osvijetljeno(p, boje::zlatna, boje::smeda, kvant, 0.2) ? 1 : 0;
    }
    EXPECT_GT(smedjih, 1000) << "the brown mast and hub";
    EXPECT_GT(zlatnih, 500) << "the gold rotor";
}
inline void provjeri_vjetromjer(const harness::Slika &s) { provjeri_vjetromjer_uz(s, 2); }

struct SlucajPokretanja {
    const char *program;
    void (*provjeri)(const harness::Slika &);
};
inline void PrintTo(const SlucajPokretanja &c, std::ostream *os) { *os << c.program; }

inline const SlucajPokretanja slucajevi_pokretanja[] = {
    {"vjetromjer", provjeri_vjetromjer}, {"prikaz_kvadra", gornja_ploha::provjeri_gornju_plohu}};

}  // namespace slike_programa
