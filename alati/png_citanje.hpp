// Reading a PNG file whole, for the build's icon tool and for the
// screenshot tool's and the tests' pictures (libpng's simplified API).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace png_citanje {

struct Pikseli {
    int sirina = 0;
    int visina = 0;
    std::vector<std::uint32_t> pikseli;  // row by row from the top
};

// The file's pixels: 0xAARRGGBB (alpha not premultiplied) with `s_alfom`,
// otherwise 0xRRGGBB, any alpha composed onto black. Throws
// std::runtime_error, naming the path and the reason, if the file is not a
// PNG file that can be read whole.
Pikseli procitaj(const std::string &put, bool s_alfom);

}  // namespace png_citanje
