# Drive and enclosure commands: drive reports, hot spares, drive
# operations and states, drive and enclosure firmware download, enclosure
# reports.
target_sources(qov_commands PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CpControllerDriveFirmware.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveCommandSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriveImageIdentity.cpp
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
