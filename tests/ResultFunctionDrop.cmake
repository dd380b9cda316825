# A result dropped through a table of function pointers is a compile error,
# as one dropped from a marked function is: ResultFunctionDrop.cpp builds
# with each compiler while it takes every result, and fails, naming the
# warning, once it drops one.
#   cmake -DCOMPILERS=<c++;clang++> -DTOP=<source tree> -P ResultFunctionDrop.cmake

set(source "${CMAKE_CURRENT_LIST_DIR}/ResultFunctionDrop.cpp")
foreach(compiler ${COMPILERS})
  set(command "${compiler}" -std=c++20 -fsyntax-only -Werror=unused-result "-I${TOP}" "${source}")
  execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${compiler}: the source that takes every result does not compile:\n${output}")
  endif()
  execute_process(COMMAND ${command} -DDROP RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0 OR NOT output MATCHES "unused-result")
    message(FATAL_ERROR "${compiler}: a result dropped through the table is not refused:\n${output}")
  endif()
endforeach()
