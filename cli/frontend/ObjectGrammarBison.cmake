# Runs bison on the object grammar and fails when its conflicts differ from
# the counts the grammar pins ("expect-conflicts: N shift/reduce, M
# reduce/reduce"; quendixkl's "expect-conflicts quendixkl: ...") or when
# bison warns about anything else.
#
#   cmake -DBISON=<bison> -DGRAMMAR=<generated ObjectGrammar.y> -DOUTPUT=<parser.cpp>
#         -DPROGRAM=quendix|quendixkl -P ObjectGrammarBison.cmake

file(READ "${GRAMMAR}" grammar)
if(PROGRAM STREQUAL "quendixkl")
  set(pin_word "expect-conflicts quendixkl:")
else()
  set(pin_word "expect-conflicts:")
endif()
string(REGEX MATCH "${pin_word} ([0-9]+) shift/reduce, ([0-9]+) reduce/reduce" pin "${grammar}")
if(NOT pin)
  message(FATAL_ERROR "${GRAMMAR} pins no conflict counts")
endif()
set(expected_sr ${CMAKE_MATCH_1})
set(expected_rr ${CMAKE_MATCH_2})
# A rule the conflicts leave without a state ("rule useless in parser due to
# conflicts") is pinned too, as ", N rules never reduced".
set(expected_useless 0)
string(REGEX MATCH "${pin_word} [0-9]+ shift/reduce, [0-9]+ reduce/reduce, ([0-9]+) rules? never reduced"
       useless_pin "${grammar}")
if(useless_pin)
  set(expected_useless ${CMAKE_MATCH_1})
endif()

execute_process(
  COMMAND "${BISON}" -Wall -o "${OUTPUT}" "${GRAMMAR}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "bison failed on ${GRAMMAR}:\n${err}")
endif()

set(found_sr 0)
set(found_rr 0)
if(err MATCHES "([0-9]+) shift/reduce conflicts? \\[")
  set(found_sr ${CMAKE_MATCH_1})
endif()
if(err MATCHES "([0-9]+) reduce/reduce conflicts? \\[")
  set(found_rr ${CMAKE_MATCH_1})
endif()
string(REGEX MATCHALL "rule useless in parser due to conflicts" useless "${err}")
list(LENGTH useless found_useless)
if(NOT found_sr EQUAL expected_sr OR NOT found_rr EQUAL expected_rr OR
   NOT found_useless EQUAL expected_useless)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR
    "The object grammar's conflicts changed: ${found_sr} shift/reduce and ${found_rr} "
    "reduce/reduce (${found_useless} rules never reduced), pinned ${expected_sr} and "
    "${expected_rr} (${expected_useless}). Check the new conflicts "
    "(bison --report=state) and update the expect-conflicts line.\n${err}")
endif()

# Anything else bison warns about is an error of the grammar.
string(REGEX REPLACE "[^\n]*(shift/reduce|reduce/reduce) conflicts?[^\n]*\n?" "" rest "${err}")
string(REGEX REPLACE "[^\n]*note: rerun with option[^\n]*\n?" "" rest "${rest}")
if(expected_useless GREATER 0)
  # The rule's warning, its source line and the caret line under it.
  string(REGEX REPLACE "[^\n]*rule useless in parser due to conflicts[^\n]*\n[^\n]*\n[^\n]*\n?" ""
         rest "${rest}")
endif()
if(rest MATCHES "[a-z]")
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "bison warns on ${GRAMMAR}:\n${err}")
endif()

