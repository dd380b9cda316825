# Compiler settings shared by every target, and the helper that declares
# unit tests beside the code they test.

# A compiler cache, when the machine has one, makes rebuilds of unchanged
# sources (another clone, a fresh build directory) nearly free. Its key must
# not hold the checkout's folder, or a clone elsewhere compiles everything
# again: paths under the source root are rewritten relative to the build
# folder (base directory), the working folder is left out of the key, and
# debug information names the source root ".". The test programs'
# precompiled header is taken by the cache only when it may disregard macros
# and time stamps in it (they have none that matter). The settings live in a
# launcher script in the build folder, so every build (CI's too) has them.
find_program(QOV_CCACHE ccache)
if(QOV_CCACHE)
  set(launcher ${CMAKE_BINARY_DIR}/ccache-launcher)
  file(CONFIGURE OUTPUT ${launcher} @ONLY CONTENT [=[#!/bin/sh
CCACHE_BASEDIR='@PROJECT_SOURCE_DIR@'
CCACHE_NOHASHDIR=1
CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_SLOPPINESS
exec '@QOV_CCACHE@' "$@"
]=])
  file(CHMOD ${launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
endif()

# Log lines and messages name a source file as the tree does
# (CpMgmt/CmdPro/AdAllInfoCp.cpp), not by where the checkout or the build
# lies. The compiler sees a source by its absolute path, or relative to the
# build folder when the compiler cache rewrites the paths under the source
# root; a build inside the source folder sees it as the tree names it.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
file(RELATIVE_PATH qov_source_from_build ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
if(qov_source_from_build)
  string(REGEX REPLACE "/+$" "" qov_source_from_build "${qov_source_from_build}")
  add_compile_options(-fmacro-prefix-map=${qov_source_from_build}/=)
endif()

add_compile_options(-Wall -Wextra)
# CI builds with every warning an error, so a new one fails the run instead
# of scrolling past; a build elsewhere (another compiler, a newer version
# with new warnings) still completes by default.
option(QOV_WERROR "Treat compiler warnings as errors" OFF)
if(QOV_WERROR)
  add_compile_options(-Werror)
endif()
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
  # Line tables only (-g1): the sanitizers' traces keep their functions,
  # files and lines, and the compiler and linker skip the type and variable
  # information that makes up most of a test object's debug sections.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -O0 -g1)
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

# Start-up cost of the programs: a position-dependent executable needs no
# relocation of its own pointers at load (tens of thousands in quendix), and
# optimised hash tables shorten the symbol look-ups of the libraries.
add_link_options(-Wl,-O1)
if(NOT QOV_FUZZ)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# The LLVM linker, when the machine has it, links the large sanitized
# programs in a third of the time the default linker takes.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld QOV_HAVE_LLD)
if(QOV_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

find_package(Threads REQUIRED)

# The test framework and the JSON library make up about a third of a test
# source's compile time in the sanitized build; the test programs share one
# precompiled header of them (and of the standard headers most tests use).
# A program of its own makes it, so that it is compiled exactly as the test
# programs are. Called once the test packages are found. Only the sanitized
# build (CI's) takes it: in an optimised build GCC 12 reports out-of-bounds
# copies inside the standard string headers when they come from the
# precompiled header (it suppresses them otherwise, as false reports of the
# system headers).
function(qov_test_pch)
  if(NOT QOV_SANITIZE)
    return()
  endif()
  add_executable(qov_test_pch ${PROJECT_SOURCE_DIR}/cmake/TestPch.cpp)
  target_link_libraries(qov_test_pch PRIVATE GTest::gtest GTest::gtest_main
                        nlohmann_json::nlohmann_json Threads::Threads)
  target_precompile_headers(qov_test_pch PRIVATE
    <gtest/gtest.h> <nlohmann/json.hpp>
    <algorithm> <cstdint> <cstring> <functional> <map> <memory> <set>
    <sstream> <string> <vector>)
  set_target_properties(qov_test_pch PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                        ${CMAKE_BINARY_DIR}/tests)
endfunction()

# qov_unit_test(<name> SOURCES <files...> LIBS <targets...>)
# One test program per call, registered with CTest as one test.
function(qov_unit_test name)
  if(NOT QOV_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "WORKING_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(TARGET qov_test_pch)
    target_precompile_headers(${name} REUSE_FROM qov_test_pch)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main
                        Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                        ${CMAKE_BINARY_DIR}/tests BUILD_WITH_INSTALL_RPATH OFF)
  if(T_WORKING_DIRECTORY)
    set(wd ${T_WORKING_DIRECTORY})
  else()
    set(wd ${CMAKE_BINARY_DIR}/tests)
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${wd})
endfunction()

# qov_test_objects(<name> SOURCES <files...> LIBS <targets...>)
# Test support that several test programs share, compiled once: an object
# library whose objects each program that lists it in LIBS links in full, as
# if the sources were its own (test environments registered by a static
# initialiser included).
function(qov_test_objects name)
  if(NOT QOV_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} OBJECT ${T_SOURCES})
  target_link_libraries(${name} PUBLIC ${T_LIBS} GTest::gtest Threads::Threads)
endfunction()

# quendixkl, the older build of quendix, compiles the same sources again
# with QOV_OLDER_BUILD=1 (cli/services/BuildVariant.h) against its own token
# numbering, written at build time into QOV_OLDER_BUILD_INCLUDE_DIR.
set(QOV_OLDER_BUILD_INCLUDE_DIR ${CMAKE_BINARY_DIR}/olderbuild/include)
set(QOV_OLDER_BUILD_TOKEN_HEADER
    ${QOV_OLDER_BUILD_INCLUDE_DIR}/cli/frontend/OlderBuildTokenCodeList.h)
# The libraries built twice, each as <name>_kl for quendixkl.
set(QOV_OLDER_BUILD_LIBRARIES
    qov_cli_frontend qov_cli_framework qov_model qov_data qov_commands qov_legacy
    qov_legacy_processors)

# qov_older_build_source(<target> <file> <replacement>): quendixkl's copy
# of <target> uses <replacement> (a source or include directory generated
# for quendixkl) in place of <file>.
function(qov_older_build_source target original replacement)
  set_property(TARGET ${target} APPEND PROPERTY QOV_OLDER_BUILD_SOURCES "${original}=${replacement}")
endfunction()

# The item with every library of QOV_OLDER_BUILD_LIBRARIES renamed to its
# quendixkl copy and every file replaced as qov_older_build_source says.
function(qov_older_build_map out target)
  get_target_property(pairs ${target} QOV_OLDER_BUILD_SOURCES)
  set(result "")
  foreach(item IN LISTS ARGN)
    foreach(library IN LISTS QOV_OLDER_BUILD_LIBRARIES)
      string(REGEX REPLACE "(^|[^A-Za-z0-9_])${library}($|[^A-Za-z0-9_])" "\\1${library}_kl\\2"
             item "${item}")
    endforeach()
    if(pairs)
      foreach(pair IN LISTS pairs)
        string(REPLACE "=" ";" pair "${pair}")
        list(GET pair 0 from)
        list(GET pair 1 to)
        if(item STREQUAL from)
          set(item ${to})
        endif()
      endforeach()
    endif()
    list(APPEND result "${item}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# qov_older_build_library(<target>): <target>_kl, the same static library
# for quendixkl: its sources (with the replacements), include directories,
# definitions and links (to the quendixkl copies), plus QOV_OLDER_BUILD=1
# and the directory of quendixkl's token list for it and its users.
function(qov_older_build_library target)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(absolute "")
  foreach(source IN LISTS sources)
    if(NOT IS_ABSOLUTE "${source}")
      set(source ${source_dir}/${source})
    endif()
    list(APPEND absolute ${source})
  endforeach()
  qov_older_build_map(sources ${target} ${absolute})
  add_library(${target}_kl STATIC ${sources})
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS
                   INTERFACE_COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES
                   INTERFACE_LINK_LIBRARIES LINK_INTERFACE_MULTIPLICITY)
    get_target_property(value ${target} ${property})
    if(value)
      qov_older_build_map(value ${target} ${value})
      set_property(TARGET ${target}_kl PROPERTY ${property} "${value}")
    endif()
  endforeach()
  target_compile_definitions(${target}_kl PUBLIC QOV_OLDER_BUILD=1)
  target_include_directories(${target}_kl PUBLIC ${QOV_OLDER_BUILD_INCLUDE_DIR})
  add_dependencies(${target}_kl qov_older_build_generated)
endfunction()
