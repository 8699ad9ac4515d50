# The rotor's std::atomic<double> on a machine where it links neither alone
# nor with libatomic (both probes' answers given as failed): configuring
# must stop there, with the probe's message, not go on to a link that
# fails later. Run as: cmake -DIZVOR=… -DMAPA=… -P this.
file(REMOVE_RECURSE "${MAPA}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${IZVOR}" -B "${MAPA}" -DBUILD_TESTING=OFF
          -DVJ_ATOMIC_DOUBLE_BEZ_LIBATOMIC=0 -DVJ_ATOMIC_DOUBLE_S_LIBATOMIC=0
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE greske)
file(REMOVE_RECURSE "${MAPA}")
if(status EQUAL 0)
  message(FATAL_ERROR "configured without a working std::atomic<double>: ${greske}")
endif()
string(FIND "${greske}" "std::atomic<double> links neither alone nor with libatomic" mjesto)
if(mjesto EQUAL -1)
  message(FATAL_ERROR "configuring failed for another reason: ${greske}")
endif()
