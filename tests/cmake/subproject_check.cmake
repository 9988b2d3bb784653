# Configures a project that builds this one as a subdirectory and checks that
# the module's sources still map their own source root away from __FILE__, so
# that the pointer layer's error text names "datamodel/include/...".
#   cmake -DROOT=<this project> -DWORK=<scratch dir> -P subproject_check.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/host")
file(WRITE "${WORK}/host/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(host LANGUAGES CXX)
set(DATAMODEL_BUILD_TESTS OFF CACHE BOOL \"\" FORCE)
add_subdirectory(\"${ROOT}\" kesta EXCLUDE_FROM_ALL)
")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${WORK}/host" -B "${WORK}/build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the host project does not configure:\n${errors}")
endif()
file(READ "${WORK}/build/compile_commands.json" commands)
string(FIND "${commands}" "datamodel/src/core/Context.cpp" source)
if(source EQUAL -1)
  message(FATAL_ERROR "the module's sources are not in the host's build")
endif()
string(FIND "${commands}" "-fmacro-prefix-map=${ROOT}/=" mapped)
if(mapped EQUAL -1)
  message(FATAL_ERROR "the module's sources do not map ${ROOT}/ away from __FILE__")
endif()
message(STATUS "the module maps ${ROOT}/ away when built as a subdirectory")
