# cmake -DSOURCE=game/data -DTARGET=build/bin -P InstallSideFiles.cmake: copies the
# folders of side files (language/, scripts/) from SOURCE into TARGET. Files that did not
# change keep their time; a folder that does not exist is skipped.
foreach(folder language scripts)
  if(IS_DIRECTORY ${SOURCE}/${folder})
    file(COPY ${SOURCE}/${folder} DESTINATION ${TARGET})
  endif()
endforeach()
