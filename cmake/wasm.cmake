# WebAssembly (emscripten): the same modules and sources as the native build,
# linked either as command-line programs for node (the cross-check's wasm32
# runs) or, with ZENTAVIO_PAGE, as the page's modules (web/).
add_compile_options(-Wno-unsupported-floating-point-opt
                    "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/wasm-libcxx.h")

if(NOT ZENTAVIO_PAGE)
  # How the programs run under node: on the real file system, with the real
  # environment and standard streams.
  add_link_options(
    -sNODERAWFS=1
    # also for a program that only writes its standard output: bytes as
    # they are, not lines of text through node's console
    -sFORCE_FILESYSTEM=1
    # node's fetch cannot load a file path: the wasm goes inside the script
    -sSINGLE_FILE=1
    -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1
    "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/wasm-node-env.js")
endif()

# The programs link again when the script put before them changes.
function(zentavio_wasm_programs)
  if(NOT ZENTAVIO_PAGE)
    set_property(TARGET ${ARGN} APPEND PROPERTY LINK_DEPENDS
                 ${PROJECT_SOURCE_DIR}/cmake/wasm-node-env.js)
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/host-boost.cmake)
