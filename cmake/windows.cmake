# What the Windows build needs beyond its toolchain file.
include(${CMAKE_CURRENT_LIST_DIR}/host-boost.cmake)
