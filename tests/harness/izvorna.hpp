// For a test binary that defines a library function itself, to watch its
// calls: its definition stands before the library's for every caller in
// the process, and passes each call on to the library's own, found here.
#pragma once

#include <dlfcn.h>

namespace harness {
// The next definition of `ime` after this binary's own, of the same type
// as `vlastita` (the binary's definition, which the type is taken from).
template <class F>
F *izvorna(F *vlastita, const char *ime)
{
    (void)vlastita;
    return reinterpret_cast<F *>(dlsym(RTLD_NEXT, ime));
}
}  // namespace harness
