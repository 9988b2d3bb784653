# Runs the example host as its user would and checks what it answers: the
# whole road in a new folder, again over the database it committed there,
# over that database in the older two-file form, whole and each half alone, a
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

# Names and hashes of the files in dir, to tell whether a run changed them.
function(folder_state dir out)
  file(GLOB names LIST_DIRECTORIES true RELATIVE "${dir}" "${dir}/*")
  list(SORT names)
  set(state "")
  foreach(name IN LISTS names)
    set(hash "folder")
    if(NOT IS_DIRECTORY "${dir}/${name}")
      file(SHA256 "${dir}/${name}" hash)
    endif()
    list(APPEND state "${name}=${hash}")
  endforeach()
  set(${out} "${state}" PARENT_SCOPE)
endfunction()

expect("new database" 0 "database: new, to be committed to ${WORK}/db\n.*every step ran\nthe database stays in" "${WORK}/db")
expect("reloaded database" 0 "database: reloaded from ${WORK}/db\n.*every step ran" "${WORK}/db")

# The committed database split into the older form's types.fyn4 and assets.fyn4.
file(READ "${WORK}/db/snapshot.fyn4" snapshot)
set(types_end "</fyn4-types>\n")
string(FIND "${snapshot}" "${types_end}" cut)
string(LENGTH "${types_end}" length)
math(EXPR cut "${cut} + ${length}")
string(SUBSTRING "${snapshot}" 0 ${cut} older_types)
string(SUBSTRING "${snapshot}" ${cut} -1 older_assets)
file(WRITE "${WORK}/older/types.fyn4" "${older_types}")
file(WRITE "${WORK}/older/assets.fyn4" "${older_assets}")
expect("older form reloaded" 0 "database: reloaded from ${WORK}/older\n.*every step ran" "${WORK}/older")
# The pair it loaded is replaced by the snapshot it committed.
folder_state("${WORK}/older" after)
if(NOT after MATCHES "^snapshot\\.fyn4=[0-9a-f]+$")
  message(FATAL_ERROR "older form: ${WORK}/older holds ${after} after the commit")
endif()

# Half of the older form is refused with the missing file's name and left as it was.
foreach(half types assets)
  set(dir "${WORK}/half-${half}")
  set(missing types)
  if(half STREQUAL "types")
    set(missing assets)
  endif()
  file(WRITE "${dir}/${half}.fyn4" "${older_${half}}")
  folder_state("${dir}" before)
  expect("${half}.fyn4 alone" 1
         "example host FAILED: the database in ${dir} does not load [^\n]*: fyn4: cannot load ${dir}/${missing}\\.fyn4: missing"
         "${dir}")
  folder_state("${dir}" after)
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "${half}.fyn4 alone: ${dir} held ${before}, now ${after}")
  endif()
endforeach()

expect("temporary folder" 0 "removed at exit.*every step ran\n$")
expect("file as folder" 1 "example host FAILED: commit to ${WORK}/a-file: [^\n]*Not a directory" "${WORK}/a-file")
expect("usage" 0 "^usage: datamodel_example" --help)
expect("usage error" 2 "unknown option --bogus.*usage:" --bogus)
