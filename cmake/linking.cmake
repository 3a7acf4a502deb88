# How the programs are linked. The C++ runtime goes inside: loading and
# relocating the shared one cost each run more than its listing. A
# distribution keeps its shared libraries (ZENTAVIO_STATIC_CXX_RUNTIME=OFF),
# and the sanitizers keep their usual runtime.
function(zentavio_link_as_program target)
  if(ZENTAVIO_STATIC_CXX_RUNTIME AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT EMSCRIPTEN
     AND NOT ZENTAVIO_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
