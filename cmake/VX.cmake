# vx_add_test(<name> SOURCES <files...> LIBS <targets...> [NO_MAIN] [TIMEOUT <s>] [LABELS <l...>])
# One test program, run by ctest as one test (natively directly, cross-built
# under Wine through the emulator).
function(vx_add_test name)
  cmake_parse_arguments(T "NO_MAIN" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_NO_MAIN)
    target_link_libraries(${name} PRIVATE ${T_LIBS} vx_gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} vx_gtest_main)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# The fixture folder of the source tree, for tests that read real files.
set(VX_FIXTURES_DIR ${CMAKE_SOURCE_DIR}/tests/fixtures)
