#include "osnova/memorija.hpp"

#include <cstdlib>

// A test binary may define this hook to make chosen allocations fail. It is
// declared weak and left undefined here, so in the programs its address is
// null and every allocation goes straight to calloc.
extern "C" bool osnova_uskrati_alokaciju(std::size_t broj, std::size_t velicina)
    __attribute__((weak));

void *alociraj(std::size_t broj, std::size_t velicina)
{
    if (osnova_uskrati_alokaciju != nullptr && osnova_uskrati_alokaciju(broj, velicina))
        return nullptr;
    // calloc may return null for a zero-sized request; an empty mesh array is
    // not a failure, so ask for at least one byte and keep the count at 0.
    if (broj == 0 || velicina == 0)
        return std::calloc(1, 1);
    return std::calloc(broj, velicina);
}

void ispuni_identitet(unsigned int *indeksi, int broj)
{
    for (int i = 0; i < broj; ++i)
        indeksi[i] = static_cast<unsigned int>(i);
}
