# Battery and cache-protection module, system summary and image listing,
# event log and drive media errors, controller firmware download and
# drive-security keys.
target_sources(qov_commands PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ControllerTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtFlshCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtFlshCpDrives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CtFlshCpImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlashImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FlashSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrtyCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowSystemCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowSystemCpImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StBbuCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwBbuCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwBbuCpReports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwBbuCpStatus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwBbuCpSummary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwEvtCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwEvtCpMediaErrors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SwEvtCpText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemText.cpp)

if(QOV_TESTS)
  # Firmware images for the tests, built from their parts.
  add_library(qov_firmware_image_builder STATIC
    ${CMAKE_CURRENT_LIST_DIR}/testsupport/FirmwareImageBuilder.cpp)
  target_link_libraries(qov_firmware_image_builder PUBLIC qov_json hwsim)
endif()

qov_unit_test(qov_system_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SystemCommands_test.cpp
  LIBS qov_commands qov_firmware_image_builder)

# The commands on simulated systems, through libambrisol in the test's
# working directory.
qov_unit_test(qov_system_commands_sim_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/SystemCommandsSim_test.cpp
    ${PROJECT_SOURCE_DIR}/cli/framework/FrameworkModelTestSupport.cpp
    ${PROJECT_SOURCE_DIR}/model/testsupport/LibraryInWorkingDirectory.cpp
  LIBS qov_commands qov_cli_framework qov_model_test_support qov_firmware_image_builder)
if(TARGET qov_system_commands_sim_test)
  add_dependencies(qov_system_commands_sim_test ambrisol)
endif()
