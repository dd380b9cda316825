# The object syntax's help command and its help table.
option(QOV_EDITION_F "Build the F edition of quendix" OFF)
option(QOV_EDITION_O "Build the O edition of quendix" OFF)

target_sources(qov_commands PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/HelpCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpTableRows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolName.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ToolName.cpp PROPERTIES
  COMPILE_DEFINITIONS "QOV_EDITION_F=$<BOOL:${QOV_EDITION_F}>;QOV_EDITION_O=$<BOOL:${QOV_EDITION_O}>")

qov_unit_test(qov_help_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/HelpCp_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ToolName_test.cpp
  LIBS qov_commands qov_cli_framework qov_json)
