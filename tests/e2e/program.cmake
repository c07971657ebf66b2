# The built program's own end-to-end tests (they need Qt and a display).
if(TARGET tavrel)
  add_executable(program_test program_test.cpp)
  target_link_libraries(program_test PRIVATE GTest::gtest GTest::gtest_main)
  target_compile_definitions(program_test PRIVATE TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course")
  add_dependencies(program_test demo-course)
  add_test(NAME e2e_program COMMAND program_test)
  set_tests_properties(e2e_program PROPERTIES LABELS e2e TIMEOUT 240 RUN_SERIAL TRUE)
endif()
