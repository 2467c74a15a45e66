# cmake -DLIBRARY=<path> -DEXPECT_I386=ON|OFF -P check_library.cmake
#
# Fails unless the library defines exactly Version, Count and Names among its
# dynamic symbols, needs only the C and C++ runtime, and (EXPECT_I386) is a
# 32-bit x86 ELF file that computes in SSE2 doubles alone: x87 arithmetic
# rounds through 80 bits, and so gives other doubles than every other build.

if(NOT EXISTS "${LIBRARY}")
  message(FATAL_ERROR "no library at '${LIBRARY}'")
endif()

function(run_tool out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${rc}): ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Defined dynamic symbols, leaving out the absolute ones that name symbol
# versions rather than code or data.
run_tool(nm_text nm -D --defined-only "${LIBRARY}")
string(REPLACE "\n" ";" nm_lines "${nm_text}")
set(symbols)
foreach(line IN LISTS nm_lines)
  if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.+)$")
    if(NOT CMAKE_MATCH_1 STREQUAL "A")
      list(APPEND symbols "${CMAKE_MATCH_2}")
    endif()
  endif()
endforeach()
list(SORT symbols)
if(NOT symbols STREQUAL "Count;Names;Version")
  message(FATAL_ERROR "defined dynamic symbols are '${symbols}', expected exactly Count;Names;Version")
endif()

run_tool(dynamic_text readelf -d "${LIBRARY}")
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed_lines "${dynamic_text}")
if(NOT needed_lines)
  message(FATAL_ERROR "readelf -d shows no NEEDED entry")
endif()
foreach(line IN LISTS needed_lines)
  string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" needed "${line}")
  if(NOT needed MATCHES "^(libc|libm|libstdc\\+\\+|libgcc_s|ld-linux([-.a-z0-9_]*))\\.so(\\.[0-9]+)*$")
    message(FATAL_ERROR "the library needs '${needed}', which is not part of the C/C++ runtime")
  endif()
endforeach()

if(EXPECT_I386)
  run_tool(file_text file -L "${LIBRARY}")
  if(NOT file_text MATCHES "ELF 32-bit" OR NOT file_text MATCHES "Intel 80386")
    message(FATAL_ERROR "not a 32-bit x86 library: ${file_text}")
  endif()
  # The i386 calling convention returns a double in st(0), so loading and
  # storing it is all the x87 code a function may hold.
  run_tool(code_text objdump -d --no-show-raw-insn "${LIBRARY}")
  string(REPLACE "\n" ";" code_lines "${code_text}")
  set(function "")
  set(x87)
  foreach(line IN LISTS code_lines)
    if(line MATCHES "^[0-9a-f]+ <(.*)>:$")
      set(function "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ *[0-9a-f]+:\t(f[a-z0-9]*)")
      set(mnemonic "${CMAKE_MATCH_1}")
      if(NOT mnemonic MATCHES "^(fld[sl]?|fldz|fld1|fstp?[sl]?)$")
        list(APPEND x87 "${mnemonic} in ${function}")
      endif()
    endif()
  endforeach()
  if(x87)
    list(LENGTH x87 count)
    list(REMOVE_DUPLICATES x87)
    list(SUBLIST x87 0 5 first)
    string(REPLACE ";" "\n  " first "${first}")
    message(FATAL_ERROR "${count} x87 arithmetic instructions in the library, among them:\n  ${first}")
  endif()
endif()
message(STATUS "binary interface of ${LIBRARY}: ${symbols}")
