# The libraries of the browser build. SDL2, SDL2_mixer and Bullet are compiled to WebAssembly
# by scripts/web from Debian's source packages into MEANDER_WEB_DEPS_PREFIX and are taken from
# there by path: emscripten's own ports would try to download, and a -l flag for SDL2_mixer
# pulls one in. The header-only libraries (nlohmann_json, glm, CLI11, stb) are the system's,
# seen through a folder of links so that no other system header can shadow emscripten's libc.
# Defines the same target names as the desktop's packages, so the targets link alike.

set(MEANDER_WEB_DEPS_PREFIX "${CMAKE_SOURCE_DIR}/build-web/deps/prefix"
    CACHE PATH "Where scripts/web installed the WebAssembly builds of SDL2, SDL2_mixer, Bullet")
set(MEANDER_WEB_SYSTEM_HEADERS "/usr/include"
    CACHE PATH "Where the header-only libraries (nlohmann, glm, CLI, stb) are installed")

function(meander_web_static_library target)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  set(files "")
  foreach(lib ${ARG_LIBS})
    set(file "${MEANDER_WEB_DEPS_PREFIX}/lib/lib${lib}.a")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${file} is missing: run scripts/web to build the web libraries")
    endif()
    list(APPEND files "${file}")
  endforeach()
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

# SDL_mixer's headers include <SDL.h>, so both targets see SDL's include folder.
meander_web_static_library(SDL2::SDL2 INCLUDES "${MEANDER_WEB_DEPS_PREFIX}/include/SDL2"
                           LIBS SDL2)
meander_web_static_library(SDL2_mixer::SDL2_mixer
                           INCLUDES "${MEANDER_WEB_DEPS_PREFIX}/include/SDL2"
                           LIBS SDL2_mixer SDL2)
# Order matters for static archives: each library before the ones it uses.
meander_web_static_library(meander::bullet INCLUDES "${MEANDER_WEB_DEPS_PREFIX}/include/bullet"
                           LIBS BulletDynamics BulletCollision LinearMath)

set(header_links "${CMAKE_BINARY_DIR}/web-system-headers")
file(MAKE_DIRECTORY "${header_links}")
foreach(dir nlohmann glm CLI stb)
  if(NOT IS_DIRECTORY "${MEANDER_WEB_SYSTEM_HEADERS}/${dir}")
    message(FATAL_ERROR "${MEANDER_WEB_SYSTEM_HEADERS}/${dir} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK "${MEANDER_WEB_SYSTEM_HEADERS}/${dir}" "${header_links}/${dir}" SYMBOLIC)
endforeach()
foreach(target nlohmann_json::nlohmann_json glm::glm CLI11::CLI11)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${header_links}")
endforeach()
# A browser page without cross-origin isolation has no threads: nothing to link.
add_library(Threads::Threads INTERFACE IMPORTED)
