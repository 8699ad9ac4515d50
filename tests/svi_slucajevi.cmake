# Every case written in the tests' sources is one that ctest runs: a test
# binary left out of the build, or a source left out of its binary, would
# otherwise lose its cases without a single failure; and each is named by
# a printed parameter, not its bytes. Run in the normal
# build, which builds every test binary, as:
#   cmake -DIZVORI=<tests folder> -DGRADNJA=<build folder> -DCTEST=<ctest> -P this
execute_process(COMMAND ${CTEST} --test-dir "${GRADNJA}" -N
                RESULT_VARIABLE status OUTPUT_VARIABLE popis ERROR_VARIABLE greske)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest could not list the tests: ${greske}")
endif()
# ctest's lines "  Test #N: NAME", each name alone on a line of its own.
string(REGEX REPLACE "[^\n]*Test +#[0-9]+: ([^\n]*)" "\\1" imena "${popis}")

file(GLOB_RECURSE izvori "${IZVORI}/*.cpp")
set(nedostaju "")
set(slucajeva 0)
foreach(izvor ${izvori})
  file(STRINGS "${izvor}" definicije REGEX "^TEST(_F|_P)?\\([A-Za-z0-9_]+, *[A-Za-z0-9_]+\\)")
  foreach(d ${definicije})
    string(REGEX REPLACE "^TEST(_F|_P)?\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)\\).*" "\\2.\\3" slucaj "${d}")
    math(EXPR slucajeva "${slucajeva} + 1")
    # As ctest names it: SUITE.CASE, with a binary's prefix (BINARY:),
    # a parameterised suite's instance (INSTANCE/) and parameter (/PARAM).
    string(REPLACE "." "\\." uzorak "${slucaj}")
    if(NOT imena MATCHES "(^|\n|[:/])${uzorak}($|\n|[/ ])")
      file(RELATIVE_PATH put "${IZVORI}" "${izvor}")
      list(APPEND nedostaju "${slucaj} (${put})")
    endif()
  endforeach()
endforeach()
if(slucajeva EQUAL 0)
  message(FATAL_ERROR "no test case found in the sources under ${IZVORI}")
endif()
if(nedostaju)
  list(JOIN nedostaju "\n  " nedostaju)
  message(FATAL_ERROR "cases in the sources that ctest does not run:\n  ${nedostaju}")
endif()
# Each name is the same at every listing: a parameter printed as its bytes
# (a struct or enum without PrintTo) carries pointers that change from run
# to run.
string(REGEX MATCHALL "[^\n]*-byte object[^\n]*" bajtovi "${imena}")
if(bajtovi)
  list(JOIN bajtovi "\n  " bajtovi)
  message(FATAL_ERROR "cases named by their parameter's bytes (give it a PrintTo):\n  ${bajtovi}")
endif()
message(STATUS "all ${slucajeva} cases of the sources are run by ctest")
