# Boost.Math is headers only: a cross build takes the machine's own, through a
# folder that holds them and nothing else of /usr/include.
find_path(ZENTAVIO_HOST_BOOST boost/version.hpp PATHS /usr/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(ZENTAVIO_HOST_BOOST)
  set(_boost ${CMAKE_BINARY_DIR}/host-boost)
  file(MAKE_DIRECTORY ${_boost})
  file(CREATE_LINK ${ZENTAVIO_HOST_BOOST}/boost ${_boost}/boost SYMBOLIC)
  set(Boost_NO_BOOST_CMAKE ON)
  set(Boost_INCLUDE_DIR ${_boost} CACHE PATH "Boost's headers" FORCE)
endif()
