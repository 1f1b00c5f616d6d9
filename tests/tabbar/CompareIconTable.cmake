# Regenerates the icon-name table from the font and fails when it differs
# from the checked-in one.
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${FONT} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_icon_table.py failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${TABLE} ${OUT} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "${TABLE} is not the table of ${FONT}; regenerate it with make_icon_table.py")
endif()
