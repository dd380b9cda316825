# Command driver of quendix: program start, parse driver and tokenizer,
# global options, run status, exit status with the firmware-error texts,
# and the vendor-variant filter.

target_sources(qov_cli_frontend PRIVATE
  DavUruvManager.cpp
  ExitStatus.cpp
  FwErrorDescriptions.cpp
  GlobalOptions.cpp
  LegacyCommandParsing.cpp
  ProgramStart.cpp
  RunStatus.cpp
  Tokenizer.cpp
  VendorFilter.cpp)

# The driver prints through the services and hands its commands to the
# controller-processor manager of the framework layer, whose library the
# program links.
target_link_libraries(qov_cli_frontend PUBLIC qov_cli_services)

# The grammars and the manager are doubles here, so the driver's paths can
# be driven line by line.
qov_unit_test(qov_cli_driver_test
  SOURCES
    DavUruvManager_test.cpp
    DriverTestDoubles.cpp
    DriverTestSupport.cpp
    ExitStatus_test.cpp
    GlobalOptions_test.cpp
    ProgramStart_test.cpp
    VendorFilter_test.cpp
  LIBS qov_cli_frontend qov_json)

# quendix itself needs both grammars and the framework.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammar.cmake AND
   EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/LegacyGrammar.cmake AND
   EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/../framework/CMakeLists.txt)
  include(${CMAKE_CURRENT_LIST_DIR}/QuendixProgram.cmake)
endif()
