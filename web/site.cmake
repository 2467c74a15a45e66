# Assembles the static studio in SITE: the studio's page and modules, the
# page's own back end over them, the studio's module and the artwork's
# module, their JavaScript host, the shaping and bidi libraries, the shipped
# fonts' pieces (FONTS, which font_split.py wrote), and the lists the server
# would serve.
#   cmake -DSOURCE=<tree> -DSITE=<dir> -DMODULE=<pathtest-studio.wasm> -DARTWORK_MODULE=<pathtest-artwork.wasm>
#         -DLISTS=<pathtest-studio-lists> -DFONTS=<dir> -P site.cmake
foreach(variable SOURCE SITE MODULE ARTWORK_MODULE LISTS FONTS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "site.cmake needs -D${variable}=...")
  endif()
endforeach()
if(NOT EXISTS ${LISTS})
  message(FATAL_ERROR "${LISTS} is missing: the static studio takes its lists from the native tree, "
                      "so build that first (make web does)")
endif()

file(REMOVE_RECURSE ${SITE})
# The page's own files but those the static studio has its own of (its back
# end in place of the server's): left out rather than overwritten, since a
# copy skips a file whose time matches, as in a fresh clone.
file(GLOB own RELATIVE ${SOURCE}/web/page/static ${SOURCE}/web/page/static/*)
set(exclusions)
foreach(name ${own})
  list(APPEND exclusions PATTERN ${name} EXCLUDE)
endforeach()
file(COPY ${SOURCE}/web/page/ DESTINATION ${SITE} PATTERN static EXCLUDE ${exclusions})
file(COPY ${SOURCE}/web/page/static/ DESTINATION ${SITE})
file(COPY ${SOURCE}/web/package/pathtest.mjs ${MODULE} ${ARTWORK_MODULE} DESTINATION ${SITE})
# Each library: its folder in node_modules, the files the page loads, its licence.
set(libraries "harfbuzzjs|dist/index.mjs,dist/harfbuzz.js,dist/harfbuzz.wasm|LICENSE"
              "bidi-js|dist/bidi.min.mjs|LICENSE.txt")
foreach(library ${libraries})
  string(REPLACE "|" ";" parts "${library}")
  list(GET parts 0 name)
  list(GET parts 1 files)
  list(GET parts 2 license)
  string(REPLACE "," ";" files "${files}")
  if(NOT EXISTS ${SOURCE}/node_modules/${name}/${license})
    message(FATAL_ERROR "${SOURCE}/node_modules/${name} is missing: run scripts/setup.sh, "
                        "which installs the page's npm packages")
  endif()
  foreach(file ${files})
    file(COPY ${SOURCE}/node_modules/${name}/${file} DESTINATION ${SITE}/vendor/${name})
  endforeach()
  file(COPY ${SOURCE}/node_modules/${name}/${license} DESTINATION ${SITE}/vendor/${name})
endforeach()

# The faces the page offers, in pieces, and fonts.json, which says what each
# piece holds.
if(NOT EXISTS ${FONTS}/fonts.json)
  message(FATAL_ERROR "${FONTS}/fonts.json is missing: web/font_split.py writes it")
endif()
file(COPY ${FONTS}/ DESTINATION ${SITE}/fonts PATTERN fonts.json EXCLUDE)
file(COPY ${FONTS}/fonts.json DESTINATION ${SITE})

execute_process(COMMAND ${LISTS} ${SITE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${LISTS} failed")
endif()
file(TOUCH ${SITE}/.assembled)
