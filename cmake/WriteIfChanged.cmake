# qf_write_if_changed(<file> <text>): writes the text only when the file does not already
# hold it, so that what depends on the file is not rebuilt for nothing.
function(qf_write_if_changed file text)
  set(old "")
  if(EXISTS ${file})
    file(READ ${file} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${file} "${text}")
  endif()
endfunction()
