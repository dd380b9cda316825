# The command front end of ombrix: shell, command input, object paths and
# dispatch, controller manager, help, error catalogue and audit log, with the
# object base and the tool's exception.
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
  model/controller/Controller.cpp
  model/controller/ControllerNames.cpp
  model/controller/Enclosure.cpp
  model/controller/ModelFactory.cpp
  model/unit/ModelErrors.cpp
  model/unit/QZ_Exception.cpp)
target_link_libraries(ombrix_cli PUBLIC ombrix_mgmt qovplatformio)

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
    model/controller/Controller_test.cpp
    model/unit/ModelErrors_test.cpp
    model/unit/QZ_Exception_test.cpp
    tests/FrontendTestSupport.cpp
  LIBS ombrix_cli ombrix_mgmt_test_support)
