# Writes the release bundle: OUT/NAME/ with the files that a user gets, and
# OUT/NAME.zip holding that folder. OUT is emptied first.
#   cmake -DFILES=<bundle-files.cmake> -DOUT=<folder> -P MakeBundle.cmake
# FILES sets NAME, STRIP and the lists TOP (the folder's own files),
# TESTIDE (the test IDE and its host libraries, into testide/) and RUNTIMES
# (the toolchain's run-time DLLs the test IDE needs, stripped on the way in).
cmake_minimum_required(VERSION 3.25)
include(${FILES})

set(dir ${OUT}/${NAME})
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${dir}/testide)
file(COPY ${TOP} DESTINATION ${dir})
file(COPY ${TESTIDE} DESTINATION ${dir}/testide)
foreach(dll ${RUNTIMES})
  get_filename_component(name ${dll} NAME)
  execute_process(COMMAND ${STRIP} --strip-unneeded -o ${dir}/testide/${name} ${dll}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${STRIP} ${dll} failed")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${NAME}.zip --format=zip ${NAME}
                WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "making ${NAME}.zip failed")
endif()
message(STATUS "Wrote ${dir} and ${OUT}/${NAME}.zip")
