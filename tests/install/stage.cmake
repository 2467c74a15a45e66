# cmake -DBUILD=<tree> -DPREFIX=<dir> -P stage.cmake
#
# Installs the tree afresh under PREFIX, stripped, as a release is installed.
file(REMOVE_RECURSE "${PREFIX}")
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
run("cmake --install" ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}" --strip)
