// Fatal checks that stay active in every build type.
//
// A failed check reports in the C library's assertion format
//   "<program>: <file>:<line>: <signature>: Assertion `<condition>' failed."
// and ends the process with an abort. The signature is passed explicitly so
// that the report names the function exactly as its C declaration reads,
// whatever the C++ compiler would make of __PRETTY_FUNCTION__.
#pragma once

// Reports the failed condition and aborts. Not affected by NDEBUG.
[[noreturn]] void provjera_nije_uspjela(const char *uvjet, const char *datoteka,
                                        unsigned int linija, const char *potpis);

// Ends the process unless `uvjet` holds; the report quotes `uvjet` as written.
#define PROVJERI(uvjet, potpis)                                                                    \
    ((uvjet) ? static_cast<void>(0) : provjera_nije_uspjela(#uvjet, __FILE__, __LINE__, (potpis)))

// Ends the process if the pointer `izraz` is null (a failed allocation, or a
// null record handed to an operation that needs one). The report names the
// condition as a C null test, for example "va->vrhovi_plast != ((void*)0)".
#define PROVJERI_POKAZIVAC(izraz, potpis)                                                          \
    (((izraz) != nullptr)                                                                          \
         ? static_cast<void>(0)                                                                    \
         : provjera_nije_uspjela(#izraz " != ((void*)0)", __FILE__, __LINE__, (potpis)))
