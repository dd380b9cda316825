# Installs the build into a fresh prefix with "cmake --install" and runs the
# installed quendix on a simulated system of its own: the tools, libambrisol
# and the platform libraries must be where quendix looks for them, and must
# use each other rather than the build's copies.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty directory to install into> -P InstallTest.cmake

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  fail("cmake --install failed (${result}):\n${output}")
endif()

set(dir "${PREFIX}/opt/qov/quendix")
foreach(file quendix quendixkl qov-sim ombrix libambrisol.so libvmkmgmt.so libvmkuser.so libqovplatformio.so libhwsim.so)
  if(NOT EXISTS "${dir}/${file}")
    fail("not installed: ${dir}/${file}")
  endif()
endforeach()

# The installed files find each other beside themselves, never in the build.
find_program(READELF readelf REQUIRED)
foreach(file quendix quendixkl qov-sim ombrix libambrisol.so libvmkmgmt.so)
  execute_process(COMMAND "${READELF}" -d "${dir}/${file}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT dynamic MATCHES "\\[\\$ORIGIN\\]" OR dynamic MATCHES "${BUILD_DIR}")
    fail("${file} does not search its own directory only:\n${dynamic}")
  endif()
endforeach()

# A simulated system of the test's own, set up with the installed qov-sim.
set(ENV{QOV_SIM_STATE} "${PREFIX}/system.json")
execute_process(COMMAND "${dir}/qov-sim" reset RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  fail("installed qov-sim reset failed (${result}):\n${output}")
endif()

# quendix loads libambrisol.so from /opt/qov/quendix, else from the working
# directory: run it in the install directory.
execute_process(COMMAND "${dir}/quendix" /call show J WORKING_DIRECTORY "${dir}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(JSON count ERROR_VARIABLE json_error LENGTH "${output}" Controllers)
if(json_error)
  fail("installed quendix printed no JSON document (${json_error}), status ${result}:\n${output}\n${errors}")
endif()
if(NOT count EQUAL 4)
  fail("installed quendix found ${count} controllers, not the four of the simulated system (two RAID controllers, two adapters):\n${output}")
endif()
foreach(index 0 1 2 3)
  string(JSON controller GET "${output}" Controllers ${index} "Command Status" Controller)
  if(NOT controller EQUAL index)
    fail("controller ${index} reported as ${controller}:\n${output}")
  endif()
endforeach()
if(NOT "${errors}" STREQUAL "")
  fail("installed quendix wrote to standard error:\n${errors}")
endif()

# quendixkl beside it counts the two RAID controllers with the same library.
execute_process(COMMAND "${dir}/quendixkl" show ctrlcount J WORKING_DIRECTORY "${dir}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(JSON count ERROR_VARIABLE json_error GET "${output}" Controllers 0 "Response Data" "Controller Count")
if(NOT result EQUAL 0 OR json_error OR NOT count EQUAL 2 OR NOT "${errors}" STREQUAL "")
  fail("installed quendixkl show ctrlcount failed (${result}):\n${output}\n${errors}")
endif()

# The flash utilities beside it: each lists the adapters of its generation
# with the installed library (the statically linked one with its own copy).
foreach(file wendrop3 wendrop3_static wendrop2 libzollib2.so libzollib2_gen2_flash.so)
  if(NOT EXISTS "${dir}/${file}")
    fail("not installed: ${dir}/${file}")
  endif()
endforeach()
foreach(tool wendrop3 wendrop3_static wendrop2)
  execute_process(COMMAND "${READELF}" -d "${dir}/${tool}" OUTPUT_VARIABLE dynamic)
  if(NOT dynamic MATCHES "\\[\\$ORIGIN\\]" OR dynamic MATCHES "${BUILD_DIR}")
    fail("${tool} does not search its own directory only:\n${dynamic}")
  endif()
  execute_process(COMMAND "${dir}/${tool}" -listall WORKING_DIRECTORY "${PREFIX}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT output MATCHES "Finished Processing Commands Successfully" OR NOT output MATCHES "\n0  ")
    fail("installed ${tool} -listall failed (${result}):\n${output}\n${errors}")
  endif()
endforeach()
# The IR configuration utilities likewise list the adapters of their generation.
foreach(file tessmar3 tessmar3_static tessmar2 tessmar2_static libzollib2_gen2_ir.so)
  if(NOT EXISTS "${dir}/${file}")
    fail("not installed: ${dir}/${file}")
  endif()
endforeach()
foreach(tool tessmar3 tessmar3_static tessmar2 tessmar2_static)
  execute_process(COMMAND "${READELF}" -d "${dir}/${tool}" OUTPUT_VARIABLE dynamic)
  if(NOT dynamic MATCHES "\\[\\$ORIGIN\\]" OR dynamic MATCHES "${BUILD_DIR}")
    fail("${tool} does not search its own directory only:\n${dynamic}")
  endif()
  execute_process(COMMAND "${dir}/${tool}" LIST WORKING_DIRECTORY "${PREFIX}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    fail("installed ${tool} LIST failed (${result}):\n${output}\n${errors}")
  endif()
endforeach()
# ombrix beside them answers a one-shot command.
execute_process(COMMAND "${dir}/ombrix" help WORKING_DIRECTORY "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output MATCHES "show" OR NOT "${errors}" STREQUAL "")
  fail("installed ombrix help failed (${result}):\n${output}\n${errors}")
endif()
file(REMOVE_RECURSE "${PREFIX}")

