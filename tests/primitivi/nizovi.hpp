// Reading vertex triples out of the meshes' float arrays in tests.
#pragma once

#include <gtest/gtest.h>

#include <array>

// Vertex (or normal) i of a float array, as three floats.
inline std::array<float, 3> vrh(const float *niz, int i)
{
    return {niz[3 * i], niz[3 * i + 1], niz[3 * i + 2]};
}

// Each component within `tolerancija` of the expected one.
inline void ocekuj_blizu(std::array<float, 3> v, float x, float y, float z,
                         float tolerancija = 5e-4f)
{
    EXPECT_NEAR(v[0], x, tolerancija);
    EXPECT_NEAR(v[1], y, tolerancija);
    EXPECT_NEAR(v[2], z, tolerancija);
}
