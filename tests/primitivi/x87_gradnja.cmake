# A build for a floating-point unit that computes in wider registers, as
# i386's x87 does (here x86-64's own, with -mfpmath=387): configured from
# the sources, every mesh source must be compiled with the options that
# store doubles at their width (VJ_X87_OPCIJE), so that its meshes are
# every other machine's. Run as: cmake -DIZVOR=… -DMAPA=… -DOPCIJE=… -P this.
file(REMOVE_RECURSE "${MAPA}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${IZVOR}" -B "${MAPA}" -DBUILD_TESTING=OFF
          -DCMAKE_CXX_FLAGS=-mfpmath=387 -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE greske)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE "${MAPA}")
  message(FATAL_ERROR "the x87 build did not configure: ${greske}")
endif()
file(READ "${MAPA}/compile_commands.json" baza)
file(REMOVE_RECURSE "${MAPA}")
string(JSON broj LENGTH "${baza}")
math(EXPR zadnji "${broj} - 1")
set(provjereno 0)
foreach(i RANGE ${zadnji})
  string(JSON izvor GET "${baza}" ${i} file)
  string(JSON naredba GET "${baza}" ${i} command)
  if(izvor MATCHES "/primitivi/[a-z]+\\.cpp$")
    math(EXPR provjereno "${provjereno} + 1")
    foreach(opcija ${OPCIJE})
      string(FIND "${naredba}" " ${opcija}" mjesto)
      if(mjesto EQUAL -1)
        message(FATAL_ERROR "${izvor} is compiled without ${opcija} for the x87 unit: ${naredba}")
      endif()
    endforeach()
  endif()
endforeach()
if(provjereno LESS 4)
  message(FATAL_ERROR "only ${provjereno} mesh sources found in the x87 build")
endif()
message(STATUS "${provjereno} mesh sources compiled with ${OPCIJE} for the x87 unit")
