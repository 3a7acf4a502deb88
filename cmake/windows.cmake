# What the Windows build needs beyond its toolchain file.
include(${CMAKE_CURRENT_LIST_DIR}/host-boost.cmake)
# The C runtime's names for two POSIX calls the modules use: localtime_r
# (given by mingw's time.h with the thread-safe functions) and getc_unlocked.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS getc_unlocked=_getc_nolock)
