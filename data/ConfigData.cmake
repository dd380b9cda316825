# Virtual-drive and configuration data: the configuration cache and manager,
# the configuration snapshot, the virtual-drive, span and spare data objects
# and the registration of the element creators.
target_sources(qov_data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/config/ConfigRecordView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/QdxData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/RaidElementRegistration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/RmDataQdx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/RmDataQdxSavedConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/RmDataQdxSnapshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/SavedConfigFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/SpanDataQdx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/VdDataQdx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/VdDataQdxOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/VdDataQdxPartitions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/VdDataQdxReports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/VdDataQdxTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/RmDataQdxChanges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/RmDataQdxNewConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/QdxDataQuickAdd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/UnConfiguredVd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/UnCfgdVdOnFreshPd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/UnCfgdVdOnFreeSpOnPd.cpp)

# The RAID model with its data layer over simulated systems, through the
# real path (libambrisol loaded from the working directory).
qov_unit_test(qov_raid_model_test
  SOURCES
    ${PROJECT_SOURCE_DIR}/model/manager/RaidManager_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config/ConfigData_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config/ConfigChanges_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config/VdOperations_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config/SavedConfig_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drive/DriveData_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config/MalformedLists_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AdapterDataTestSupport.cpp
    ${PROJECT_SOURCE_DIR}/model/testsupport/LibraryInWorkingDirectory.cpp
    ${PROJECT_SOURCE_DIR}/model/testsupport/RaidModelFixture.cpp
  LIBS qov_data qov_model_test_support)
if(TARGET qov_raid_model_test)
  add_dependencies(qov_raid_model_test ambrisol)
endif()
