# The quendix program.
add_executable(quendix QuendixMain.cpp)
target_link_libraries(quendix PRIVATE
  qov_cli_alloc
  qov_cli_services
  qov_cli_frontend
  qov_cli_framework
  qov_legacy_processors)
add_dependencies(quendix-all quendix)
