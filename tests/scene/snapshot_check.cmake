# Runs zenlith-snapshot twice with the same options and once with a bad one:
# the same options must give the same PNG, a bad option exit code 2.
# cmake -DSNAPSHOT=path -DWORK=dir -P snapshot_check.cmake
file(MAKE_DIRECTORY ${WORK})
set(options --size 200x150 --background 6 --stars 400 --big-stars 8 --frame 60 --seed 99)
foreach(run a b)
  execute_process(COMMAND ${SNAPSHOT} ${options} -o ${WORK}/snapshot-${run}.png
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "zenlith-snapshot failed: ${status}")
  endif()
endforeach()
file(READ ${WORK}/snapshot-a.png signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "not a PNG file: ${signature}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/snapshot-a.png
                        ${WORK}/snapshot-b.png RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the same options gave different pictures")
endif()
execute_process(COMMAND ${SNAPSHOT} --background 9 -o ${WORK}/never.png
                RESULT_VARIABLE status ERROR_VARIABLE message)
if(NOT status EQUAL 2 OR EXISTS ${WORK}/never.png)
  message(FATAL_ERROR "a bad option gave ${status}")
endif()
