# Drive and enclosure commands: drive reports, hot spares, drive
# operations and states, drive and enclosure firmware download, enclosure
# reports.
target_sources(qov_commands PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CpControllerDriveFirmware.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveCommandSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveImageIdentity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveMaintenanceCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveMicrocode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrvOrEncFWDwnldCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosurePhyCounters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureStatus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnclosureTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveOperationCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveStateCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HotSpareCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowDriveCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowDrvOpStatus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowEncInfoCp.cpp)

# The pieces of the drive and enclosure commands, with the drive firmware
# transfer against simulated systems.
qov_unit_test(qov_drive_commands_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DriveCommands_test.cpp
    ${PROJECT_SOURCE_DIR}/model/testsupport/LibraryInWorkingDirectory.cpp
    ${PROJECT_SOURCE_DIR}/model/testsupport/RaidModelFixture.cpp
  LIBS qov_commands qov_cli_framework qov_data qov_model_test_support)
if(TARGET qov_drive_commands_test)
  add_dependencies(qov_drive_commands_test ambrisol)
endif()
