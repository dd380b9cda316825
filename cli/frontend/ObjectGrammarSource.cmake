# Writes the bison source of the object grammar: ObjectGrammar.y with its
# token declarations filled in from the preprocessed token list.
#
#   cmake -DTOKENS=<list> -DGRAMMAR=<ObjectGrammar.y> -DOUTPUT=<file>
#         -DPROGRAM=quendix|quendixkl -P ObjectGrammarSource.cmake
#
# PROGRAM picks the program's rules: a line marked /*quendix only*/ is
# dropped from quendixkl's grammar, a line marked /*quendixkl only*/ from
# quendix's (each becomes an empty line, so bison's line numbers stay those
# of the source).
#
# TOKENS holds "code name" pairs of the object grammar's terminals. The
# declaration order gives the symbol numbers, and so the order in which a
# syntax error lists expected tokens: the grammar's own tokens from
# TOKEN_SHOW (134) upwards first, then the lower codes it shares with the
# older syntax (107 to 133), then the command-processor ids (1 to 106).

file(READ "${TOKENS}" text)
string(REGEX MATCHALL "[0-9]+[ \t\r\n]+[A-Za-z_][A-Za-z_0-9]*" pairs "${text}")
if(NOT pairs)
  message(FATAL_ERROR "no object-grammar tokens in ${TOKENS}")
endif()

set(main "")
set(shared "")
set(cpids "")
foreach(pair IN LISTS pairs)
  string(REGEX REPLACE "^([0-9]+)[ \t\r\n]+([A-Za-z_0-9]+)$" "\\1" code "${pair}")
  string(REGEX REPLACE "^([0-9]+)[ \t\r\n]+([A-Za-z_0-9]+)$" "\\2" name "${pair}")
  if(code GREATER_EQUAL 134)
    string(APPEND main "%token ${name}\n")
  elseif(code GREATER_EQUAL 107)
    string(APPEND shared "%token ${name}\n")
  else()
    string(APPEND cpids "%token ${name}\n")
  endif()
endforeach()

file(READ "${GRAMMAR}" grammar)
set(marker "/* @OBJECT_GRAMMAR_TOKENS@ */")
string(FIND "${grammar}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${GRAMMAR} has no token marker")
endif()
string(REPLACE "${marker}" "${main}${shared}${cpids}" grammar "${grammar}")

if(PROGRAM STREQUAL "quendix")
  set(other "quendixkl")
elseif(PROGRAM STREQUAL "quendixkl")
  set(other "quendix")
else()
  message(FATAL_ERROR "PROGRAM must be quendix or quendixkl, not '${PROGRAM}'")
endif()
string(REGEX REPLACE "[^\n]*/\\*${other} only\\*/[^\n]*" "" grammar "${grammar}")
file(WRITE "${OUTPUT}" "${grammar}")
