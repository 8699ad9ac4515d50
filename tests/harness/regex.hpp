// <regex>, for the tests that read text with regular expressions.
//
// GCC 12, with the sanitizers on, warns that the library's own regex
// automaton "may use uninitialized" a std::function that it has just moved
// (-Wmaybe-uninitialized inside <regex>, a false positive of that
// compiler). The warning is turned off for the standard library's headers
// alone: included through here, before anything else, their code lies
// within the pragma's region, and the tests' own code after it is warned
// about as usual.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <functional>
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
