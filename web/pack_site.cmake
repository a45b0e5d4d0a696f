# Finishes the web site once everything else is in it (run by web/CMakeLists.txt):
# - the build's id: a hash over every file of the site and the page and worker templates;
# - index.html from its template, with the version, the build's id, the languages there are
#   catalogues for, and the loading picture (the game's loading scene, inlined so it shows
#   before anything else has downloaded);
# - sw.js from its template, with the cache's name (version and build id) and every file's
#   SHA-256, which the worker checks before it caches a file;
# - a gzipped copy beside each file that compresses, for servers that send it as it is.
cmake_minimum_required(VERSION 3.25)
foreach(v SITE VERSION THEME INDEX WORKER ART STAMP)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "pack_site.cmake: -D${v}= missing")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/svg_body.cmake")

file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
list(FILTER files EXCLUDE REGEX "(^|/)\\.|\\.gz$|^index\\.html$|^sw\\.js$")
list(SORT files)
foreach(required tresselle.js tresselle.wasm tresselle.data page.js manifest.webmanifest)
  if(NOT required IN_LIST files)
    message(FATAL_ERROR "pack_site.cmake: ${SITE}/${required} is missing")
  endif()
endforeach()

set(listing "")
foreach(f IN LISTS files)
  file(SHA256 "${SITE}/${f}" sum)
  set(sum_${f} "${sum}")
  string(APPEND listing "${f} ${sum}\n")
endforeach()
file(SHA256 "${INDEX}" sum)
string(APPEND listing "index.html template ${sum}\n")
file(SHA256 "${WORKER}" sum)
string(APPEND listing "sw.js template ${sum}\n")
string(SHA256 build "${listing}")
string(SUBSTRING "${build}" 0 10 build)

# The loading scene as the game lays it out on its 1080 x 1920 screen: the emblem above the
# middle, three dots below it that hop in turn.
svg_body("${ART}/loading_backdrop.svg" backdrop)
svg_body("${ART}/loading_emblem.svg" emblem)
svg_body("${ART}/loading_dot.svg" dot)
set(picture "<svg viewBox=\"0 0 1080 1920\" preserveAspectRatio=\"xMidYMid meet\" aria-hidden=\"true\">${backdrop}")
string(APPEND picture "<g class=\"emblem\"><svg x=\"240\" y=\"554\" width=\"600\" height=\"600\" viewBox=\"0 0 600 600\">${emblem}</svg></g>")
string(APPEND picture "<g>")
foreach(x 358 492 626)
  string(APPEND picture "<g class=\"dot\"><svg x=\"${x}\" y=\"1411\" width=\"96\" height=\"96\" viewBox=\"0 0 96 96\">${dot}</svg></g>")
endforeach()
string(APPEND picture "</g></svg>")

file(READ "${INDEX}" page)
string(REPLACE "@TRE_VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@TRE_BUILD@" "${build}" page "${page}")
string(REPLACE "@TRE_THEME_COLOUR@" "${THEME}" page "${page}")
string(REPLACE "@TRE_LANGUAGES@" "${LANGUAGES}" page "${page}")
string(REPLACE "@TRE_LOADING_PICTURE@" "${picture}" page "${page}")
if(page MATCHES "@TRE_[A-Z_]+@")
  message(FATAL_ERROR "pack_site.cmake: index.html keeps a placeholder: ${CMAKE_MATCH_0}")
endif()
file(WRITE "${SITE}/index.html" "${page}")
file(SHA256 "${SITE}/index.html" sum)
set(sum_index.html "${sum}")

set(precache "[\n")
foreach(f index.html ${files})
  string(APPEND precache "  [\"${f}\", \"${sum_${f}}\"],\n")
endforeach()
string(REGEX REPLACE ",\n$" "\n]" precache "${precache}")
file(READ "${WORKER}" worker)
string(REPLACE "@TRE_CACHE_NAME@" "tresselle-${VERSION}-${build}" worker "${worker}")
string(REPLACE "@TRE_PRECACHE@" "${precache}" worker "${worker}")
file(WRITE "${SITE}/sw.js" "${worker}")

# Gzipped copies (-n: no name or time inside, so the same file gives the same bytes).
file(GLOB_RECURSE old_gz "${SITE}/*.gz")
if(old_gz)
  file(REMOVE ${old_gz})
endif()
foreach(f index.html sw.js ${files})
  if(f MATCHES "\\.(html|js|css|json|webmanifest|wasm|data|svg)$")
    execute_process(COMMAND gzip -9 -n -k -f "${SITE}/${f}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "pack_site.cmake: gzip ${f} failed")
    endif()
  endif()
endforeach()
file(WRITE "${STAMP}" "tresselle-${VERSION}-${build}\n")
