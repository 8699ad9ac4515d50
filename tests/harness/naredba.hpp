// A program run to its end, for the tests of the harness's and the tools'
// own programs: whether it ended in time, its status, and what it printed.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness.hpp"

namespace naredba {

struct Ishod {
    bool zavrsio = false;
    int status = -1;    // the exit status, -1 if it did not exit normally
    std::string izlaz;  // standard output and error, together
};

// bash with the arguments given (a script, or -c and a command line), in
// the environment given besides the case's; the deadline ends a hung one.
inline Ishod bash(const std::vector<std::string> &argumenti,
                  const std::vector<std::string> &okolina = {},
                  std::chrono::milliseconds rok = std::chrono::minutes(10))
{
    harness::Proces p("/bin/bash", argumenti, okolina, harness::Izlazi::greska_i_izlaz);
    Ishod i;
    i.zavrsio = p.cekaj_kraj(rok);
    for (int kod = 0; kod < 256 && i.zavrsio; ++kod)
        if (p.izasao_s(kod))
            i.status = kod;
    i.izlaz = p.standardna_greska();
    return i;
}

inline void pisi(const std::filesystem::path &put, const std::string &sadrzaj)
{
    std::filesystem::create_directories(put.parent_path());
    std::ofstream(put) << sadrzaj;
}

}  // namespace naredba
