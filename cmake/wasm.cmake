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

# Boost.Math is headers only: the machine's own serve, through a folder that
# holds them and nothing else of /usr/include.
find_path(ZENTAVIO_HOST_BOOST boost/version.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(ZENTAVIO_HOST_BOOST)
  set(_boost ${CMAKE_BINARY_DIR}/host-boost)
  file(MAKE_DIRECTORY ${_boost})
  file(CREATE_LINK ${ZENTAVIO_HOST_BOOST}/boost ${_boost}/boost SYMBOLIC)
  set(Boost_NO_BOOST_CMAKE ON)
  set(Boost_INCLUDE_DIR ${_boost} CACHE PATH "Boost's headers" FORCE)
endif()
