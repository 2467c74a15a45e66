# cmake -DBUILD=<tree> -DWORK=<dir> -DARCH=<arch> -DARCH_LIBDIR=<lib/<arch>>
#       -DFLAGS=<flags> -DC_COMPILER=<cc> [-DINKSCAPE=ON] -P package_check.cmake
#
# Makes the tree's Debian packages, unpacks the plug-in and header packages
# into one root as dpkg would install them under /, builds the packaged copy
# of the example host against that root through the packaged CMake package,
# and runs it on the packaged plug-in it names.
file(REMOVE_RECURSE "${WORK}")
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
run("cpack" ${CMAKE_CPACK_COMMAND} --config "${BUILD}/CPackConfig.cmake" -B "${WORK}/debs")
foreach(package pathtest-plugin pathtest-dev)
  file(GLOB deb "${WORK}/debs/${package}_*.deb")
  if(NOT deb)
    message(FATAL_ERROR "cpack made no ${package} package in ${WORK}/debs")
  endif()
  run("unpacking ${deb}" dpkg-deb -x "${deb}" "${WORK}/root")
  # Below the synopsis every line stands one blank in (two show it verbatim), and
  # the text reads as written (a quote that CPack loses leaves a ';').
  execute_process(COMMAND dpkg-deb -f "${deb}" Description OUTPUT_VARIABLE description RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR description MATCHES "\n  |;" OR NOT description MATCHES "\n [A-Z]")
    message(FATAL_ERROR "${package}: its description is garbled:\n${description}")
  endif()
endforeach()
run("building the example against the packages" ${CMAKE_COMMAND} -DSOURCE=${WORK}/root/usr/share/doc/pathtest/examples -DBINARY=${WORK}/example
  -DPREFIX=${WORK}/root/usr -DLIBDIR=${ARCH_LIBDIR} -DARCH=${ARCH} -DROUTE=cmake -DFLAGS=${FLAGS}
  -DC_COMPILER=${C_COMPILER} -P ${CMAKE_CURRENT_LIST_DIR}/example_build.cmake)
# Quoted, the parameter string stays one argument, semicolons and all.
set(parameters "50 20;;(1 0 0;);")
execute_process(COMMAND "${WORK}/example/pathtest-svg" --rect 0,0,40,20 "${parameters}" -o "${WORK}/drawn.svg"
  RESULT_VARIABLE rc ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the example on the packaged plug-in failed (${rc}):\n${out}")
endif()
file(READ "${WORK}/drawn.svg" drawn)
if(NOT drawn MATCHES "fill=\"#ff0000\"")
  message(FATAL_ERROR "the packaged plug-in drew no red fill:\n${drawn}")
endif()
# The Inkscape extension, where the tree makes it: both files in Inkscape's
# system extensions folder, for any architecture, needing what inkex needs.
if(INKSCAPE)
  file(GLOB deb "${WORK}/debs/pathtest-inkscape_*_all.deb")
  if(NOT deb)
    message(FATAL_ERROR "cpack made no pathtest-inkscape package for all architectures in ${WORK}/debs")
  endif()
  execute_process(COMMAND dpkg-deb -c "${deb}" OUTPUT_VARIABLE contents)
  foreach(file pathtest_envelope.inx pathtest_remove.inx pathtest_envelope.py)
    if(NOT contents MATCHES "\\./usr/share/inkscape/extensions/pathtest/${file}\n")
      message(FATAL_ERROR "pathtest-inkscape does not install ${file} for Inkscape:\n${contents}")
    endif()
  endforeach()
  execute_process(COMMAND dpkg-deb -f "${deb}" Depends OUTPUT_VARIABLE depends)
  foreach(need "inkscape \\(>= 1\\.2\\)" "python3-lxml" "python3-cssselect" "python3-numpy" "pathtest-preview")
    if(NOT depends MATCHES "${need}")
      message(FATAL_ERROR "pathtest-inkscape does not depend on ${need}: ${depends}")
    endif()
  endforeach()
endif()
