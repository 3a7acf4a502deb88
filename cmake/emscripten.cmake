# WebAssembly build with Debian's emscripten:
#   cmake -S . -B build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
# Emscripten's own platform file does the work; this one finds it and the
# JavaScript modules its linker needs.
find_program(ZENTAVIO_EMCC emcc REQUIRED)
get_filename_component(_emcc "${ZENTAVIO_EMCC}" REALPATH)
get_filename_component(_root "${_emcc}" DIRECTORY)
if(NOT EXISTS "${_root}/cmake/Modules/Platform/Emscripten.cmake")
  set(_root /usr/share/emscripten)
endif()
set(EMSCRIPTEN_ROOT_PATH "${_root}")
include("${_root}/cmake/Modules/Platform/Emscripten.cmake")

# Debian installs acorn and the other modules the linker loads under
# /usr/share/nodejs; a node that is not Debian's looks there only when told.
if(NOT ZENTAVIO_NODE_PATH)
  set(_modules /usr/share/nodejs)
  execute_process(COMMAND dpkg -L node-acorn OUTPUT_VARIABLE _files ERROR_QUIET)
  string(REGEX MATCH "[^\n]*/acorn/package.json" _acorn "${_files}")
  if(_acorn)
    get_filename_component(_modules "${_acorn}" DIRECTORY)
    get_filename_component(_modules "${_modules}" DIRECTORY)
  endif()
  set(ZENTAVIO_NODE_PATH ${_modules} CACHE PATH "Where the linker's JavaScript modules are")
endif()
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK
             "${CMAKE_COMMAND} -E env NODE_PATH=${ZENTAVIO_NODE_PATH}")
