# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model of g++-mingw-w64-x86-64-posix) and its zlib (libz-mingw-w64-dev):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
# The programs are linked statically, so nothing but the system's own DLLs
# sits beside them. They run here under wine, which is also the emulator
# CMake uses for the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The static zlib, not its import library: no zlib1.dll to ship.
set(ZLIB_USE_STATIC_LIBS ON)
set(ENV{PKG_CONFIG_LIBDIR} /usr/x86_64-w64-mingw32/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Every program and test carries its C and C++ runtime and winpthread; no
# time stamp in the programs, so that a build made again gives the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# One wine prefix for the build's runs, made at the first (a new one takes
# seconds and most of a gigabyte); wine's own chatter kept out.
find_program(ZENTAVIO_WINE wine)
if(ZENTAVIO_WINE)
  set(ZENTAVIO_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The wine prefix the build's programs run in")
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${ZENTAVIO_WINEPREFIX} WINEDEBUG=-all ${ZENTAVIO_WINE})
endif()
