# Drive data: the drive data object with its drive-information record and
# drive commands, its tables and reports, health, diagnostics and event
# logs, and the extended enclosure list.
target_sources(qov_data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/drive/DriveTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive/ExtEnclList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive/PdDataQdx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive/PdDataQdxDetails.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive/PdDataQdxEventLogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive/PdDataQdxHealth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive/PdDataQdxLegacyText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive/PdDataQdxOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive/PdDataQdxPartitions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive/PdDataQdxSsdDiag.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive/PdDataQdxTable.cpp)
target_link_libraries(qov_data PUBLIC qov_ses_pages)

# The drive reports and drive commands over simulated systems, through the
# real path (libambrisol loaded from the working directory).
qov_unit_test(qov_drive_data_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/drive/DriveReports_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drive/DriveReportsTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drive/DriveTexts_test.cpp
    ${PROJECT_SOURCE_DIR}/model/testsupport/LibraryInWorkingDirectory.cpp
    ${PROJECT_SOURCE_DIR}/model/testsupport/RaidModelFixture.cpp
  LIBS qov_data qov_model_test_support)
if(TARGET qov_drive_data_test)
  add_dependencies(qov_drive_data_test ambrisol)
endif()
