# Runs the example host as its user would and checks what it answers: the
# whole road in a new folder, again over the database it committed there, a
# folder it cannot commit to, its usage, and a usage error.
#   cmake -DEXAMPLE=<example host> -DWORK=<scratch dir> -P road_check.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/a-file" "")

function(expect label code pattern)
  execute_process(COMMAND "${EXAMPLE}" ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result STREQUAL "${code}")
    message(FATAL_ERROR "${label}: exit ${result}, expected ${code}:\n${output}")
  endif()
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "${label}: the output does not match \"${pattern}\":\n${output}")
  endif()
  message(STATUS "${label}: ok")
endfunction()

expect("new database" 0 "database: new, to be committed to ${WORK}/db\n.*every step ran\nthe database stays in" "${WORK}/db")
expect("reloaded database" 0 "database: reloaded from ${WORK}/db\n.*every step ran" "${WORK}/db")
expect("temporary folder" 0 "removed at exit.*every step ran\n$")
expect("file as folder" 1 "example host FAILED: commit to ${WORK}/a-file: [^\n]*Not a directory" "${WORK}/a-file")
expect("usage" 0 "^usage: datamodel_example" --help)
expect("usage error" 2 "unknown option --bogus.*usage:" --bogus)
