# How the programs are linked. The C++ runtime goes inside: loading and
# relocating the shared one cost each run more than its listing. So do the
# image libraries, whose static archives save each run the loading of two
# more shared objects. A distribution keeps its shared libraries
# (ZENTAVIO_STATIC_CXX_RUNTIME=OFF, ZENTAVIO_STATIC_LIBRARIES=OFF), and the
# sanitizers keep their usual runtime.
option(ZENTAVIO_STATIC_LIBRARIES "Link the image libraries' static archives, where there are any"
       ON)

function(zentavio_link_as_program target)
  if(ZENTAVIO_STATIC_CXX_RUNTIME AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT EMSCRIPTEN
     AND NOT ZENTAVIO_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# Links `target` with the pkg-config module found as `prefix` (PNG for
# pkg_check_modules(PNG ...)): its static archives when asked for and all at
# hand, else its shared libraries. libm stays shared: glibc's archive does
# not link into a program that loads libc.
function(zentavio_link_module target prefix)
  if(ZENTAVIO_STATIC_LIBRARIES)
    set(archives "")
    foreach(name ${${prefix}_STATIC_LIBRARIES})
      if(name STREQUAL "m")
        list(APPEND archives m)
        continue()
      endif()
      find_library(zentavio_archive_${name} NAMES lib${name}.a
                   HINTS ${${prefix}_STATIC_LIBRARY_DIRS})
      if(NOT zentavio_archive_${name})
        set(archives "")
        break()
      endif()
      list(APPEND archives ${zentavio_archive_${name}})
    endforeach()
    if(archives)
      target_include_directories(${target} SYSTEM PUBLIC ${${prefix}_INCLUDE_DIRS})
      target_compile_options(${target} PUBLIC ${${prefix}_CFLAGS_OTHER})
      target_link_libraries(${target} PUBLIC ${archives})
      return()
    endif()
  endif()
  target_link_libraries(${target} PUBLIC PkgConfig::${prefix})
endfunction()

# The PNG encoder's switches and libraries, for the platform and for the
# benchmark's floor, which compiles the encoder in.
function(zentavio_png_encoder target)
  if(ZENTAVIO_PNG_DEFLATE)
    target_compile_definitions(${target} PRIVATE ZENTAVIO_PNG_DEFLATE)
    if(DEFLATE_FOUND)
      target_compile_definitions(${target} PRIVATE ZENTAVIO_LIBDEFLATE)
      zentavio_link_module(${target} DEFLATE)
    endif()
    zentavio_link_module(${target} ZLIB)
  endif()
endfunction()
