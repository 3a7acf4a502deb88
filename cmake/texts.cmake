# zentavio_texts(TARGET MODULE): the texts of src/MODULE/texts.txt (UTF-8) as
# the header MODULE/texts.h in Shift-JIS, for the sources of TARGET.
function(zentavio_texts target module)
  set(table ${PROJECT_SOURCE_DIR}/src/${module}/texts.txt)
  set(header ${PROJECT_BINARY_DIR}/texts/${module}/texts.h)
  add_custom_command(
    OUTPUT ${header}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/sjistexts.sh ${table} ${module} ${header}
    DEPENDS ${table} ${PROJECT_SOURCE_DIR}/tools/sjistexts.sh
    COMMENT "Shift-JIS texts of ${module}"
    VERBATIM)
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/texts)
endfunction()
