# Installs the build into a scratch prefix, then configures, builds and runs
# an outside project (tests/cmake/consumer) against the installed package.
#   cmake -DBUILD=<build dir> -DWORK=<scratch dir> -DCONSUMER=<consumer source>
#         -DCXX=<compiler> [-DFLAGS=<compile and link flags>] -P install_check.cmake
file(REMOVE_RECURSE "${WORK}")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed:\n${output}")
  endif()
  message(STATUS "${what}: ok")
  set(last_output "${output}" PARENT_SCOPE)
endfunction()

run("install" "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/prefix")
foreach(installed lib/cmake/kesta_datamodel/kesta_datamodelConfig.cmake include/kesta/datamodel/ItemID.h
                  include/fyn/base/fynptrbase include/ruv/platform.h)
  if(NOT EXISTS "${WORK}/prefix/${installed}")
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
run("configure the consumer" "${CMAKE_COMMAND}" -S "${CONSUMER}" -B "${WORK}/build"
    "-DCMAKE_PREFIX_PATH=${WORK}/prefix" "-DCMAKE_CXX_COMPILER=${CXX}"
    "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run("build the consumer" "${CMAKE_COMMAND}" --build "${WORK}/build")
run("run the consumer" "${WORK}/build/consumer")
message(STATUS "${last_output}")
