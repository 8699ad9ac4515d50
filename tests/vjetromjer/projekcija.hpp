// The anemometer camera's projection, computed independently of the
// program: where a point of the scene lands in the window.
#pragma once

#include <array>
#include <cmath>

namespace projekcija {

using Vec = std::array<double, 4>;
using Mat = std::array<std::array<double, 4>, 4>;  // [row][column]

inline Mat puta(const Mat &a, const Mat &b)
{
    Mat c{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                c[i][j] += a[i][k] * b[k][j];
    return c;
}

inline Vec puta(const Mat &a, const Vec &v)
{
    Vec r{};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            r[i] += a[i][k] * v[k];
    return r;
}

// Perspective with a vertical field of view, aspect = width / height.
inline Mat perspektiva(double fov_stupnjevi, double aspekt, double blizu, double daleko)
{
    const double f = 1.0 / std::tan(fov_stupnjevi * M_PI / 360.0);
    Mat m{};
    m[0][0] = f / aspekt;
    m[1][1] = f;
    m[2][2] = (daleko + blizu) / (blizu - daleko);
    m[2][3] = 2 * daleko * blizu / (blizu - daleko);
    m[3][2] = -1;
    return m;
}

// Camera at `oko` looking at `cilj` with `gore` up: rows are the camera's
// right, up and backward axes.
inline Mat kamera(std::array<double, 3> oko, std::array<double, 3> cilj, std::array<double, 3> gore)
{
    auto oduzmi = [](auto a, auto b) {
        return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    };
    auto vek = [](auto a, auto b) {
        return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                     a[0] * b[1] - a[1] * b[0]};
    };
    auto jed = [](auto a) {
        const double d = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        return std::array<double, 3>{a[0] / d, a[1] / d, a[2] / d};
    };
    const auto naprijed = jed(oduzmi(cilj, oko));
    const auto desno = jed(vek(naprijed, gore));
    const auto gore_k = vek(desno, naprijed);
    Mat m{};
    for (int j = 0; j < 3; ++j) {
        m[0][j] = desno[j];
        m[1][j] = gore_k[j];
        m[2][j] = -naprijed[j];
    }
    m[0][3] = -(desno[0] * oko[0] + desno[1] * oko[1] + desno[2] * oko[2]);
    m[1][3] = -(gore_k[0] * oko[0] + gore_k[1] * oko[1] + gore_k[2] * oko[2]);
    m[2][3] = naprijed[0] * oko[0] + naprijed[1] * oko[1] + naprijed[2] * oko[2];
    m[3][3] = 1;
    return m;
}

inline Mat okret_z(double stupnjevi)
{
    const double c = std::cos(stupnjevi * M_PI / 180), s = std::sin(stupnjevi * M_PI / 180);
    return Mat{{{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

inline Mat pomak(double x, double y, double z)
{
    return Mat{{{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}, {0, 0, 0, 1}}};
}
inline Mat okret_x(double stupnjevi)
{
    const double c = std::cos(stupnjevi * M_PI / 180), s = std::sin(stupnjevi * M_PI / 180);
    return Mat{{{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}, {0, 0, 0, 1}}};
}
inline Mat okret_y(double stupnjevi)
{
    const double c = std::cos(stupnjevi * M_PI / 180), s = std::sin(stupnjevi * M_PI / 180);
    return Mat{{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}, {0, 0, 0, 1}}};
}

struct Piksel {
    int x, y;  // from the window's top left corner, as in a screenshot
};

// Where the scene point (x, y, z) lands in a window of the given size.
inline Piksel u_prozoru(double x, double y, double z, int sirina, int visina)
{
    const Mat m = puta(puta(perspektiva(90, static_cast<double>(sirina) / visina, 5, 50),
                            kamera({32, 0, 30}, {0, 0, 5}, {0, 0, 1})),
                       okret_z(45));
    const Vec k = puta(m, Vec{x, y, z, 1});
    const double nx = k[0] / k[3], ny = k[1] / k[3];
    const int px = static_cast<int>(std::floor((nx + 1) / 2 * sirina));
    const int py_odozdo = static_cast<int>(std::floor((ny + 1) / 2 * visina));
    return {px, visina - 1 - py_odozdo};
}

}  // namespace projekcija
