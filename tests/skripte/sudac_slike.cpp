// sudac_slike PROGRAM PICTURE
//
// Judges a PNG picture of a program's window (vjetromjer or prikaz_kvadra)
// by what the program promises to show, with the picture checks that the
// program tests use: status 0 and one line when it shows the program, 1
// and one line saying what is wrong, 2 for a wrong usage. For the scripts'
// tests, whose cases take such pictures (the run command's headless run,
// the maintainers' checks).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <string>

#include "slike_programa.hpp"

int main(int argc, char **argv)
{
    const slike_programa::SlucajPokretanja *slucaj = nullptr;
    for (const auto &c : slike_programa::slucajevi_pokretanja)
        if (argc == 3 && std::string(argv[1]) == c.program)
            slucaj = &c;
    if (slucaj == nullptr) {
        std::fprintf(stderr, "usage: %s vjetromjer|prikaz_kvadra PICTURE.png\n", argv[0]);
        return 2;
    }
    harness::Slika slika;
    try {
        slika = harness::ucitaj_png(argv[2]);
    } catch (const std::exception &e) {
        std::printf("%s: not a picture: %s\n", argv[2], e.what());
        return 1;
    }
    testing::TestPartResultArray neuspjesi;
    {
        const testing::ScopedFakeTestPartResultReporter presretac(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &neuspjesi);
        if (slika.sirina != 600 || slika.visina != 600)
            ADD_FAILURE() << "the picture is " << slika.sirina << " x " << slika.visina
                          << ", not 600 x 600";
        else
            slucaj->provjeri(slika);
    }
    if (neuspjesi.size() == 0) {
        std::printf("%s shows %s\n", argv[2], slucaj->program);
        return 0;
    }
    // The first failure, on one line.
    std::string zasto = neuspjesi.GetTestPartResult(0).message();
    for (char &z : zasto)
        if (z == '\n')
            z = ' ';
    std::printf("%s does not show %s (%d checks failed): %s\n", argv[2], slucaj->program,
                neuspjesi.size(), zasto.c_str());
    return 1;
}
