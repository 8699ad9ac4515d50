/*
 * Decodes a PNG with libpng's two-step simplified read into a byte buffer, then packs each pixel's
 * bytes into one 32-bit number.
 */
#include "alati/png_citanje.hpp"

#include <png.h>

#include <stdexcept>

namespace png_citanje {

Pikseli procitaj(const std::string &put, bool s_alfom)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, put.c_str()) == 0)
        throw std::runtime_error("cannot read " + put + ": " + png.message);
    // Must be set before PNG_IMAGE_SIZE, which derives the buffer's size from it.
    png.format = s_alfom ? PNG_FORMAT_ARGB : PNG_FORMAT_RGB;
    const std::size_t kanala = s_alfom ? 4 : 3;
    std::vector<unsigned char> bajtovi(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, bajtovi.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        throw std::runtime_error("cannot read " + put + ": " + png.message);
    }
    Pikseli p;
    p.sirina = static_cast<int>(png.width);
    p.visina = static_cast<int>(png.height);
    p.pikseli.resize(bajtovi.size() / kanala);
    // The first byte ends up highest: ARGB bytes 80 ff 00 10 give 0x80ff0010, while RGB leaves the
    // top byte 0.
    for (std::size_t i = 0; i < p.pikseli.size(); ++i)
        for (std::size_t k = 0; k < kanala; ++k)
            p.pikseli[i] = p.pikseli[i] << 8 | bajtovi[kanala * i + k];
    return p;
}

}  // namespace png_citanje
