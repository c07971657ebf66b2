cmake_minimum_required(VERSION 3.22)
# Test names must be the same at every build, so that a failure can be
# looked up and run again by name: a case printed as raw bytes carries
# pointers in its name. cmake -DBUILD_DIR=<build> -P stable_test_names.cmake
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${BUILD_DIR} -N
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ctest -N failed: ${listing}")
endif()
string(REGEX MATCHALL "[^\n]*-byte object[^\n]*" unstable "${listing}")
if(unstable)
  list(JOIN unstable "\n" lines)
  message(FATAL_ERROR "test cases named by their bytes (give the case a PrintTo):\n${lines}")
endif()
