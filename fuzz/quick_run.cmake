# Runs one fuzzer over its kept corpus and regression inputs plus RUNS new
# inputs from seed 1, with the target's own flags from the file FLAGS when
# there is one (-max_len=4096 when there is none). New inputs go to a
# scratch directory emptied first, so the source tree is never written and
# every run is the same.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(inputs ${WORK})
foreach(dir ${CORPUS} ${REGRESSIONS})
  if(IS_DIRECTORY ${dir})
    list(APPEND inputs ${dir})
  endif()
endforeach()
set(flags -max_len=4096)
if(EXISTS ${FLAGS})
  file(STRINGS ${FLAGS} flags)
endif()
get_filename_component(folder ${FLAGS} DIRECTORY)
execute_process(
  COMMAND ${FUZZER} -seed=1 -runs=${RUNS} ${flags} -timeout=20
          -artifact_prefix=${WORK}/ -print_final_stats=1
          ${inputs}
  WORKING_DIRECTORY ${folder}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the failing input is in ${WORK}")
endif()
