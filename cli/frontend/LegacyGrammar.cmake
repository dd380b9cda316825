# Older-syntax grammar: the bison source LegacyGrammar.y gets its %token
# declarations from TokenCodeList.h and becomes a parser in the build
# directory, at build time.
#
# The conflicts of the grammar as written, resolved the default LALR way.
# Bison's %expect cannot pin reduce/reduce conflicts of a deterministic
# parser, so the build step below checks both counts: a changed count means
# the accepted language may have changed.
set(QOV_LEGACY_SR_CONFLICTS 186)
set(QOV_LEGACY_RR_CONFLICTS 1000)
# quendixkl's grammar, which lacks the LANEINFO command.
set(QOV_LEGACY_SR_CONFLICTS_QUENDIXKL 186)
set(QOV_LEGACY_RR_CONFLICTS_QUENDIXKL 1000)

# This file also runs as a script (cmake -P) for that build step: it writes
# the grammar with its declaration line replaced by the generated one, runs
# bison and checks what bison reports.
if(CMAKE_SCRIPT_MODE_FILE)
  # In: GRAMMAR (the source), TOKENS (preprocessed declarations), BISON,
  # OUTPUT_DIR, PROGRAM (quendix or quendixkl: a line marked
  # /*quendix only*/ or /*quendixkl only*/ belongs to that program's
  # grammar alone and is an empty line in the other's).
  file(READ ${TOKENS} tokens)
  string(REGEX REPLACE "[ \t\r\n]+" " " tokens "${tokens}")
  string(STRIP "${tokens}" tokens)
  file(READ ${GRAMMAR} grammar)
  set(marker "%token QOV_LEGACY_TOKENS\n")
  string(FIND "${grammar}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${GRAMMAR}: no '%token QOV_LEGACY_TOKENS' line")
  endif()
  # One line in, one line out: bison's line numbers stay those of the source.
  string(REPLACE "${marker}" "${tokens}\n" grammar "${grammar}")
  if(PROGRAM STREQUAL "quendixkl")
    set(QOV_LEGACY_SR_CONFLICTS ${QOV_LEGACY_SR_CONFLICTS_QUENDIXKL})
    set(QOV_LEGACY_RR_CONFLICTS ${QOV_LEGACY_RR_CONFLICTS_QUENDIXKL})
    string(REGEX REPLACE "[^\n]*/\\*quendix only\\*/[^\n]*" "" grammar "${grammar}")
  else()
    string(REGEX REPLACE "[^\n]*/\\*quendixkl only\\*/[^\n]*" "" grammar "${grammar}")
  endif()
  file(WRITE ${OUTPUT_DIR}/LegacyGrammar.y "${grammar}")

  execute_process(
    COMMAND ${BISON} -Wall --header=${OUTPUT_DIR}/LegacyGrammarParser.h
            -o ${OUTPUT_DIR}/LegacyGrammarParser.cpp ${OUTPUT_DIR}/LegacyGrammar.y
    RESULT_VARIABLE status
    ERROR_VARIABLE report)
  set(sr 0)
  set(rr 0)
  if(report MATCHES "([0-9]+) shift/reduce conflicts? \\[")
    set(sr ${CMAKE_MATCH_1})
  endif()
  if(report MATCHES "([0-9]+) reduce/reduce conflicts? \\[")
    set(rr ${CMAKE_MATCH_1})
  endif()
  # Anything bison says besides the conflict counts (a useless rule, an
  # unused symbol) is a fault of the grammar too.
  string(REGEX REPLACE "[^\n]*(conflicts? \\[-Wconflicts-|-Wcounterexamples)[^\n]*\n?" ""
         other "${report}")
  if(NOT status EQUAL 0 OR NOT other STREQUAL ""
     OR NOT sr EQUAL ${QOV_LEGACY_SR_CONFLICTS} OR NOT rr EQUAL ${QOV_LEGACY_RR_CONFLICTS})
    file(REMOVE ${OUTPUT_DIR}/LegacyGrammarParser.cpp ${OUTPUT_DIR}/LegacyGrammarParser.h)
    message(FATAL_ERROR "${report}"
            "older grammar: ${sr} shift/reduce and ${rr} reduce/reduce conflicts, "
            "expected ${QOV_LEGACY_SR_CONFLICTS} and ${QOV_LEGACY_RR_CONFLICTS}")
  endif()
  return()
