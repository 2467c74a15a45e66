# Runs one fuzzer over its kept corpus and regression inputs plus RUNS new
# inputs from seed 1. New inputs go to a scratch directory emptied first, so
# the source tree is never written and every run is the same.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(inputs ${WORK})
foreach(dir ${CORPUS} ${REGRESSIONS})
  if(IS_DIRECTORY ${dir})
    list(APPEND inputs ${dir})
  endif()
endforeach()
execute_process(
  COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -max_len=4096 -timeout=20
          -artifact_prefix=${WORK}/ -print_final_stats=1
          ${inputs}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the failing input is in ${WORK}")
endif()
