# Controller operations and log collection: maintenance commands, cache
# flush, connector modes, profiles, lanes, configuration files, SSD
# diagnostic logs, term-log dequeue, cache-protection VPD, gas-gauge flash
# and the all-in-one support log.
target_sources(qov_commands PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OpsSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtrlMaintenanceCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlushCacheCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtModeMuxCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtProfileCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtLaneCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetGetConfigCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeqLgCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScapVPDCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageComponentTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtGGFlashCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/STpdDFFDiagCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SsdPanicLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwAliLogCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AliLogControllerSections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AliLogLogicalDrives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AliLogDevices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AliLogEvents.cpp)
# The support log reads host files and runs a host command through the
# platform.
target_link_libraries(qov_commands PRIVATE vmkuser qovplatformio)

qov_unit_test(qov_ops_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OpsCommands_test.cpp
  LIBS qov_commands)
