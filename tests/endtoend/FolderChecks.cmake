# Checks shared by the end-to-end runs that look at what a run leaves in its save and cache
# folders. Included by their scripts (cmake -P).

# Whether a path is a regular file of its own (not a link, a pipe or a folder): only such a
# file is read here, as reading a pipe would wait for ever.
function(regular_file path result)
  execute_process(COMMAND test -f "${path}" -a ! -L "${path}" RESULT_VARIABLE code)
  if(code EQUAL 0)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The drawing measure's text: the milliseconds a frame took, with three decimals, and the
# drawing threads.
set(MEASURE_TEXT "^[0-9]+\\.[0-9][0-9][0-9] -?[0-9]+\n$")

# Reports an error (and sets `failed` in the caller) unless the regular file at `path` reads
# as `pattern`; `what` names the file in the message.
function(expect_file_reads path pattern what)
  regular_file("${path}" isFile)
  if(NOT isFile)
    message(SEND_ERROR "${what} is no file of its own at ${path}")
    set(failed TRUE PARENT_SCOPE)
    return()
  endif()
  file(READ "${path}" text)
  if(NOT text MATCHES "${pattern}")
    message(SEND_ERROR "${what} reads \"${text}\"")
    set(failed TRUE PARENT_SCOPE)
  endif()
endfunction()
