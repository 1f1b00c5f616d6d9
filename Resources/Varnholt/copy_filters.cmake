# Copies the filter program under each filter name (keeping its
# mode). Run at build time with SOURCE, NAMES and FOLDER set.
foreach(name ${NAMES})
  file(COPY_FILE "${SOURCE}" "${FOLDER}/${name}")
endforeach()
