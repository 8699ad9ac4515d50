// The anemometer's lit materials, as fixed-function lighting makes them,
// computed here from the materials alone.
//
// With one white light and OpenGL's default ambient terms (0.2 of the light
// model times 0.2 of the material), a vertex of a material with diffuse
// colour D and specular colour S is lit to
//     0.04 + d * D + s * S        for each of red, green and blue,
// where d >= 0 and s >= 0 depend on the geometry alone, the same for all
// three. Colours between vertices are blends of such colours, so every
// unsaturated pixel of the material obeys the same relation: two of its
// channels give d and s, and the third must agree. A material of another
// colour (an orange rotor, a mast of another brown) does not.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "harness.hpp"

namespace boje {

struct Boja {
    double r, g, b;  // 0 to 255
};

inline constexpr double ambijent = 0.2 * 0.2 * 255;
inline constexpr Boja bijela{255, 255, 255};
inline constexpr Boja smeda{238, 154, 73};
inline constexpr Boja zlatna{255, 200, 0};

// True if the pixel is the lit material of diffuse colour `d` and specular
// colour `s`: not dark, no channel saturated, and the relation above met by
// channels each within `kvant` of the pixel's. A rasteriser rounds each
// term and each blend to its own 8 bits, so a pixel may be off by a unit
// or two in each channel; how far that moves the predicted green depends
// on the materials, and is what the tolerance allows. With `najmanje_d`,
// only a pixel lit by at least that share d of the diffuse colour counts:
// in a dim one, a material of a nearby colour is within the tolerance too.
inline bool osvijetljeno(std::uint32_t piksel, Boja d, Boja s, double kvant = 2,
                         double najmanje_d = 0)
{
    const double r = harness::crvena(piksel) - ambijent, g = harness::zelena(piksel) - ambijent,
                 b = harness::plava(piksel) - ambijent;
    if (r < 45 || harness::crvena(piksel) >= 254 || harness::zelena(piksel) >= 254 ||
        harness::plava(piksel) >= 254)
        return false;
    // Solve red and blue for the two weights, then predict green.
    const double det = d.r * s.b - s.r * d.b;
    const double wd = (r * s.b - s.r * b) / det, ws = (d.r * b - r * d.b) / det;
    // Each weight may be off by what `kvant` in red and blue moves it (on a
    // 16-bit screen, blue's five bits put a gold pixel's specular weight a
    // few hundredths below 0), and by 0.02 at least.
    const double do_wd = std::max(0.02, kvant * (std::abs(s.b) + std::abs(s.r)) / std::abs(det));
    const double do_ws = std::max(0.02, kvant * (std::abs(d.r) + std::abs(d.b)) / std::abs(det));
    if (wd < najmanje_d - do_wd || ws < -do_ws)
        return false;
    // How much green's prediction moves with a unit of red and of blue.
    const double po_crvenoj = std::abs(s.b * d.g - d.b * s.g) / std::abs(det);
    const double po_plavoj = std::abs(d.r * s.g - s.r * d.g) / std::abs(det);
    return std::abs(wd * d.g + ws * s.g - g) <= kvant * (1 + po_crvenoj + po_plavoj);
}

// The mast and the hub: brown, with a white highlight.
inline bool smedje(std::uint32_t p) { return osvijetljeno(p, smeda, bijela); }
// The rotor's front faces: gold, with a brown highlight.
inline bool zlatno(std::uint32_t p) { return osvijetljeno(p, zlatna, smeda); }

}  // namespace boje
