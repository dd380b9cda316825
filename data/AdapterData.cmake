# Controller data: AdapterDataQdx (the controller data object) and the
# array data objects.
target_sources(qov_data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxBattery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxBios.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxCapabilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxRaidRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxSas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxSchedules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxSections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AdapterDataQdxSecurity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrayDataQdx.cpp)
