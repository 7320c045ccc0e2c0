# A program that a user copies on its own imports system DLLs only: every DLL
# that objdump lists among its imports must be one of ALLOWED.
#   cmake -DPROGRAM=<file> -DOBJDUMP=<objdump> -DALLOWED=<a.dll;b.dll> -P CheckImports.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${dump}")
string(TOLOWER "${ALLOWED}" allowed)
set(imports "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
  string(TOLOWER "${dll}" dll)
  list(APPEND imports ${dll})
  if(NOT dll IN_LIST allowed)
    message(FATAL_ERROR "${PROGRAM} imports ${dll}, which is not a system DLL")
  endif()
endforeach()
if(NOT imports)
  message(FATAL_ERROR "${PROGRAM}: no imports found in objdump's output")
endif()
message(STATUS "${PROGRAM} imports ${imports}")
