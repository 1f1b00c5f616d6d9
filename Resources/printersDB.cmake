# The model database of the bundle, built from its checked-in SQL script with
# the sqlite3 tool. The file is made beside its final place and moved in, so
# an interrupted or failed build never leaves a half-filled database behind.
find_program(SQLITE3_EXECUTABLE sqlite3 REQUIRED)

set(_printersdb_script ${CMAKE_CURRENT_LIST_DIR}/printersDB.sql)
set(_printersdb ${CARDOVEL_RESOURCES_DIR}/printersDB)
add_custom_command(OUTPUT ${_printersdb}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${_printersdb}.new
  COMMAND ${SQLITE3_EXECUTABLE} -bail ${_printersdb}.new ".read ${_printersdb_script}"
  COMMAND ${CMAKE_COMMAND} -E rename ${_printersdb}.new ${_printersdb}
  DEPENDS ${_printersdb_script}
  COMMENT "Building the model database printersDB"
  VERBATIM)
add_custom_target(printers_db ALL DEPENDS ${_printersdb})
add_dependencies(bundle_resources printers_db)
