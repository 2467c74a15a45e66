# Assembles the static studio in SITE: the studio's page and modules, the
# page's own back end over them, the plug-in's module, the artwork's module
# and their JavaScript host, opentype.js, the shipped fonts, and the lists the server would serve.
#   cmake -DSOURCE=<tree> -DSITE=<dir> -DMODULE=<pathtest.wasm> -DARTWORK_MODULE=<pathtest-artwork.wasm>
#         -DLISTS=<pathtest-studio-lists>
#         -DFONTS=<dir> -DFONT_LICENSE=<file> -P site.cmake
foreach(variable SOURCE SITE MODULE ARTWORK_MODULE LISTS FONTS FONT_LICENSE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "site.cmake needs -D${variable}=...")
  endif()
endforeach()
if(NOT EXISTS ${LISTS})
  message(FATAL_ERROR "${LISTS} is missing: the static studio takes its lists from the native tree, "
                      "so build that first (make web does)")
endif()
set(opentype ${SOURCE}/node_modules/opentype.js/dist/opentype.min.mjs)
if(NOT EXISTS ${opentype})
  message(FATAL_ERROR "${opentype} is missing: run scripts/setup.sh, which installs the page's npm packages")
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
file(COPY ${SOURCE}/web/pathtest.mjs ${MODULE} ${ARTWORK_MODULE} DESTINATION ${SITE})
file(COPY ${opentype} DESTINATION ${SITE}/vendor)
file(COPY ${SOURCE}/node_modules/opentype.js/LICENSE DESTINATION ${SITE}/vendor)
file(RENAME ${SITE}/vendor/LICENSE ${SITE}/vendor/opentype.js-LICENSE)

# The faces the page offers; the first is the one of last resort.
set(faces "Sans|Regular|DejaVuSans.ttf" "Sans|Bold|DejaVuSans-Bold.ttf" "Serif|Regular|DejaVuSerif.ttf")
set(list "")
foreach(face ${faces})
  string(REPLACE "|" ";" parts ${face})
  list(GET parts 0 family)
  list(GET parts 1 style)
  list(GET parts 2 file)
  if(NOT EXISTS ${FONTS}/${file})
    message(FATAL_ERROR "${FONTS}/${file} is missing: the static studio ships the fonts of fonts-dejavu-core")
  endif()
  file(COPY ${FONTS}/${file} DESTINATION ${SITE}/fonts)
  if(list)
    string(APPEND list ",")
  endif()
  string(APPEND list "{\"family\":\"${family}\",\"style\":\"${style}\",\"file\":\"fonts/${file}\"}")
endforeach()
file(COPY ${FONT_LICENSE} DESTINATION ${SITE}/fonts)
file(WRITE ${SITE}/fonts.json "[${list}]\n")

execute_process(COMMAND ${LISTS} ${SITE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${LISTS} failed")
endif()
file(TOUCH ${SITE}/.assembled)
