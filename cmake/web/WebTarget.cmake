# How the browser build of the game is linked, and the content folder it carries: the data
# files and, from the hooks below, the baked pictures and the fonts, packed into meander.data
# and mounted at /content (the game's content folder there). Included after the `meander`
# target exists.

set(MEANDER_WEB_PICTURES_DIR ""
    CACHE PATH "Baked PNG pictures (meander_bake_pictures --out) that stand in for data/pictures")
set(MEANDER_WEB_FONTS_DIR "/usr/share/fonts/truetype/dejavu"
    CACHE PATH "Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are copied from")
set(MEANDER_WEB_INITIAL_MEMORY 67108864 CACHE STRING
    "Bytes of wasm heap at the start (it may grow); a multiple of 64 KiB")

set(content "${CMAKE_BINARY_DIR}/content")
file(GLOB data_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/*.json")
set(font_files "${MEANDER_WEB_FONTS_DIR}/DejaVuSans.ttf" "${MEANDER_WEB_FONTS_DIR}/DejaVuSans-Bold.ttf")
foreach(font ${font_files})
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "${font} is missing: install fonts-dejavu-core or set MEANDER_WEB_FONTS_DIR")
  endif()
endforeach()

# The faces cut to the scripts the game's texts and a player's typing use (Latin with its
# accents, punctuation, currency, arrows and shapes), without the hinting the rasteriser does
# not read: a fifth of their size in the download.
find_program(MEANDER_PYFTSUBSET pyftsubset)
set(font_unicodes "U+0020-007E,U+00A0-024F,U+2000-206F,U+20A0-20CF,U+2100-215F,U+2190-21FF,U+2200-22FF,U+25A0-25FF,U+2600-26FF,U+FFFD")
set(copy_fonts "")
foreach(font ${font_files})
  get_filename_component(font_name "${font}" NAME)
  if(MEANDER_PYFTSUBSET)
    list(APPEND copy_fonts COMMAND "${MEANDER_PYFTSUBSET}" "${font}" "--unicodes=${font_unicodes}"
         "--no-hinting" "--drop-tables+=FFTM"
         "--output-file=${content}/data/fonts/${font_name}")
  else()
    list(APPEND copy_fonts COMMAND ${CMAKE_COMMAND} -E copy "${font}" "${content}/data/fonts")
  endif()
endforeach()
if(NOT MEANDER_PYFTSUBSET)
  message(WARNING "pyftsubset (Debian's fonttools) is missing: the fonts ship whole")
endif()

# The folder is made afresh each time its inputs change, so a file dropped from data/ or from
# the baked set does not linger in the package.
set(stamp "${CMAKE_BINARY_DIR}/content.stamp")
set(copy_pictures "")
set(picture_files "")
if(MEANDER_WEB_PICTURES_DIR)
  file(GLOB_RECURSE picture_files CONFIGURE_DEPENDS "${MEANDER_WEB_PICTURES_DIR}/*")
  set(copy_pictures COMMAND ${CMAKE_COMMAND} -E copy_directory "${MEANDER_WEB_PICTURES_DIR}"
                    "${content}/data/pictures")
else()
  message(WARNING "MEANDER_WEB_PICTURES_DIR is not set: the web build carries no pictures")
endif()
add_custom_command(
  OUTPUT "${stamp}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${content}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${content}/data/fonts"
  COMMAND ${CMAKE_COMMAND} -E copy ${data_files} "${content}/data"
  ${copy_fonts}
  ${copy_pictures}
  COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
  DEPENDS ${data_files} ${font_files} ${picture_files}
  COMMENT "Staging the web content folder"
  VERBATIM)
add_custom_target(meander_web_content DEPENDS "${stamp}")
add_dependencies(meander meander_web_content)

set_target_properties(meander PROPERTIES SUFFIX ".js")
# The package is rebuilt when the folder changes; emcc reads it at link time.
set_property(TARGET meander APPEND PROPERTY LINK_DEPENDS "${stamp}")
target_link_options(meander PRIVATE
  -sENVIRONMENT=web
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=${MEANDER_WEB_INITIAL_MEMORY}
  # SDL's audio backend calls these from JavaScript; this emscripten does not pull them in.
  # Read from a file: their names start with "$", which the shell would expand.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library-funcs.json"
  # The page mounts the saved-progress folder and holds the start until it is read.
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"addRunDependency\",\"removeRunDependency\"]"
  "SHELL:--preload-file ${content}@/content")
