// A log of every binding of a GL context in a test binary: the binary's
// own glXMakeCurrent records which thread bound which context (null for a
// release), then binds for real. The hand-over of a context between threads
// is read from it. Only a binary that reads the log links it in.
#pragma once

#include <GL/glx.h>

#include <thread>
#include <vector>

namespace harness {
struct Vezivanje {
    std::thread::id dretva;
    GLXContext kontekst;
};
void obrisi_vezivanja();
// The log so far, oldest first.
std::vector<Vezivanje> vezivanja();
}  // namespace harness
