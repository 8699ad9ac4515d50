// Zero-filled heap memory for the plain records and their counted arrays.
#pragma once

#include <cstddef>

// calloc(broj, velicina): zero-filled, released with std::free. Returns null
// when the allocation fails (or when a test injects a failure); the caller
// checks the result with PROVJERI_POKAZIVAC.
void *alociraj(std::size_t broj, std::size_t velicina);

// Allocates `broj` objects of type T, zero-filled.
template <class T>
T *alociraj_niz(int broj)
{
    return static_cast<T *>(alociraj(static_cast<std::size_t>(broj), sizeof(T)));
}

// Writes the identity 0, 1, ..., broj - 1 into an index array.
void ispuni_identitet(unsigned int *indeksi, int broj);
