# cmake -DPAGES=<dir> -DPREVIEW=<pathtest-preview> -P man_check.cmake
#
# Each manual page renders with man -l without a warning from man or groff,
# and tells what the tools tell: the preview's page every option --help
# lists, the reference every effect --list-effects lists, whether its first
# parameter is required.
foreach(page pathtest-preview.1 pathtest-studio.1 pathtest.7)
  set(ENV{MANWIDTH} 80)
  execute_process(COMMAND man --warnings -E UTF-8 -l "${PAGES}/${page}"
    OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "" OR text STREQUAL "")
    message(FATAL_ERROR "man -l ${page} (${rc}) warns:\n${warnings}")
  endif()
  # man hyphenates and justifies: the words are compared with the breaks and
  # the runs of blanks taken out.
  string(REGEX REPLACE "‐\n *" "" text "${text}")
  string(REGEX REPLACE "[ \n]+" " " text "${text}")
  set(rendered_${page} "${text}")
endforeach()

execute_process(COMMAND ${PREVIEW} --help OUTPUT_VARIABLE help)
string(REGEX MATCHALL "\n  (-[a-z], )?--[a-z-]+" options "${help}")
list(LENGTH options n)
if(n LESS 10)
  message(FATAL_ERROR "--help lists too few options to compare:\n${help}")
endif()
foreach(option IN LISTS options)
  string(REGEX REPLACE ".*(--[a-z-]+)" "\\1" option "${option}")
  string(FIND "${rendered_pathtest-preview.1}" " ${option}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "pathtest-preview(1) does not tell ${option}")
  endif()
endforeach()

execute_process(COMMAND ${PREVIEW} --list-effects OUTPUT_VARIABLE effects)
string(FIND "${rendered_pathtest.7}" " EFFECTS " section)
string(SUBSTRING "${rendered_pathtest.7}" ${section} -1 reference)
string(REGEX MATCHALL "(^|\n)[A-Za-z]+  +[^ ]+" rows "${effects}")
foreach(row IN LISTS rows)
  string(STRIP "${row}" row)
  string(REGEX REPLACE " +.*" "" name "${row}")
  # The first parameter, and whether the list says it may be left out.
  string(REGEX REPLACE "^[A-Za-z]+ +" "" first "${row}")
  if(first MATCHES "^\\[")
    string(REGEX REPLACE "^\\[([a-z]+).*" "\\1:[^;]*;[ \n]+left[ \n]+out," first "${first}")
  else()
    string(REGEX REPLACE "^([a-z]+).*" "\\1:[^;]*;[ \n]+required;" first "${first}")
  endif()
  # The effect's entry: from its name to the next effect's.
  string(FIND "${reference}" " ${name} " at)
  string(SUBSTRING "${reference}" ${at} 400 entry)
  if(at EQUAL -1 OR NOT entry MATCHES "^ ${name} .*${first}")
    message(FATAL_ERROR "pathtest(7) does not tell ${name}'s first parameter as --list-effects does (${first})")
  endif()
endforeach()

# The examples of pathtest-preview(1) run as printed, in bash, each a
# line or lines joined by a backslash at their end: the program they name
# stands in for the preview, noting each argument, so that a text the shell
# hands over with a backslash still in it (a literal \n, not a newline) is
# told.
get_filename_component(work "${PAGES}/../man-examples" ABSOLUTE)
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/bin")
file(WRITE "${work}/bin/pathtest-preview"
  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\" >> \"${work}/arguments\"; done\nexec '${PREVIEW}' \"$@\"\n")
file(CHMOD "${work}/bin/pathtest-preview" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{MANWIDTH} 200)
execute_process(COMMAND man -E UTF-8 -l "${PAGES}/pathtest-preview.1" OUTPUT_VARIABLE page)
string(FIND "${page}" "\nEXAMPLES\n" from)
string(FIND "${page}" "\nSEE ALSO\n" to)
math(EXPR length "${to} - ${from} - 10")
math(EXPR from "${from} + 10")
string(SUBSTRING "${page}" ${from} ${length} examples)
string(REGEX REPLACE "\\\\\n *" " " examples "${examples}")
string(REGEX REPLACE "\n+$" "" examples "${examples}")
# The strings' semicolons are no list's.
string(REPLACE ";" "<semicolon>" examples "${examples}")
string(REPLACE "\n" ";" commands "${examples}")
list(LENGTH commands n)
if(n LESS 2)
  message(FATAL_ERROR "pathtest-preview(1) has too few examples to run:\n${examples}")
endif()
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  string(REPLACE "<semicolon>" ";" command "${command}")
  file(WRITE "${work}/arguments" "")
  execute_process(COMMAND bash -c "PATH='${work}/bin':$PATH; ${command}" WORKING_DIRECTORY "${work}"
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  file(READ "${work}/arguments" arguments)
  if(NOT rc EQUAL 0 OR arguments STREQUAL "")
    message(FATAL_ERROR "the example '${command}' ended with ${rc}:\n${err}")
  endif()
  string(FIND "${arguments}" "\\n" escaped)
  if(NOT escaped EQUAL -1)
    message(FATAL_ERROR "the example '${command}' hands the preview a literal \\n:\n${arguments}")
  endif()
endforeach()

# The parameter strings pathtest(7) gives as examples draw, as the text
# under each says (the rejected ones say so).
file(READ "${PAGES}/pathtest.7" reference)
string(FIND "${reference}" ".SH EXAMPLES" from)
string(SUBSTRING "${reference}" ${from} -1 reference)
string(REPLACE ";" "<semicolon>" reference "${reference}")
string(REGEX MATCHALL "\n\\.TP\n\\.B [^\n]+\n[^\n]+" entries "${reference}")
list(LENGTH entries n)
if(n LESS 3)
  message(FATAL_ERROR "pathtest(7) has too few examples to run")
endif()
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^\n\\.TP\n\\.B ([^\n]+)\n.*" "\\1" example "${entry}")
  string(REPLACE "\\-" "-" example "${example}")
  string(REPLACE "<semicolon>" ";" example "${example}")
  execute_process(COMMAND ${PREVIEW} --no-output -- "${example}" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(entry MATCHES "[Rr]ejected")
    set(expected 1)
  else()
    set(expected 0)
  endif()
  if(NOT rc EQUAL expected)
    message(FATAL_ERROR "the example '${example}' of pathtest(7) ended with ${rc}, not ${expected}:\n${err}")
  endif()
endforeach()

# So does the string --help gives as an example.
string(REGEX MATCH "for example[ \n]+\"[^\"]+\"" example "${help}")
string(REGEX REPLACE "for example[ \n]+\"([^\"]+)\"" "\\1" example "${example}")
if(example STREQUAL "")
  message(FATAL_ERROR "--help gives no example string")
endif()
execute_process(COMMAND ${PREVIEW} --no-output -- "${example}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the example '${example}' of --help ended with ${rc}:\n${err}")
endif()
