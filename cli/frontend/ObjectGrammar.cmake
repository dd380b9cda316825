# Object-syntax grammar. The bison source gets its token declarations from
# TokenCodeList.h at build time (ObjectGrammarSource.cmake); the source and
# the parser are generated into the build directory only.

find_package(BISON 3.8 REQUIRED)

set(qov_object_grammar_dir ${CMAKE_CURRENT_BINARY_DIR}/ObjectGrammar)
file(MAKE_DIRECTORY ${qov_object_grammar_dir})

add_custom_command(
  OUTPUT ${qov_object_grammar_dir}/ObjectGrammarTokens.txt
  COMMAND ${CMAKE_C_COMPILER} -E -P -I${PROJECT_SOURCE_DIR}
          -x c ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammarTokens.def
          -o ${qov_object_grammar_dir}/ObjectGrammarTokens.txt
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammarTokens.def
          ${CMAKE_CURRENT_SOURCE_DIR}/TokenCodeList.h
  COMMENT "Listing the object grammar's tokens"
  VERBATIM)

add_custom_command(
  OUTPUT ${qov_object_grammar_dir}/ObjectGrammar.y
  COMMAND ${CMAKE_COMMAND}
          -DTOKENS=${qov_object_grammar_dir}/ObjectGrammarTokens.txt
          -DGRAMMAR=${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammar.y
          -DOUTPUT=${qov_object_grammar_dir}/ObjectGrammar.y
          -P ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammarSource.cmake
  DEPENDS ${qov_object_grammar_dir}/ObjectGrammarTokens.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammar.y
          ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammarSource.cmake
  COMMENT "Writing the object grammar's bison source"
  VERBATIM)

# Bison runs through ObjectGrammarBison.cmake, which fails the build when
# the grammar's conflicts differ from the counts it pins.
set(qov_object_grammar_parser ${qov_object_grammar_dir}/ObjectGrammarParser.cpp)
add_custom_command(
  OUTPUT ${qov_object_grammar_parser}
  COMMAND ${CMAKE_COMMAND}
          -DBISON=${BISON_EXECUTABLE}
          -DGRAMMAR=${qov_object_grammar_dir}/ObjectGrammar.y
          -DOUTPUT=${qov_object_grammar_parser}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammarBison.cmake
  DEPENDS ${qov_object_grammar_dir}/ObjectGrammar.y
          ${CMAKE_CURRENT_SOURCE_DIR}/ObjectGrammarBison.cmake
  COMMENT "Generating the object grammar's parser"
  VERBATIM)

target_sources(qov_cli_frontend PRIVATE
  ObjectGrammarActions.cpp
  ${qov_object_grammar_parser})
# The parser includes the front end's headers and reports through the
# message catalogue.
target_link_libraries(qov_cli_frontend PUBLIC qov_cli_services)

qov_unit_test(qov_object_grammar_test
  SOURCES ObjectGrammar_test.cpp
  LIBS qov_cli_frontend qov_cli_services)
