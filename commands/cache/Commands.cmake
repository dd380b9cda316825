# Virtual-drive cache configuration processors: expansion, preserved cache,
# drive-group properties, bad-block logs, mirrors, flash-cache statistics and
# the flash-cache delete.
target_sources(qov_commands PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BbmtCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CacheCommandSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CacheStatsRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExpandVdCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JaskoCStatsCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JaskoCStatsFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MirrorCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreservedCacheCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/STDelJaskoCCp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetDgCp.cpp)

qov_unit_test(qov_cache_commands_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CacheCommands_test.cpp
  LIBS qov_commands qov_cli_framework)
