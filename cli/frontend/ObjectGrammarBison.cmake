# Runs bison on the object grammar and fails when its conflicts differ from
# the counts the grammar pins ("expect-conflicts: N shift/reduce, M
# reduce/reduce") or when bison warns about anything else.
#
#   cmake -DBISON=<bison> -DGRAMMAR=<generated ObjectGrammar.y> -DOUTPUT=<parser.cpp>
#         -P ObjectGrammarBison.cmake

file(READ "${GRAMMAR}" grammar)
string(REGEX MATCH "expect-conflicts: ([0-9]+) shift/reduce, ([0-9]+) reduce/reduce" pin "${grammar}")
if(NOT pin)
  message(FATAL_ERROR "${GRAMMAR} pins no conflict counts")
endif()
set(expected_sr ${CMAKE_MATCH_1})
set(expected_rr ${CMAKE_MATCH_2})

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
if(NOT found_sr EQUAL expected_sr OR NOT found_rr EQUAL expected_rr)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR
    "The object grammar's conflicts changed: ${found_sr} shift/reduce and ${found_rr} "
    "reduce/reduce, pinned ${expected_sr} and ${expected_rr}. Check the new conflicts "
    "(bison --report=state) and update the expect-conflicts line.\n${err}")
endif()

# Anything else bison warns about is an error of the grammar.
string(REGEX REPLACE "[^\n]*(shift/reduce|reduce/reduce) conflicts?[^\n]*\n?" "" rest "${err}")
string(REGEX REPLACE "[^\n]*note: rerun with option[^\n]*\n?" "" rest "${rest}")
if(rest MATCHES "[a-z]")
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "bison warns on ${GRAMMAR}:\n${err}")
endif()

