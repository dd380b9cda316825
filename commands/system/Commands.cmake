# Battery and cache-protection module, system summary and image listing,
# event log and drive media errors, controller firmware download and
# drive-security keys.
target_sources(qov_commands PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ControllerTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwEvtCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwEvtCpMediaErrors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwEvtCpText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemText.cpp)
