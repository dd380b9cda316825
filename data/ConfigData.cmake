# Virtual-drive and configuration data: the configuration cache and manager,
# the configuration snapshot, the virtual-drive, span and spare data objects
# and the registration of the element creators.
target_sources(qov_data PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/config/ConfigRecordView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/QdxData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/RaidElementRegistration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/RmDataQdx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/RmDataQdxSnapshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/SpanDataQdx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/VdDataQdx.cpp)
target_include_directories(qov_data PUBLIC ${CMAKE_CURRENT_LIST_DIR}/config)
