# A cross build with tests that names an emulator runs every test binary
# through it: configured for "another" system (the same Linux, so that this
# machine can run what it builds) with an emulator that logs what it is
# given and runs it, the binaries' cases are listed and run by ctest
# through it: the group's guard under the emulator, and the binary under
# the emulator that the guard starts; the meshes' binary, which has no
# guard, under the emulator alone; a bats case's guard, too. Run as:
#   cmake -DIZVOR=… -DMAPA=… -DIKONA=<icon tool> -DGENERATOR=… -DCXX=… -DCC=…
#         -DCTEST=… -P this
file(REMOVE_RECURSE "${MAPA}")
file(MAKE_DIRECTORY "${MAPA}")
set(zapis "${MAPA}/emulator.log")
file(WRITE "${MAPA}/emulator.sh" "#!/bin/sh\necho \"$*\" >>'${zapis}'\nexec \"$@\"\n")
file(CHMOD "${MAPA}/emulator.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(izvedi opis)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE izlaz ERROR_VARIABLE izlaz)
  if(NOT status EQUAL 0)
    file(REMOVE_RECURSE "${MAPA}")
    message(FATAL_ERROR "${opis} failed (${status}):\n${izlaz}")
  endif()
  set(izlaz "${izlaz}" PARENT_SCOPE)
endfunction()

set(gradnja "${MAPA}/gradnja")
izvedi("configuring a cross build"
  ${CMAKE_COMMAND} -S "${IZVOR}" -B "${gradnja}" -G "${GENERATOR}" -DBUILD_TESTING=ON
  -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_CROSSCOMPILING_EMULATOR=${MAPA}/emulator.sh
  -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${CC} -DVJ_IKONA_U_KOD=${IKONA})
# Two binaries, one of each kind, and the guard.
set(binarni mreze_test prozor_dogadaji_test)
izvedi("building the cross build's tests"
  ${CMAKE_COMMAND} --build "${gradnja}" --target ${binarni} cuvar_skupine)

izvedi("listing the cross build's tests" ${CTEST} --test-dir "${gradnja}" -N)
file(READ "${zapis}" pozivi)
set(greske "")
# Each binary's cases, as ctest names them.
set(imena_mreze_test "mreze_test:Valjak\\.")
set(imena_prozor_dogadaji_test "ProzorDogadaja\\.")
foreach(b ${binarni})
  if(NOT izlaz MATCHES "Test +#[0-9]+: ${imena_${b}}")
    string(APPEND greske "ctest -N lists no case of ${b}\n")
  endif()
  if(NOT pozivi MATCHES "(^|\n)[^ \n]*/${b} --gtest_list_tests")
    string(APPEND greske "${b} was not listed through the emulator\n")
  endif()
endforeach()
if(NOT pozivi MATCHES "(^|\n)[^ \n]*/cuvar_skupine [^\n]*/emulator.sh [^ \n]*/prozor_dogadaji_test --gtest_list_tests")
  string(APPEND greske "prozor_dogadaji_test's guard did not run under the emulator, or not through it\n")
endif()

# One case of each binary, and one bats case, run.
file(WRITE "${zapis}" "")
izvedi("running the cross build's cases" ${CTEST} --test-dir "${gradnja}" -R
  "^(mreze_test:Valjak\\.|ProzorDogadaja\\.UnistenjeUsredOkviraZavrsavaUredno$|arhiva\\.bats: )")
file(READ "${zapis}" pozivi)
foreach(b ${binarni})
  if(NOT pozivi MATCHES "(^|\n)[^ \n]*/${b} --gtest_filter=")
    string(APPEND greske "a case of ${b} did not run through the emulator\n")
  endif()
endforeach()
if(NOT pozivi MATCHES "(^|\n)[^ \n]*/cuvar_skupine [^ \n]*/bats ")
  string(APPEND greske "a bats case's guard did not run under the emulator\n")
endif()
file(REMOVE_RECURSE "${MAPA}")
if(greske)
  message(FATAL_ERROR "${greske}the emulator was given:\n${pozivi}")
endif()
