// The main() of every test binary.
#include <gtest/gtest.h>

#include <cstdlib>

#include "harness.hpp"

// Every test binary runs against a virtual X server of its own, started
// here and stopped when the tests end (the server is a local, so a death
// test's child, which exits through std::exit, does not stop it). A binary
// whose cases need no X server (built with VJ_BEZ_ZASLONA) starts none, and
// leaves its cases no display at all, so that none of them can reach the
// user's.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The windows' instance names are the programs' own, whatever the
    // environment the tests were started from.
    unsetenv("RESOURCE_NAME");
    // What the GL driver keeps per user (Mesa's shader cache) goes to a
    // folder of this binary's own, not into the home of whoever runs the
    // tests.
    const harness::PrivremenaMapa predmemorija;
    setenv("XDG_CACHE_HOME", predmemorija.put.c_str(), 1);
#ifdef VJ_BEZ_ZASLONA
    unsetenv("DISPLAY");
    return RUN_ALL_TESTS();
#else
    // Listing the cases (as ctest does before it runs them) needs no server.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    XInitThreads();  // the window library's set-up expects to be Xlib's first caller
    harness::VirtualniServer server;
    harness::postavi_ime_servera(server.ime());
    setenv("DISPLAY", server.ime().c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    return RUN_ALL_TESTS();
#endif
}
