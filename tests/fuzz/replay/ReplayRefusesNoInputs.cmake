# Runs a replay program on an empty directory, on a directory holding only an
# empty directory and on a path that does not exist: each run must fail with
# its message on standard error.
#   cmake -DREPLAY=<replay program> -DENTRY=<entry point> -DWORK=<scratch directory> -P ReplayRefusesNoInputs.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/empty" "${WORK}/nested/inner")
set(cases
  "${WORK}/empty|no input files in"
  "${WORK}/nested|no input files in"
  "${WORK}/missing|no such input file or directory:")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 path)
  list(GET parts 1 expected)
  execute_process(COMMAND "${REPLAY}" "${ENTRY}" "${path}" RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
  if(result EQUAL 0)
    message(FATAL_ERROR "replay of ${path} succeeded")
  endif()
  if(NOT result MATCHES "^[0-9]+$")
    message(FATAL_ERROR "replay of ${path} did not exit normally: ${result}")
  endif()
  string(FIND "${error}" "${expected} ${path}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "replay of ${path} printed \"${error}\", not \"${expected} ${path}\"")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
