# Compiler settings shared by every target, and the helper that declares
# unit tests beside the code they test.

# A compiler cache, when the machine has one, makes rebuilds of unchanged
# sources (another worktree, a fresh build directory) nearly free.
find_program(QOV_CCACHE ccache)
if(QOV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${QOV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${QOV_CCACHE})
endif()

add_compile_options(-Wall -Wextra)
# Allocation failure returns a null pointer in this code base; keep the
# compiler from dropping the checks after operator new.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fcheck-new>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 17)
  message(WARNING "clang ${CMAKE_CXX_COMPILER_VERSION} takes -fcheck-new but ignores it: "
                  "an allocation that fails builds its object at null (clang 17 and g++ check)")
endif()

if(QOV_SANITIZE)
  # -O0: the sanitizer build is for tests; optimising the large case tables
  # costs several times the compile time and buys nothing there.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -O0)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

if(QOV_FUZZ)
  # Every library is instrumented for the fuzzer's coverage and checked by
  # the sanitizers; the fuzz targets link libFuzzer itself.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QOV_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)

# qov_unit_test(<name> SOURCES <files...> LIBS <targets...>)
# One test program per call, registered with CTest as one test.
function(qov_unit_test name)
  if(NOT QOV_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "WORKING_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main
                        Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                        ${CMAKE_BINARY_DIR}/tests)
  if(T_WORKING_DIRECTORY)
    set(wd ${T_WORKING_DIRECTORY})
  else()
    set(wd ${CMAKE_BINARY_DIR}/tests)
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${wd})
endfunction()
