# Virtual-drive and drive-group processors: show, add, delete, free space
# and drive groups.
target_sources(qov_commands PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AddVDCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AddVDCpCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AddVDCpCreate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AddVDCpDrives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AddVDCpOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CpDelVD.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CpShowDgrp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CpShowFreeSpc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForeignCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForeignCpTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/STFSHintingCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetVdPropCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetVdPropCpCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetVdPropCpRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowVdInfoCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VdCommandSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VdMigration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VdOperationCp.cpp)

qov_unit_test(qov_vd_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VdCommands_test.cpp
  LIBS qov_commands qov_cli_framework qov_json)

# The drive-group show on the simulated default system, through libambrisol
# in the test's working directory.
qov_unit_test(qov_vd_commands_sim_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/VdCommandsSim_test.cpp
    ${PROJECT_SOURCE_DIR}/model/testsupport/LibraryInWorkingDirectory.cpp
    ${PROJECT_SOURCE_DIR}/model/testsupport/RaidModelFixture.cpp
  LIBS qov_commands qov_cli_framework qov_data qov_model_test_support)
if(TARGET qov_vd_commands_sim_test)
  add_dependencies(qov_vd_commands_sim_test ambrisol)
endif()
