# Runs the trainer on the instrumented engine module in each lane form the processor has (so that
# no form's code counts as cold), then copies the counts it leaves beside the objects of this
# build's engine, which lie at the same paths below their build folder. A build step:
#   cmake -DTRAINER= -DMODULE= -DCOUNTS=<training objects> -DOBJECTS=<engine objects> -DSTAMP= -P
file(GLOB_RECURSE old_counts "${COUNTS}/*.gcda")
if(old_counts)
  file(REMOVE ${old_counts})
endif()

foreach(lanes "" "8" "4")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HARVEN_FLOAT_LANES=${lanes} ${TRAINER} ${MODULE}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the engine's training run failed (${result}):\n${errors}")
  endif()
endforeach()

file(GLOB_RECURSE counts RELATIVE "${COUNTS}" "${COUNTS}/*.gcda")
if(NOT counts)
  message(FATAL_ERROR "the engine's training run left no counts in ${COUNTS}")
endif()
foreach(count ${counts})
  file(COPY_FILE "${COUNTS}/${count}" "${OBJECTS}/${count}" ONLY_IF_DIFFERENT)
endforeach()
file(TOUCH "${STAMP}")
