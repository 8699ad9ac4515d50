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
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Slika {
    std::uint32_t sirina = 0, visina = 0;
    std::vector<std::uint32_t> argb;
};

// Reads any PNG as 8-bit RGBA; false, with the reason on stderr, if the
// file cannot be read whole.
bool ucitaj(const char *put, Slika &slika)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, put) == 0) {
        std::fprintf(stderr, "ikona_u_kod: %s: %s\n", put, png.message);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> rgba(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "ikona_u_kod: %s: %s\n", put, png.message);
        png_image_free(&png);
        return false;
    }
    slika.sirina = png.width;
    slika.visina = png.height;
    slika.argb.clear();
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        slika.argb.push_back(std::uint32_t{rgba[i + 3]} << 24 | std::uint32_t{rgba[i]} << 16 |
                             std::uint32_t{rgba[i + 1]} << 8 | std::uint32_t{rgba[i + 2]});
    return true;
}

}  // namespace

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
        Slika slika;
        if (!ucitaj(argv[i], slika))
            return 1;
        tekst += "    // " + std::filesystem::path(argv[i]).filename().string() + "\n    " +
                 std::to_string(slika.sirina) + ", " + std::to_string(slika.visina) + ",";
        for (std::size_t p = 0; p < slika.argb.size(); ++p) {
            std::snprintf(broj, sizeof broj, "0x%08x,", static_cast<unsigned>(slika.argb[p]));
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
