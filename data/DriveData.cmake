# Drive data: the drive data object with its drive-information record and
# drive commands, its tables and reports, health, diagnostics and event
# logs, and the extended enclosure list.
target_sources(qov_data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/drive/DrivePlace.cpp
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

# The one reading of SES diagnostic pages that the enclosure reports,
# libambrisol and the IR and IT libraries share. libambrisol is a shared
# library, so the code it takes in must be position-independent whatever
# the build's default.
add_library(qov_ses_pages STATIC ${CMAKE_CURRENT_LIST_DIR}/drive/SesPages.cpp)
set_target_properties(qov_ses_pages PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(qov_ses_pages PUBLIC ${PROJECT_SOURCE_DIR})

qov_unit_test(qov_ses_pages_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/drive/SesPages_test.cpp
  LIBS qov_ses_pages)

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
