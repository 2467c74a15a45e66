# Run by CPack once the packages are made: marks those whose files are either
# of one architecture's own folder or the same for every architecture
# "Multi-Arch: same", so that dpkg installs the i386 and the amd64 build
# side by side, as a machine with 32-bit and 64-bit hosts needs. CPack writes
# no such field itself, so the package is unpacked, marked and packed again.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(file_name "${deb}" NAME)
  string(REGEX REPLACE "_.*" "" package "${file_name}")
  list(FIND CPACK_PATHTEST_MULTI_ARCH_SAME "${package}" index)
  if(index LESS 0)
    continue()
  endif()
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" RESULT_VARIABLE rc ERROR_VARIABLE error)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not unpack ${deb}: ${error}")
  endif()
  file(READ "${tree}/DEBIAN/control" control)
  if(NOT control MATCHES "(^|\n)Multi-Arch:")
    string(REGEX REPLACE "(^|\n)(Architecture: [^\n]*\n)" "\\1\\2Multi-Arch: same\n" control "${control}")
    file(WRITE "${tree}/DEBIAN/control" "${control}")
  endif()
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${tree}" "${deb}"
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE error)
  file(REMOVE_RECURSE "${tree}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb could not pack ${deb} again: ${error}")
  endif()
endforeach()
