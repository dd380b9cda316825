# The command front end of ombrix: shell, command input, object paths and
# dispatch, controller manager, help, error catalogue and audit log, with the
# object base and the tool's exception.
# The object model: every source of model/unit and model/controller but the
# tests, which run in ombrix_model_test.
file(GLOB ombrix_model_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/model/unit/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/model/controller/*.cpp)
list(FILTER ombrix_model_sources EXCLUDE REGEX "_test\\.cpp$")
file(GLOB ombrix_model_tests CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/model/unit/*_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/model/controller/*_test.cpp)

add_library(ombrix_cli STATIC
  AuditLog.cpp
  AuditWrappers.cpp
  ControllerMgr.cpp
  ControllerMgrLibrary.cpp
  EnvSetting.cpp
  Help.cpp
  HelpEnclosure.cpp
  HelpLegacy.cpp
  LibraryBackend.cpp
  MessageCatalog.cpp
  Shell.cpp
  ShellDispatch.cpp
  ShellInput.cpp
  ShellOutput.cpp
  ShellPlatform.cpp
  ${ombrix_model_sources})
target_link_libraries(ombrix_cli PUBLIC ombrix_mgmt qovplatformio qov_replacement_file)

# The program.
add_executable(ombrix OmbrixMain.cpp)
target_link_libraries(ombrix PRIVATE ombrix_cli)

qov_unit_test(ombrix_cli_test
  SOURCES
    AuditLog_test.cpp
    AuditWrappers_test.cpp
    ControllerMgr_test.cpp
    ControllerMgrLibrary_test.cpp
    Help_test.cpp
    MessageCatalog_test.cpp
    ShellDispatch_test.cpp
    ShellInput_test.cpp
    ShellOutput_test.cpp
    Shell_test.cpp
    TypedNumber_test.cpp
    tests/FrontendTestSupport.cpp
    tests/ModelTestSupport.cpp
  LIBS ombrix_cli ombrix_mgmt_test_support)

qov_unit_test(ombrix_model_test
  SOURCES
    ${ombrix_model_tests}
    tests/FrontendTestSupport.cpp
    tests/ModelTestSupport.cpp
  LIBS ombrix_cli ombrix_mgmt_test_support)
