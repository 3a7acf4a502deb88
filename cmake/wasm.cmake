# How the WebAssembly programs run: under node, as command-line programs on
# the real file system, with the real environment and standard streams.
option(ZENTAVIO_WASM_NODE "Link the programs to run under node" ON)
if(ZENTAVIO_WASM_NODE)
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
  if(ZENTAVIO_WASM_NODE)
    set_property(TARGET ${ARGN} APPEND PROPERTY LINK_DEPENDS
                 ${PROJECT_SOURCE_DIR}/cmake/wasm-node-env.js)
  endif()
endfunction()

add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/wasm-libcxx.h")

include(${CMAKE_CURRENT_LIST_DIR}/host-boost.cmake)
