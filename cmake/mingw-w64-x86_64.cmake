# Cross-builds 64-bit Windows programs with Debian's mingw-w64 (package g++-mingw-w64-x86-64-posix,
# the thread model std::thread needs):
#   cmake -S . -B build/windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
# The programs are linked statically, so a bare .exe runs on Windows (and under wine) without
# the compiler's DLLs beside it. Tests run under wine (CMAKE_CROSSCOMPILING_EMULATOR).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(OMBRIXA_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(OMBRIXA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${OMBRIXA_WINE})
endif()
