// Every allocation of every mesh constructor (the anemometer's four and the
// viewer's box) is checked as soon as it is made: with the n-th allocation
// made to fail, the program ends with the fatal report that names the n-th
// condition, in the order in which the constructor allocates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness.hpp"
#include "kvar_alokacije.hpp"
#include "prikaz_kvadra/kvadar.hpp"
#include "primitivi/kocka.hpp"
#include "primitivi/kugla.hpp"
#include "primitivi/stozac.hpp"
#include "primitivi/valjak.hpp"

namespace {

// Each record holds one mesh constructor and the texts its fatal reports are matched against, and
// the suite below runs one death test per record. The test walks `uvjeti` by index, so an entry's
// position decides which allocation is made to fail and its text decides which report must follow.
// An allocation added to a constructor therefore needs its entry at the same place in the list:
// left out of the middle it shifts every later match, and left off the end it is never tried.
struct Konstruktor {
    const char *ime;
    const char *datoteka;
    const char *potpis;
    std::function<void()> gradi;
    std::vector<const char *> uvjeti;  // in allocation order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `Konstruktor`; without it a failing case would be printed as raw bytes.
void PrintTo(const Konstruktor &k, std::ostream *izlaz) { *izlaz << k.ime; }

class AlokacijaSmrt : public testing::TestWithParam<Konstruktor> {};

TEST_P(AlokacijaSmrt, SvakaAlokacijaSeProvjerava)
{
    const Konstruktor &k = GetParam();
    for (std::size_t i = 0; i < k.uvjeti.size(); ++i) {
        SCOPED_TRACE(k.uvjeti[i]);
        // The statement runs in a child process, so the armed failure and the death stay there and
        // the next round starts with a parent whose allocations still work. The count starts at 1:
        // for "valjak", i = 6 makes the 7th allocation fail, and the report must name
        // `va->indeksi_baza`.
        EXPECT_DEATH(
            {
                harness::uskrati_alokaciju(static_cast<int>(i + 1));
                k.gradi();
            },
            harness::fatalna_poruka(k.datoteka, k.potpis, k.uvjeti[i]));
    }
}

// The conditions are matched as text with NULL already expanded, hence `((void*)0)`; renaming a
// field or changing a signature means changing the strings here too.
const Konstruktor konstruktori[] = {
    {"valjak",
     "primitivi/valjak.cpp",
     "struct valjak_t *valjak_inicijaliziraj(float, float, int)",
     [] { valjak_inicijaliziraj(1.5f, 2, 15); },
     {"va != ((void*)0)", "va->vrhovi_plast != ((void*)0)", "va->normale_plast != ((void*)0)",
      "va->indeksi_plast != ((void*)0)", "va->vrhovi_baza1 != ((void*)0)",
      "va->normale_baza1 != ((void*)0)", "va->indeksi_baza != ((void*)0)",
      "va->vrhovi_baza2 != ((void*)0)", "va->normale_baza2 != ((void*)0)"}},
    {"kugla",
     "primitivi/kugla.cpp",
     "struct kugla_t *kugla_inicijaliziraj(float, float, float, float, float)",
     // A whole sphere, so that both caps are built.
     [] { kugla_inicijaliziraj(1, 10, 10, 1, 0); },
     {"k != ((void*)0)", "k->vrhovi_hv != ((void*)0)", "k->normale_hv != ((void*)0)",
      "k->indeksi_hv != ((void*)0)", "k->vrhovi_sfera != ((void*)0)",
      "k->normale_sfera != ((void*)0)", "k->indeksi_sfera != ((void*)0)",
      "k->vrhovi_hn != ((void*)0)", "k->normale_hn != ((void*)0)", "k->indeksi_hn != ((void*)0)"}},
    {"stozac",
     "primitivi/stozac.cpp",
     "struct stozac_t *stozac_inicijaliziraj(float, float, int)",
     [] { stozac_inicijaliziraj(5, 15, 15); },
     {"s != ((void*)0)", "s->vrhovi_baza != ((void*)0)", "s->normale_baza != ((void*)0)",
      "s->indeksi_baza != ((void*)0)", "s->vrhovi_plast != ((void*)0)",
      "s->normale_plast != ((void*)0)", "s->indeksi_plast != ((void*)0)"}},
    {"kocka",
     "primitivi/kocka.cpp",
     "struct kocka_t *kocka_inicijaliziraj(float)",
     [] { kocka_inicijaliziraj(0.5f); },
     {"k != ((void*)0)", "k->vrhovi_k != ((void*)0)", "k->normale_k != ((void*)0)",
      "k->vrhovi_p != ((void*)0)", "k->normale_p != ((void*)0)", "k->indeksi_k != ((void*)0)",
      "k->indeksi_p != ((void*)0)"}},
    {"kvadar",
     "prikaz_kvadra/kvadar.cpp",
     "struct kvadar_t *kvadar_inicijaliziraj(float, float, float)",
     [] { kvadar_inicijaliziraj(0.5f, 0.5f, 0.5f); },
     {"k != ((void*)0)", "k->vrhovi != ((void*)0)", "k->boje != ((void*)0)"}},
};

// The last argument names each case after its record instead of its index, so `ime` must be unique
// and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Konstruktori, AlokacijaSmrt, testing::ValuesIn(konstruktori),
                         [](const testing::TestParamInfo<Konstruktor> &k) {
                             return std::string(k.param.ime);
                         });

}  // namespace
