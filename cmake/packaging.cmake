# Installation of the manual pages and the Debian package (cpack -G DEB).

# Manual pages, compressed as Debian installs them.
set(ZENTAVIO_MANPAGES zentavio.1 zentagen.1)
find_program(GZIP_PROGRAM gzip)
set(manpage_files)
foreach(page ${ZENTAVIO_MANPAGES})
  set(source ${PROJECT_SOURCE_DIR}/man/${page})
  if(GZIP_PROGRAM)
    set(target_file ${PROJECT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(
      OUTPUT ${target_file}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      # -n: no name or time stamp inside, so the package builds reproducibly.
      COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${target_file}
      DEPENDS ${source}
      COMMENT "Compressing manual page ${page}"
      VERBATIM)
    list(APPEND manpage_files ${target_file})
  else()
    list(APPEND manpage_files ${source})
  endif()
endforeach()
add_custom_target(manpages ALL DEPENDS ${manpage_files})
install(FILES ${manpage_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(EXISTS ${PROJECT_SOURCE_DIR}/FONTS.md)
  install(FILES ${PROJECT_SOURCE_DIR}/FONTS.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentavio)
set(CPACK_PACKAGE_VENDOR "Zentavio developers")
set(CPACK_PACKAGE_CONTACT "Zentavio developers <zentavio@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "histogram and normal probability paper for a set of measurements")
# CPack puts the summary in front of this as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "zentavio reads a small text data file (two title lines, ten scale
parameters and up to 1001 values) and draws, on a 640x480 16-colour
screen, a histogram of the values beside a normal probability paper,
on which normally distributed data fall on a straight line. The
screen can be printed as ESC/P bit images or saved as a PNG image.

zentagen writes reproducible pseudo-normal sample values in the
number format of the data file.

All user-facing text is Japanese in Shift-JIS.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL is loaded at run time for the window and the tone, so the computed
# dependencies do not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/;/build[^/]*/;/out/")
include(CPack)

# The fuzz targets and their corpus replay.
if(ZENTAVIO_FUZZ OR ZENTAVIO_TESTS)
  enable_testing()
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/fuzz ${PROJECT_BINARY_DIR}/tests/fuzz)
endif()
