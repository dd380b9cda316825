# IR and IT adapters: the processors reach the adapter's library through
# the adapter data provider.
target_sources(qov_commands PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ItLibAccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItDriveRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItPdDetails.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ITSwCtPrCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ITShwDrvCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItLocateCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ITShwEncCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ITCtPhyCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItReportTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ITSwCtAlCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ITtestCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ITStCtPrCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItVpd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItImageCp.cpp)

qov_unit_test(qov_adapter_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AdapterCommands_test.cpp
  LIBS qov_commands)
