# Runs `kelvaro_golden check` on a traces file whose one record has a wrong
# digest, from a scratch folder, and requires that the check fails, that the
# differing trace lands in ACTUAL_DIR and that the scratch folder stays empty;
# then, with a folder where the trace would go, that the message says the
# trace could not be written instead of naming it as kept.
# Arguments: GOLDEN (the program), TRACES (the real traces), ACTUAL_DIR, SCRATCH.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/run)
file(STRINGS ${TRACES} records REGEX "^3 ")
list(LENGTH records found)
if(NOT found EQUAL 1)
  message(FATAL_ERROR "the traces hold no record of script 3")
endif()
string(REGEX REPLACE " [0-9a-f]+$" " 0000000000000000000000000000000000000000000000000000000000000000"
  forged "${records}")
file(WRITE ${SCRATCH}/forged.txt "${forged}\n")
set(saved ${ACTUAL_DIR}/golden-actual-3.txt)
file(REMOVE ${saved})

execute_process(COMMAND ${GOLDEN} check ${SCRATCH}/forged.txt
  WORKING_DIRECTORY ${SCRATCH}/run RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status EQUAL 0)
  message(FATAL_ERROR "the check of a forged digest passed")
endif()
if(NOT EXISTS ${saved})
  message(FATAL_ERROR "no trace in ${saved}; the check said: ${errors}")
endif()
string(FIND "${errors}" "${saved}" named)
if(named EQUAL -1)
  message(FATAL_ERROR "the message does not name ${saved}: ${errors}")
endif()
file(GLOB left ${SCRATCH}/run/*)
if(left)
  message(FATAL_ERROR "the check wrote into the folder it was started from: ${left}")
endif()

file(REMOVE ${saved})
file(MAKE_DIRECTORY ${saved})
execute_process(COMMAND ${GOLDEN} check ${SCRATCH}/forged.txt
  WORKING_DIRECTORY ${SCRATCH}/run RESULT_VARIABLE status ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${saved})
if(status EQUAL 0)
  message(FATAL_ERROR "the check of a forged digest passed")
endif()
string(FIND "${errors}" "the trace could not be written to ${saved}" told)
if(told EQUAL -1)
  message(FATAL_ERROR "an unwritable trace is not said so: ${errors}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
