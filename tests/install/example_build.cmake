# cmake -DSOURCE=<examples> -DBINARY=<dir> -DPREFIX=<install> -DLIBDIR=<lib/<arch>>
#       -DARCH=<arch> -DROUTE=cmake|pkgconfig -DFLAGS=<flags> -DC_COMPILER=<cc>
#       -P example_build.cmake
#
# Configures and builds the example host as a project outside this tree,
# finding the installed package by the route given, with warnings as errors.
# A 32-bit build names its architecture, as one does on a 64-bit system.
file(REMOVE_RECURSE "${BINARY}")
set(route_options "-DCMAKE_PREFIX_PATH=${PREFIX}")
if(ROUTE STREQUAL "pkgconfig")
  set(route_options -DUSE_PKG_CONFIG=ON)
  set(ENV{PKG_CONFIG_PATH} "${PREFIX}/${LIBDIR}/pkgconfig")
  set(ENV{PKG_CONFIG_LIBDIR} "${PREFIX}/${LIBDIR}/pkgconfig")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
if(ROUTE STREQUAL "pkgconfig")
  # The paths pkg-config hands out are the installed ones, normalised: no
  # "..", no "//", and the plug-in is where its variable says.
  cmake_path(SET prefix NORMALIZE "${PREFIX}")
  string(REGEX REPLACE "/$" "" prefix "${prefix}")
  foreach(query "--variable=plugin" "--cflags")
    execute_process(COMMAND pkg-config ${query} pathtest OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR answer MATCHES "/\\.\\.?/|//" OR NOT answer MATCHES "^(-I)?${prefix}/")
      message(FATAL_ERROR "pkg-config ${query} pathtest gives '${answer}', not a normalised path under ${prefix}")
    endif()
    if(query STREQUAL "--variable=plugin" AND NOT EXISTS "${answer}")
      message(FATAL_ERROR "pkg-config names the plug-in '${answer}', which is not there")
    endif()
  endforeach()
endif()
run("configuring the example host by ${ROUTE}" ${CMAKE_COMMAND} -S "${SOURCE}" -B "${BINARY}" ${route_options}
  -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_LIBRARY_ARCHITECTURE=${ARCH} "-DCMAKE_C_FLAGS=${FLAGS} -Wall -Wextra -pedantic -Werror"
  "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run("building the example host by ${ROUTE}" ${CMAKE_COMMAND} --build "${BINARY}")
# The example is the host with the fewest needs: libc and libdl, nothing else.
execute_process(COMMAND readelf -d "${BINARY}/pathtest-svg" OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
list(FILTER needed EXCLUDE REGEX "\\[lib(c|dl)\\.so\\.[0-9]+\\]")
if(NOT rc EQUAL 0 OR needed)
  message(FATAL_ERROR "the example host built by ${ROUTE} needs more than libc and libdl: ${needed}")
endif()
