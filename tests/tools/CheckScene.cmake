# Writes the game scene with tools/scenegen into WORK and fails unless it is the committed
# content/scenes/game.json byte for byte.
execute_process(COMMAND ${PYTHON} ${SOURCE}/tools/scenegen/scenegen.py --out ${WORK}/game.json
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scenegen failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/game.json ${SOURCE}/content/scenes/game.json
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "content/scenes/game.json is not what tools/scenegen writes: run python3 tools/scenegen/scenegen.py and commit the result")
endif()
