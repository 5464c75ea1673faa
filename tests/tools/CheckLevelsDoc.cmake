# Writes docs/levels.md with tools/scenegen/levels_doc.py into WORK and fails unless it is the
# committed page byte for byte: its tables are made from the committed level files and measures.
execute_process(COMMAND ${PYTHON} ${SOURCE}/tools/scenegen/levels_doc.py --out ${WORK}/levels.md
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "levels_doc failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/levels.md ${SOURCE}/docs/levels.md
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "docs/levels.md is not what tools/scenegen/levels_doc.py writes: run python3 tools/scenegen/levels_doc.py and commit the result")
endif()
