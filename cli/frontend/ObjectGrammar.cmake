# Object-syntax grammar. The bison source gets its token declarations from
# TokenCodeList.h at build time (ObjectGrammarSource.cmake); the source and
# the parser are generated into the build directory only. quendixkl's
# grammar is written from the same source: its token list, and the lines
# marked for one program only (ObjectGrammarSource.cmake).

find_package(BISON 3.8 REQUIRED)

# qov_object_grammar(<program> <dir> <parser-cpp-var> [DEFINES ...] [DEPENDS ...])
function(qov_object_grammar program dir parser_var)
  cmake_parse_arguments(G "" "" "DEFINES;DEPENDS" ${ARGN})
  file(MAKE_DIRECTORY ${dir})
  add_custom_command(
    OUTPUT ${dir}/ObjectGrammarTokens.txt
    COMMAND ${CMAKE_C_COMPILER} -E -P -I${PROJECT_SOURCE_DIR} ${G_DEFINES}
            -x c ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammarTokens.def
            -o ${dir}/ObjectGrammarTokens.txt
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammarTokens.def
            ${CMAKE_CURRENT_SOURCE_DIR}/TokenCodeList.h ${G_DEPENDS}
    COMMENT "Listing the object grammar's tokens (${program})"
    VERBATIM)

  add_custom_command(
    OUTPUT ${dir}/ObjectGrammar.y
    COMMAND ${CMAKE_COMMAND}
            -DTOKENS=${dir}/ObjectGrammarTokens.txt
            -DGRAMMAR=${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammar.y
            -DOUTPUT=${dir}/ObjectGrammar.y
            -DPROGRAM=${program}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammarSource.cmake
    DEPENDS ${dir}/ObjectGrammarTokens.txt
            ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammar.y
            ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammarSource.cmake
    COMMENT "Writing the object grammar's bison source (${program})"
    VERBATIM)

  # Bison runs through ObjectGrammarBison.cmake, which fails the build when
  # the grammar's conflicts differ from the counts it pins.
  add_custom_command(
    OUTPUT ${dir}/ObjectGrammarParser.cpp
    COMMAND ${CMAKE_COMMAND}
            -DBISON=${BISON_EXECUTABLE}
            -DGRAMMAR=${dir}/ObjectGrammar.y
            -DOUTPUT=${dir}/ObjectGrammarParser.cpp
            -DPROGRAM=${program}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammarBison.cmake
    DEPENDS ${dir}/ObjectGrammar.y
            ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammarBison.cmake
    COMMENT "Generating the object grammar's parser (${program})"
    VERBATIM)
  set(${parser_var} ${dir}/ObjectGrammarParser.cpp PARENT_SCOPE)
endfunction()

qov_object_grammar(quendix ${CMAKE_CURRENT_BINARY_DIR}/ObjectGrammar qov_object_grammar_parser)
qov_object_grammar(quendixkl ${CMAKE_CURRENT_BINARY_DIR}/ObjectGrammarOlderBuild
                   qov_older_object_grammar_parser
                   DEFINES -DQOV_OLDER_BUILD=1 -I${QOV_OLDER_BUILD_INCLUDE_DIR}
                   DEPENDS ${QOV_OLDER_BUILD_TOKEN_HEADER})

target_sources(qov_cli_frontend PRIVATE
  ObjectGrammarActions.cpp
  ${qov_object_grammar_parser})
qov_older_build_source(qov_cli_frontend ${qov_object_grammar_parser} ${qov_older_object_grammar_parser})
# The parser includes the front end's headers and reports through the
# message catalogue.
target_link_libraries(qov_cli_frontend PUBLIC qov_cli_services)

qov_unit_test(qov_object_grammar_test
  SOURCES ObjectGrammar_test.cpp
  LIBS qov_cli_frontend qov_cli_services)
