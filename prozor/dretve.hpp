// Starting and joining the window loops' threads, with the fatal checks
// that stay active in every build.
#pragma once

#include <pthread.h>

#include "osnova/provjera.hpp"

namespace dretve {

// Starts a joinable thread with default attributes; a failure to set up the
// attributes or to create the thread ends the program.
inline void pokreni(pthread_t *dretva, void *(*rutina)(void *), void *argument, const char *potpis)
{
    pthread_attr_t atributi;
    int status = pthread_attr_init(&atributi);
    PROVJERI(status == 0, potpis);
    status = pthread_create(dretva, &atributi, rutina, argument);
    PROVJERI(status == 0, potpis);
    pthread_attr_destroy(&atributi);
}

// Waits for the thread to end; its result is ignored. A failed join ends
// the program.
inline void pridruzi(pthread_t dretva, const char *potpis)
{
    const int status = pthread_join(dretva, nullptr);
    PROVJERI(status == 0, potpis);
}

}  // namespace dretve
