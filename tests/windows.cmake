# The Windows build's tests, run under wine (the toolchain's emulator): the
# arithmetic, the loader, the drawing, the hardcopy, the statistics,
# zentagen and zentaprep, whole runs included. The terminal, the window, the
# signals and the file system's corners are Linux's own and stay there.
find_package(ZLIB REQUIRED)
target_link_libraries(test_support PUBLIC ZLIB::ZLIB)  # reads the screen images
target_compile_options(test_support PUBLIC "SHELL:-include ${CMAKE_CURRENT_SOURCE_DIR}/support/windows.h")

# LIBRARY [MORE]: the test sources that run on Windows, and the libraries
# they test; the program is named after the first one's module.
set(windows_tests
  "xreal: xreal/xreal_test.cc"
  "floating: floating/floating_test.cc"
  "realconv: realconv/consolenum_test.cc realconv/digits_test.cc realconv/fastdigits_test.cc
             realconv/realconv_test.cc"
  "mygrapha: mygrapha/mygrapha_test.cc"
  "graphxy: graphxy/graphxy_test.cc graphxy/labels_test.cc graphxy/linearaxes_test.cc
            graphxy/logaxes_test.cc graphxy/strings_test.cc graphxy/text_test.cc"
  "probpaper: probpaper/finish_test.cc probpaper/halfpixel_test.cc probpaper/histogram_test.cc
              probpaper/paper_test.cc probpaper/waitmessage_test.cc"
  "hardcpts: hardcpts/hardcpts_test.cc"
  "stats: stats/agreement_test.cc stats/overlay_e2e_test.cc stats/pieces_test.cc stats/summary_test.cc"
  "platform: platform/screen/font_test.cc platform/screen/screen_test.cc
             platform/screen/plotbatch_test.cc platform/screen/screenconsole_test.cc
             platform/screen/textcell_test.cc"
  "zentavio_driver: zentavio/loader_test.cc zentavio/filetext_test.cc e2e/denseaxes_test.cc
                    e2e/endtoend_test.cc e2e/program_test.cc"
  "zentagen_lib: zentagen/zentagen_test.cc zentagen/examples_test.cc"
  "zentaprep_lib graphxy: zentaprep/badinput_test.cc zentaprep/endtoend_test.cc zentaprep/input_test.cc
                  zentaprep/labels_test.cc zentaprep/scales_test.cc")

# Cases that hold only on Linux, by test program:
# - GoogleTest reads the standard error it captured in text mode there, so
#   the usage line's CR LF comes back as LF;
# - file names reach a Windows program in its ANSI code page, not as UTF-8;
# - a printer command (|COMMAND) is Linux's; Windows warns of it;
# - fopen of a directory fails with EACCES there, not EISDIR; a file name
#   holds no control characters; there is no file size limit (ulimit -f);
#   workbooks need libraries Debian has not for mingw;
# - zentaprep reads a step as zentavio would by strtod under a rounding
#   mode of the floating-point environment, which the C runtime's strtod
#   of Windows does not follow (a fault of zentaprep's, told in the notes).
set(linux_only_hardcpts HardcopyTest.WrongModeForEscPGivesTheUsageLineAndPrintsNothing)
set(linux_only_zentavio ProgramTest.FileNamesInTheLocalesCharacterSet:EndToEndTest.PrinterCommand)
set(linux_only_zentaprep
    Inputs/BadInputTest.OneLineStatusOneNoFile/Directory:Inputs/BadInputTest.OneLineStatusOneNoFile/ControlsInTheName:OutputTest.TheFileSizeLimitLeavesNoPartOfAFile:ExampleTest.WeightsWorkbook:LabelTest.TextsAreTheProgramsOwn)

# The wine prefix is made once, before the programs run side by side.
add_test(NAME windows.wineprefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit)
set_tests_properties(windows.wineprefix PROPERTIES FIXTURES_SETUP wineprefix TIMEOUT 300)

# One ctest a test program: each start of wine costs more than most tests.
foreach(entry ${windows_tests})
  string(REGEX REPLACE ":.*" "" libraries "${entry}")
  separate_arguments(libraries)
  list(GET libraries 0 library)
  string(REGEX REPLACE "^[^:]*:[ \n]*" "" files "${entry}")
  string(REGEX REPLACE "[ \n]+" ";" files "${files}")
  string(REGEX REPLACE "_(driver|lib)$" "" module ${library})
  list(TRANSFORM files PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_executable(${module}_test ${files})
  target_link_libraries(${module}_test PRIVATE test_support ${libraries})
  add_dependencies(${module}_test zentavio zentagen zentaprep)
  set(filter)
  if(DEFINED linux_only_${module})
    set(filter --gtest_filter=-${linux_only_${module}})
  endif()
  add_test(NAME windows.${module} COMMAND ${module}_test ${filter})
  set_tests_properties(windows.${module} PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED wineprefix)
endforeach()

# The window under wine and Xvfb, in a wine prefix of its own (see the script).
add_test(NAME windows.window
         COMMAND env WINEPREFIX=${ZENTAVIO_WINEPREFIX}-window bash
                 ${CMAKE_CURRENT_SOURCE_DIR}/platform/display/win32_window_test.sh
                 $<TARGET_FILE:zentavio> ${PROJECT_SOURCE_DIR}/examples/sample200.dat)
set_tests_properties(windows.window PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
