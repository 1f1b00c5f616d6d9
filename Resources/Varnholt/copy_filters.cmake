# Copies the filter program under each filter name (keeping its mode). Run at
# build time with SOURCE, NAMES and FOLDER set, and OBJCOPY when there is
# one: the bundle's copies then leave the debug information behind (the
# program in the build tree keeps it), so the 23 copies the installation
# refreshes at every start stay small.
foreach(name ${NAMES})
  if(OBJCOPY)
    execute_process(COMMAND "${OBJCOPY}" --strip-debug "${SOURCE}" "${FOLDER}/${name}" RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "objcopy could not copy ${SOURCE} to ${FOLDER}/${name}")
    endif()
  else()
    file(COPY_FILE "${SOURCE}" "${FOLDER}/${name}")
  endif()
endforeach()
