# What the web build adds to the project: the flags every target needs in a browser and the
# names the native build uses for its libraries, given to the static ones scripts/web builds.
# C++ exceptions are caught (the default build aborts on any throw). A routine awaiting another
# hands over to it by a tail call, which WebAssembly has as a feature of its own (in every
# current browser, and in node 20).
target_compile_options(slingshot_flags INTERFACE -fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
target_link_options(slingshot_flags INTERFACE -fexceptions -mtail-call)
target_include_directories(slingshot_flags SYSTEM INTERFACE ${PROJECT_SOURCE_DIR}/src/platform/web/compat)

find_package(SDL2 REQUIRED)
find_package(SDL2_image REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_mixer REQUIRED)
# Static installs only name their -static targets.
foreach(lib SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer)
  if(NOT TARGET ${lib})
    add_library(${lib} INTERFACE IMPORTED GLOBAL)
    target_link_libraries(${lib} INTERFACE ${lib}-static)
  endif()
endforeach()
# The mixer's and the font library's own dependencies, which their static packages leave out.
target_link_libraries(SDL2_mixer::SDL2_mixer INTERFACE ${SLINGSHOT_WEB_PREFIX}/lib/libvorbisfile.a
  ${SLINGSHOT_WEB_PREFIX}/lib/libvorbis.a ${SLINGSHOT_WEB_PREFIX}/lib/libogg.a)
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE ${SLINGSHOT_WEB_PREFIX}/lib/libfreetype.a ${SLINGSHOT_WEB_PREFIX}/lib/libz.a)
target_link_libraries(SDL2_image::SDL2_image INTERFACE ${SLINGSHOT_WEB_PREFIX}/lib/libpng16.a ${SLINGSHOT_WEB_PREFIX}/lib/libz.a)
