# Headers are included by their path from the source root ("game/flow/Level.h",
# "platform/core/Log.h", "app/GameApp.h"), and only by the targets that link theirs: each
# folder gets an include root of its own in the build tree holding one link to the folder, so
# an include of a layer that a target does not link fails to compile.

# Sets OUT to the include root of FOLDER (default: the current source folder).
function(slingshot_header_root out)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 1)
    cmake_path(ABSOLUTE_PATH ARGV1 BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE folder)
  endif()
  cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE path)
  string(REGEX REPLACE "/$" "" path "${path}")
  string(REGEX REPLACE "^src/" "" path "${path}")
  string(REPLACE "/" "_" key "${path}")
  set(root ${PROJECT_BINARY_DIR}/include/${key})
  set(link ${root}/${path})
  if(NOT IS_SYMLINK ${link})
    cmake_path(GET link PARENT_PATH parent)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${folder} ${link} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# Gives TARGET the include root of FOLDER (default: the current source folder) with SCOPE
# (PUBLIC or INTERFACE).
function(slingshot_headers target scope)
  slingshot_header_root(root ${ARGN})
  target_include_directories(${target} ${scope} ${root})
endfunction()
