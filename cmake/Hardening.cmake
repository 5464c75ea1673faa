# The flags Debian builds its packages with (dpkg-buildflags with hardening=+all): a stack
# protector, stack clash and control-flow protection, checked string and memory calls,
# relocations made read-only before main() and a position-independent program; and build
# paths mapped away, so that where the tree was built leaves no trace in the program. None
# of them changes arithmetic, so they reach third_party/box2d too. Off with the sanitizers
# and the fuzzers, which bring their own checks (the address sanitizer and _FORTIFY_SOURCE
# get in each other's way).
option(SLINGSHOT_HARDENING "Build with Debian's hardening and reproducible-build flags (not with the sanitizers)" ON)
if(NOT SLINGSHOT_HARDENING OR SLINGSHOT_SANITIZE OR SLINGSHOT_TSAN OR SLINGSHOT_FUZZ OR EMSCRIPTEN)
  return()
endif()

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# Where the compiler has them (x86-64): stack pages probed as the stack grows, and indirect
# jumps only to marked places. The program is marked as a whole only where the C library's
# start files are too, which Debian 12's are not.
include(CheckCXXCompilerFlag)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "slingshot_has${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag})
    add_compile_options(${flag})
  endif()
endforeach()
# glibc's checked calls need the optimiser (it warns, an error here, without it); a
# _FORTIFY_SOURCE given in CMAKE_<LANG>_FLAGS (dpkg-buildflags' CPPFLAGS) is kept as it is.
if(NOT "${CMAKE_CXX_FLAGS} ${CMAKE_C_FLAGS}" MATCHES "_FORTIFY_SOURCE")
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# __FILE__ and the debug information name files from the top of the tree ("./src/..."); a
# build folder outside the tree gets a name of its own. The last matching map wins.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE binary_in_source)
if(NOT binary_in_source)
  add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()
