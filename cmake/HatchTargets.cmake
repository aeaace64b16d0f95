# Target helpers shared by every folder: warnings, programs, and libraries with include roots of
# their own, so that the build enforces the layering (dos <- core, trailer <- gostrel, vindry;
# tui alone <- vindry): a file can include the headers of its own folder and of the libraries
# its target links, and nothing else.

# Warnings for our own targets; CMAKE_COMPILE_WARNING_AS_ERROR turns them into errors in `make test`.
function(hatch_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
endfunction()

# The programs link the C++ runtime statically (glibc stays dynamic so faketime still works):
# a process then starts noticeably faster, which matters for a batch hatch per file.
function(hatch_program target)
  hatch_target_defaults(${target})
  if(NOT HATCH_SANITIZE AND NOT HATCH_FUZZ)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# hatch_include_root(<target> [PUBLIC|PRIVATE|INTERFACE])
#
# Gives <target> (PUBLIC unless told otherwise) the include root of the folder being processed:
# ${CMAKE_BINARY_DIR}/include/<key>/<folder>/, where <folder> is the folder's path from the
# repository root (core, tui/ncurses, tests/support) and <key> that path with "_" for "/". The
# root holds, made at configure time, a symbolic link to each header (*.h) of the folder and to
# each subfolder without a CMakeLists.txt of its own (dos/posix); a subfolder with one is a
# library with a root of its own. So `#include "core/crc32.h"` works in core and in whatever
# links core, and `#include "tui/view.h"` fails to compile in core. A header added to the
# folder is linked when the build next runs (CONFIGURE_DEPENDS).
function(hatch_include_root target)
  set(scope PUBLIC)
  if(ARGC GREATER 1)
    set(scope ${ARGV1})
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
  string(REPLACE "/" "_" key "${folder}")
  set(root ${CMAKE_BINARY_DIR}/include/${key})
  get_property(made GLOBAL PROPERTY HATCH_INCLUDE_ROOT_${key})
  if(NOT made)
    # Laid anew at each configure, so a removed or moved file leaves no stale link behind.
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/${folder})
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.h)
    file(GLOB entries LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
    foreach(entry IN LISTS entries)
      if(IS_DIRECTORY ${dir}/${entry} AND NOT EXISTS ${dir}/${entry}/CMakeLists.txt)
        list(APPEND headers ${entry})
      endif()
    endforeach()
    foreach(entry IN LISTS headers)
      file(CREATE_LINK ${dir}/${entry} ${root}/${folder}/${entry} SYMBOLIC)
    endforeach()
    set_property(GLOBAL PROPERTY HATCH_INCLUDE_ROOT_${key} TRUE)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# hatch_library(<target> <source>...)
#
# The static library of the folder being processed, with our warnings and the folder's include
# root (see hatch_include_root) as its PUBLIC include path. Link the layers it builds on with
# target_link_libraries(<target> PUBLIC ...); a header of any other layer does not compile.
#
#   hatch_library(core crc32.cpp hatch_record.cpp ...)
#   target_link_libraries(core PUBLIC dos)
function(hatch_library target)
  add_library(${target} STATIC ${ARGN})
  hatch_target_defaults(${target})
  hatch_include_root(${target})
endfunction()
