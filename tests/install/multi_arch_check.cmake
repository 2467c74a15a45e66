# cmake -DTREES=<tree>;<tree> -DWORK=<dir> -P multi_arch_check.cmake
#
# Makes the plug-in and header packages of each tree (the i386 and the amd64
# one) and installs them all with dpkg into one scratch root, as a machine
# with 32-bit and 64-bit hosts has them: dpkg refuses packages of one name
# for two architectures unless they may be installed together, and any file
# of one that another holds otherwise. Then each plug-in is where its
# architecture's CMake package says it is, and of that architecture.
file(REMOVE_RECURSE "${WORK}")
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
set(root "${WORK}/root")
file(MAKE_DIRECTORY "${root}/var/lib/dpkg/info" "${root}/var/lib/dpkg/updates")
file(TOUCH "${root}/var/lib/dpkg/status")
# Only the packages themselves are installed: the C and C++ runtime they
# depend on is the machine's.
set(dpkg dpkg "--root=${root}" "--log=${WORK}/dpkg.log" --force-not-root --force-depends)
set(debs)
foreach(tree IN LISTS TREES)
  if(NOT EXISTS "${tree}/CPackConfig.cmake")
    message(FATAL_ERROR "no build tree at ${tree} (make test builds both before this test)")
  endif()
  get_filename_component(name "${tree}" NAME)
  run("cpack in ${tree}" ${CMAKE_CPACK_COMMAND} --config "${tree}/CPackConfig.cmake" -B "${WORK}/${name}")
  foreach(package pathtest-plugin pathtest-dev)
    file(GLOB deb "${WORK}/${name}/${package}_*.deb")
    execute_process(COMMAND dpkg-deb -f "${deb}" Architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
    run("dpkg --add-architecture ${arch}" ${dpkg} --add-architecture "${arch}")
    list(APPEND debs "${deb}")
  endforeach()
endforeach()
run("installing ${debs} side by side" ${dpkg} --install ${debs})

foreach(arch "x86_64-linux-gnu:ELF 64-bit" "i386-linux-gnu:ELF 32-bit")
  string(REPLACE ":" ";" arch "${arch}")
  list(GET arch 0 triple)
  list(GET arch 1 class)
  execute_process(COMMAND pkg-config "--define-variable=prefix=${root}/usr" --variable=plugin
                          "${root}/usr/lib/${triple}/pkgconfig/pathtest.pc"
    OUTPUT_VARIABLE plugin OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${plugin}")
    message(FATAL_ERROR "${triple}'s pathtest.pc names '${plugin}', which is not installed")
  endif()
  execute_process(COMMAND file -L "${plugin}" OUTPUT_VARIABLE kind)
  if(NOT kind MATCHES "${class}")
    message(FATAL_ERROR "${plugin} is not ${class}: ${kind}")
  endif()
endforeach()
