# Controller show and settings, patrol read, power saving, term log, PHYs.
target_sources(qov_commands PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CtrlCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlBranchTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwCtPrCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwCtPrCpSummary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwCtAlCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlReportSections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StCtPrCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlBackgroundTasks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlPatrolRead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PatrolReadCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlPerfTuning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlPowerSaving.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlDSPrCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlLinkConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlBootBios.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlTimeModes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlSpares.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlEnclosure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlDrivePresentation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlImportPi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlSpinUp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrmLgCP.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtPhyCp.cpp)

qov_unit_test(qov_controller_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CtrlCommand_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CtrlReportSections_test.cpp
  LIBS qov_commands)

# The settings command on a simulated controller with every optional
# feature, its lines parsed by the object grammar and run through
# libambrisol in the test's working directory.
qov_unit_test(qov_controller_settings_sim_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/CtrlSettingsChecking_test.cpp
    ${PROJECT_SOURCE_DIR}/model/testsupport/LibraryInWorkingDirectory.cpp
    ${PROJECT_SOURCE_DIR}/model/testsupport/RaidModelFixture.cpp
  LIBS qov_commands qov_cli_framework qov_cli_frontend qov_data qov_model_test_support)
if(TARGET qov_controller_settings_sim_test)
  target_compile_definitions(qov_controller_settings_sim_test PRIVATE
    QOV_CTRL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/e2e/fixtures")
  add_dependencies(qov_controller_settings_sim_test ambrisol)
endif()
