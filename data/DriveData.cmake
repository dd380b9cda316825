# Drive data: the drive data object with its drive-information record and
# drive commands, and the extended enclosure list.
target_sources(qov_data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/drive/ExtEnclList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive/PdDataQdx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive/PdDataQdxOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive/PdDataQdxDriveTable.cpp)
target_include_directories(qov_data PUBLIC ${CMAKE_CURRENT_LIST_DIR}/drive)