endif()

find_package(BISON 3.8 REQUIRED)

# qov_legacy_grammar(<program> <dir> [DEFINES ...] [DEPENDS ...]): the
# parser of one program's older grammar in <dir>.
function(qov_legacy_grammar program dir)
  cmake_parse_arguments(G "" "" "DEFINES;DEPENDS" ${ARGN})
  file(MAKE_DIRECTORY ${dir})
  # Expanded by the preprocessor into one %token declaration per terminal
  # of the older grammar, by name, in the list's order.
  file(CONFIGURE OUTPUT ${dir}/LegacyTokens.in CONTENT
"#include \"cli/frontend/TokenCodeList.h\"
#define QOV_LEGACY_DECL(code, name, grammars) QOV_TOKEN_IF_LEGACY(grammars, %token name)
QOV_TOKEN_LIST(QOV_LEGACY_DECL)
")

  add_custom_command(
    OUTPUT ${dir}/LegacyTokens.y
    COMMAND ${CMAKE_CXX_COMPILER} -E -P -x c++ -I${PROJECT_SOURCE_DIR} ${G_DEFINES}
            ${dir}/LegacyTokens.in -o ${dir}/LegacyTokens.y
    DEPENDS ${dir}/LegacyTokens.in ${CMAKE_CURRENT_SOURCE_DIR}/TokenCodeList.h ${G_DEPENDS}
    COMMENT "Declaring the older grammar's terminals (${program})"
    VERBATIM)

  add_custom_command(
    OUTPUT ${dir}/LegacyGrammarParser.cpp ${dir}/LegacyGrammarParser.h
    BYPRODUCTS ${dir}/LegacyGrammar.y
    COMMAND ${CMAKE_COMMAND} -DGRAMMAR=${CMAKE_CURRENT_SOURCE_DIR}/LegacyGrammar.y
            -DTOKENS=${dir}/LegacyTokens.y -DBISON=${BISON_EXECUTABLE}
            -DOUTPUT_DIR=${dir} -DPROGRAM=${program} -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/LegacyGrammar.y ${dir}/LegacyTokens.y
            ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Generating the older-syntax parser (${program})"
    VERBATIM)
endfunction()

set(qov_legacy_dir ${CMAKE_CURRENT_BINARY_DIR}/legacygrammar)
set(qov_older_legacy_dir ${CMAKE_CURRENT_BINARY_DIR}/legacygrammar-olderbuild)
qov_legacy_grammar(quendix ${qov_legacy_dir})
qov_legacy_grammar(quendixkl ${qov_older_legacy_dir}
                   DEFINES -DQOV_OLDER_BUILD=1 -I${QOV_OLDER_BUILD_INCLUDE_DIR}
                   DEPENDS ${QOV_OLDER_BUILD_TOKEN_HEADER})

target_sources(qov_cli_frontend PRIVATE
  LegacyGrammar.cpp
  ${qov_legacy_dir}/LegacyGrammarParser.cpp
  ${qov_legacy_dir}/LegacyGrammarParser.h)
target_include_directories(qov_cli_frontend PRIVATE ${qov_legacy_dir})
qov_older_build_source(qov_cli_frontend ${qov_legacy_dir}/LegacyGrammarParser.cpp
                       ${qov_older_legacy_dir}/LegacyGrammarParser.cpp)
qov_older_build_source(qov_cli_frontend ${qov_legacy_dir}/LegacyGrammarParser.h
                       ${qov_older_legacy_dir}/LegacyGrammarParser.h)
qov_older_build_source(qov_cli_frontend ${qov_legacy_dir} ${qov_older_legacy_dir})

qov_unit_test(qov_legacy_grammar_test
  SOURCES LegacyGrammar_test.cpp
  LIBS qov_cli_frontend)
