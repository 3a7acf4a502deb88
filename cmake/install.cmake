# What `cmake --install` puts in place besides the programs (their own
# directories install those). The Debian package takes everything installed
# here, so a new program joins it with its install rule and manual page.

# Manual pages: every man/NAME.N in section N.
file(GLOB manpages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.[1-9])
foreach(page ${manpages})
  string(REGEX MATCH "[1-9]$" section ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

# The user's README (not the developers'), where the glyphs come from, and
# the examples the README names.
install(FILES ${PROJECT_SOURCE_DIR}/doc/README.md ${PROJECT_SOURCE_DIR}/FONTS.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/examples/usage.dat ${PROJECT_SOURCE_DIR}/examples/sample200.dat
              ${PROJECT_SOURCE_DIR}/examples/weights.csv
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
