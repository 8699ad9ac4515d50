// Build-time tool: turns a program's PNG icons into the value of the
// _NET_WM_ICON property that its window carries, as a C++ header.
//
//   ikona_u_kod NAME OUTPUT.hpp ICON.png...
//
// The header defines ikone::NAME, an array of unsigned long: for each icon
// in the given order its width, its height, and then its pixels row by row
// from the top, each 0xAARRGGBB with straight (not premultiplied) alpha.
// That is the property's layout; Xlib takes a 32-bit property as an array of
// longs. The window's icon is thus made from the very files that are
// installed in the icon theme, and a changed icon changes both.
#include "alati/png_citanje.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: ikona_u_kod NAME OUTPUT.hpp ICON.png...\n");
        return 2;
    }
    std::string tekst = "// Made by alati/ikona_u_kod from the installed icons; do not edit.\n"
                        "#pragma once\n\nnamespace ikone {\n\n// _NET_WM_ICON: width, height, "
                        "0xAARRGGBB pixels, for each size.\ninline constexpr unsigned long " +
                        std::string(argv[1]) + "[] = {\n";
    char broj[16];
    for (int i = 3; i < argc; ++i) {
        png_citanje::Pikseli slika;
        try {
            slika = png_citanje::procitaj(argv[i], true);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "ikona_u_kod: %s\n", e.what());
            return 1;
        }
        tekst += "    // " + std::filesystem::path(argv[i]).filename().string() + "\n    " +
                 std::to_string(slika.sirina) + ", " + std::to_string(slika.visina) + ",";
        for (std::size_t p = 0; p < slika.pikseli.size(); ++p) {
            std::snprintf(broj, sizeof broj, "0x%08x,", static_cast<unsigned>(slika.pikseli[p]));
            tekst += (p % 6 == 0 ? "\n    " : " ") + std::string(broj);
        }
        tekst += "\n";
    }
    tekst += "};\n\n}  // namespace ikone\n";
    std::ofstream izlaz(argv[2], std::ios::binary);
    izlaz << tekst;
    izlaz.close();
    if (!izlaz) {
        std::fprintf(stderr, "ikona_u_kod: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
