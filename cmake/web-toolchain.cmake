# Cross-compiles the game to WebAssembly with Debian's emscripten, against the libraries that
# scripts/web builds into SLINGSHOT_WEB_PREFIX (build/web/cache/prefix by default).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

get_filename_component(_slingshot_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(SLINGSHOT_WEB_PREFIX "${_slingshot_root}/build/web/cache/prefix" CACHE PATH "Libraries built for the web")
# Only our prefixes are searched: never the machine's own headers and libraries.
list(APPEND CMAKE_FIND_ROOT_PATH "${SLINGSHOT_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${SLINGSHOT_WEB_PREFIX}")
# node 20 cannot run emcmake's default emulator flags.
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/node;--no-experimental-fetch" CACHE STRING "" FORCE)
# emscripten's own SDL2 package (its download-on-demand port) must not be the one found.
set(SDL2_DIR "${SLINGSHOT_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "SDL2 built for the web" FORCE)
