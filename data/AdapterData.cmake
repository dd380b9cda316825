# Controller data: AdapterDataQdx (the controller data object) and the
# array data objects.
target_sources(qov_data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AdapterData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxBattery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxBios.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxCapabilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxRaidRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxReportSections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxSas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxSchedules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxSections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxSecurity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrayData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrayDataQdx.cpp)

# Tests through the real path: AdapterDataQdx -> request -> provider ->
# libambrisol (loaded from the working directory) -> platform stand-ins ->
# simulated controllers.
qov_unit_test(qov_adapterdata_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxBattery_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxCapabilities_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxCommands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxPages_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxProperties_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxRaidRules_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxReportSections_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxRecords_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxSections_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ArrayDataQdx_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AdapterDataTestSupport.cpp
    ${PROJECT_SOURCE_DIR}/model/testsupport/LibraryInWorkingDirectory.cpp
  LIBS qov_data qov_model_test_support)
if(TARGET qov_adapterdata_test)
  add_dependencies(qov_adapterdata_test ambrisol)
endif()
