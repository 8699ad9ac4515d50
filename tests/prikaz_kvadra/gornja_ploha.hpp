// The cuboid viewer's first picture, computed here from the box alone: its
// top face seen straight from above under the identity projection.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "harness.hpp"

namespace gornja_ploha {

struct Boja {
    int r, g, b;
};

// Within a few steps of the expected colour (the blend is linear).
inline testing::AssertionResult blizu(std::uint32_t p, Boja o, int tolerancija = 14)
{
    const int r = harness::crvena(p), g = harness::zelena(p), b = harness::plava(p);
    if (std::abs(r - o.r) <= tolerancija && std::abs(g - o.g) <= tolerancija &&
        std::abs(b - o.b) <= tolerancija)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << r << ", " << g << ", " << b << ") expected ("
                                       << o.r << ", " << o.g << ", " << o.b << ")";
}

constexpr Boja plava{0, 0, 255}, crvena{255, 0, 0}, bijela{255, 255, 255};

// The top face z = 0.5 under the identity projection, in a window of the
// given size: x from the centre to three quarters of the width, y likewise
// (counted from the lower left). Corners: (0, 0) and (0, 0.5) blue,
// (0.5, 0) red, (0.5, 0.5) white; checked a few pixels in, and at the edge
// midpoints, where the blend is the same whichever diagonal splits the quad.
inline void provjeri_gornju_plohu(const harness::Slika &s)
{
    const int x0 = s.sirina / 2, x1 = s.sirina * 3 / 4, y0 = s.visina / 2, y1 = s.visina * 3 / 4;
    const int xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    EXPECT_TRUE(blizu(s.gl(x0 + 2, y0 + 2), plava));
    EXPECT_TRUE(blizu(s.gl(x0 + 2, y1 - 3), plava));
    EXPECT_TRUE(blizu(s.gl(x1 - 3, y0 + 2), crvena));
    EXPECT_TRUE(blizu(s.gl(x1 - 3, y1 - 3), bijela));
    EXPECT_TRUE(blizu(s.gl(xm, y0 + 1), {128, 0, 128}));    // blue to red
    EXPECT_TRUE(blizu(s.gl(xm, y1 - 2), {128, 128, 255}));  // blue to white
    EXPECT_TRUE(blizu(s.gl(x1 - 2, ym), {255, 128, 128}));  // red to white
    EXPECT_TRUE(blizu(s.gl(x0 + 1, ym), plava));
    // Black outside the face.
    for (auto [x, y] : {std::pair{x0 - 4, ym},
                        {x1 + 3, ym},
                        {xm, y0 - 4},
                        {xm, y1 + 3},
                        {5, 5},
                        {s.sirina - 5, s.visina - 5}})
        EXPECT_EQ(s.gl(x, y), 0u) << x << ", " << y;
    const int povrsina = (x1 - x0) * (y1 - y0);
    EXPECT_NEAR(harness::pokriveno(s), povrsina, (x1 - x0 + y1 - y0) * 2);
}

}  // namespace gornja_ploha
