# The bot plays the whole loop twice with the same seed, each time on a
# fresh data folder: the two summaries must be the same, advertisements and
# all, so a scripted run can be replayed exactly.
#   cmake -DOCTAROLL=<exe> -DDIR=<folder> -P SameSeedSameRun.cmake

set(summaries "")
foreach(round 1 2)
  file(REMOVE_RECURSE ${DIR}/${round})
  execute_process(COMMAND ${OCTAROLL} --headless --autoplay --autoplay-miss-every 16 --frames 12000 --seed 11
                          --summary --quiet --data-dir ${DIR}/${round}
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "round ${round}: the game exited with ${rc}")
  endif()
  list(APPEND summaries "${out}")
endforeach()
list(GET summaries 0 first)
list(GET summaries 1 second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the same seed gave two runs:\n${first}\n${second}")
endif()
message(STATUS "the same run twice: ${first}")
