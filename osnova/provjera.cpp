// The C library's own assertion report, used whatever NDEBUG says.
#undef NDEBUG
#include "osnova/provjera.hpp"

#include <assert.h>

void provjera_nije_uspjela(const char *uvjet, const char *datoteka, unsigned int linija,
                           const char *potpis)
{
    __assert_fail(uvjet, datoteka, linija, potpis);
}
