# Cross-builds the Windows programs with mingw-w64 (Debian: g++-mingw-w64-x86-64-posix; the
# posix threads model, which GoogleTest needs). The programs link libstdc++, libgcc and
# winpthread statically, so each .exe runs alone; tests run through wine64.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HATCH_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HATCH_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HATCH_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${HATCH_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HATCH_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything static: no libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll beside the exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Debian installs wine64 in wine's library folder, not on PATH.
find_program(HATCH_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine NO_CMAKE_FIND_ROOT_PATH)
if(HATCH_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HATCH_WINE64})
endif()
