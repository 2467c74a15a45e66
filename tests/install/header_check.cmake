# cmake -DINCLUDE=<dir> -DSOURCE=<file> -DFLAGS=<flags> "-DC_COMPILERS=gcc;clang"
#       "-DCXX_COMPILERS=g++;clang++" -P header_check.cmake
#
# Compiles SOURCE, which includes the installed headers, as C99 with every
# C compiler and as C++11 and C++17 with every C++ compiler given, warnings
# as errors; fails on the first compiler that complains.
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
set(warnings -Wall -Wextra -pedantic -Werror)
foreach(compiler IN LISTS C_COMPILERS)
  list(APPEND runs "${compiler}|-x|c|-std=c99|-Wstrict-prototypes|-Wmissing-prototypes")
endforeach()
foreach(compiler IN LISTS CXX_COMPILERS)
  list(APPEND runs "${compiler}|-x|c++|-std=c++11" "${compiler}|-x|c++|-std=c++17")
endforeach()
foreach(run IN LISTS runs)
  string(REPLACE "|" ";" parts "${run}")
  list(POP_FRONT parts compiler)
  execute_process(COMMAND ${compiler} ${flags} ${parts} ${warnings} -I${INCLUDE} -c ${SOURCE} -o /dev/null
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${compiler} ${flags} ${parts}: the installed header does not compile cleanly:\n${out}")
  endif()
  message(STATUS "${compiler} ${flags} ${parts}: clean")
endforeach()
