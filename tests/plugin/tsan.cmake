# The concurrency tests once more, with the system, the test support and the
# test itself built with ThreadSanitizer, and the command reached also through
# a ThreadSanitizer build of the library opened with dlopen. Any data race
# between runs on different threads is reported and fails the test (exit
# status 66). Labelled "tsan", so `make tsan` runs these alone.
set(PATHTEST_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)

pathtest_add_system(_tsan ${PATHTEST_TSAN_FLAGS})
pathtest_add_hosts(_tsan pathtest_core_tsan ${PATHTEST_TSAN_FLAGS})
pathtest_add_support(_tsan ${PATHTEST_TSAN_FLAGS})

# The runtime comes with the program that loads it, so the library is left
# with undefined sanitizer symbols and is linked without -z defs.
add_library(pathtest_tsan SHARED $<TARGET_OBJECTS:pathtest_objects_tsan>)
set_target_properties(pathtest_tsan PROPERTIES
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/plugin/exports.map)
target_link_options(pathtest_tsan PRIVATE ${PATHTEST_TSAN_FLAGS}
  "-Wl,--version-script=${PROJECT_SOURCE_DIR}/plugin/exports.map")

function(pathtest_add_tsan_test name)
  add_executable(${name} ${ARGN} loaded_plugin.cpp command_fixture.cpp)
  pathtest_options(${name})
  target_compile_options(${name} PRIVATE ${PATHTEST_TSAN_FLAGS})
  target_link_options(${name} PRIVATE ${PATHTEST_TSAN_FLAGS})
  target_compile_definitions(${name} PRIVATE "PATHTEST_LIBRARY=\"$<TARGET_FILE:pathtest_tsan>\"")
  target_link_libraries(${name} PRIVATE pathtest_core_tsan pathtest_support_tsan GTest::gtest_main
    Threads::Threads ${CMAKE_DL_LIBS})
  add_dependencies(${name} pathtest_tsan)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS tsan
    ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 exitcode=66 second_deadlock_stack=1")
endfunction()

# Runs on eight threads at once and runs nested in a host operation; runs in
# a comma-decimal locale set by the host, from several threads.
pathtest_add_tsan_test(plugin_threads_tsan_test threads_test.cpp lone_run.cpp)
pathtest_add_tsan_test(plugin_locale_tsan_test locale_test.cpp lone_run.cpp)
