# The built program's own end-to-end tests (they need Qt and a display).
if(TARGET tavrel)
  add_library(tavrel_desktop STATIC desktop.cpp)
  target_link_libraries(tavrel_desktop PUBLIC tavrel_test_display)
  add_executable(program_test program_test.cpp)
  target_link_libraries(program_test PRIVATE tavrel_desktop GTest::gtest GTest::gtest_main)
  target_compile_definitions(program_test PRIVATE TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course")
  add_dependencies(program_test demo-course)
  add_test(NAME e2e_program COMMAND program_test)
  set_tests_properties(e2e_program PROPERTIES LABELS e2e TIMEOUT 240 PROCESSORS 2)
endif()

if(TARGET tavrel)
  add_executable(course_limits_test course_limits_test.cpp)
  target_link_libraries(course_limits_test PRIVATE tavrel_desktop GTest::gtest GTest::gtest_main)
  target_compile_definitions(course_limits_test PRIVATE TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course")
  add_dependencies(course_limits_test demo-course)
  add_test(NAME e2e_course_limits COMMAND course_limits_test)
  set_tests_properties(e2e_course_limits PROPERTIES LABELS e2e TIMEOUT 240 PROCESSORS 2)
endif()

if(TARGET tavrel)
  add_executable(command_line_test command_line_test.cpp)
  target_link_libraries(command_line_test PRIVATE tavrel_desktop GTest::gtest GTest::gtest_main)
  target_compile_definitions(command_line_test PRIVATE
    TAVREL_PROGRAM="$<TARGET_FILE:tavrel>"
    TAVREL_VERSION="${PROJECT_VERSION}"
    TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course")
  add_dependencies(command_line_test demo-course tavrel)
  gtest_discover_tests(command_line_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS e2e PROCESSORS 2)
endif()

if(TARGET tavrel)
  add_executable(window_test window_test.cpp)
  target_link_libraries(window_test PRIVATE tavrel_desktop GTest::gtest GTest::gtest_main)
  target_compile_definitions(window_test PRIVATE
    TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course"
    TAVREL_DEMO_SOURCE="${PROJECT_SOURCE_DIR}/examples/demo-course"
    TAVREL_TOOL="$<TARGET_FILE:tavrel-tool>"
    TAVREL_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
  add_dependencies(window_test demo-course tavrel-tool)
endif()

if(TARGET tavrel)
  add_executable(favourites_settings_test favourites_settings_test.cpp)
  target_link_libraries(favourites_settings_test PRIVATE tavrel_desktop GTest::gtest GTest::gtest_main)
  target_compile_definitions(favourites_settings_test PRIVATE
    TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course"
    TAVREL_DEMO_SOURCE="${PROJECT_SOURCE_DIR}/examples/demo-course")
  add_dependencies(favourites_settings_test demo-course)
  add_test(NAME e2e_favourites_settings COMMAND favourites_settings_test)
  set_tests_properties(e2e_favourites_settings PROPERTIES LABELS e2e TIMEOUT 300 PROCESSORS 2)
endif()

if(TARGET tavrel)
  add_executable(program_kill_test program_kill_test.cpp)
  target_link_libraries(program_kill_test PRIVATE tavrel_desktop GTest::gtest GTest::gtest_main)
  target_compile_definitions(program_kill_test PRIVATE TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course")
  add_dependencies(program_kill_test demo-course)
  add_test(NAME e2e_program_kill COMMAND program_kill_test)
  set_tests_properties(e2e_program_kill PROPERTIES LABELS e2e TIMEOUT 300 PROCESSORS 2)
endif()

if(TARGET tavrel)
  add_executable(media_test media_test.cpp panel_watch.cpp)
  find_package(X11 REQUIRED)
  target_link_libraries(media_test PRIVATE tavrel_desktop tavrel_test_pulse X11::X11 GTest::gtest GTest::gtest_main)
  target_compile_definitions(media_test PRIVATE
    TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course"
    TAVREL_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
  add_dependencies(media_test demo-course)
  add_test(NAME e2e_media COMMAND media_test)
  set_tests_properties(e2e_media PROPERTIES LABELS e2e TIMEOUT 600 PROCESSORS 2)
endif()

if(TARGET tavrel)
  add_executable(startup_window_test startup_window_test.cpp)
  target_link_libraries(startup_window_test PRIVATE tavrel_desktop GTest::gtest GTest::gtest_main)
  target_compile_definitions(startup_window_test PRIVATE
    TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course"
    TAVREL_DEMO_SOURCE="${PROJECT_SOURCE_DIR}/examples/demo-course"
    TAVREL_TOOL="$<TARGET_FILE:tavrel-tool>"
    TAVREL_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
  add_dependencies(startup_window_test demo-course tavrel-tool)
endif()

if(TARGET tavrel)
  add_executable(reading_test reading_test.cpp)
  find_package(X11 REQUIRED)
  target_link_libraries(reading_test PRIVATE tavrel_desktop X11::X11 GTest::gtest GTest::gtest_main)
  target_compile_definitions(reading_test PRIVATE TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course")
  add_dependencies(reading_test demo-course)
endif()

if(TARGET tavrel)
  add_executable(desktop_start_test desktop_start_test.cpp)
  target_link_libraries(desktop_start_test PRIVATE tavrel_desktop GTest::gtest GTest::gtest_main)
  target_compile_definitions(desktop_start_test PRIVATE
    TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course"
    TAVREL_CMAKE="${CMAKE_COMMAND}"
    TAVREL_BUILD_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(desktop_start_test demo-course tavrel)
endif()

# The window tests run twice: on the bare X server and under openbox.
foreach(wm none openbox)
  foreach(binary window_test startup_window_test reading_test desktop_start_test)
    if(TARGET ${binary})
      string(REPLACE "_test" "" name ${binary})
      set(test e2e_${name})
      if(NOT wm STREQUAL "none")
        set(test ${test}_${wm})
      endif()
      add_test(NAME ${test} COMMAND ${binary})
      set_tests_properties(${test} PROPERTIES LABELS e2e TIMEOUT 400 PROCESSORS 2
                                              ENVIRONMENT "TAVREL_TEST_WM=${wm}")
    endif()
  endforeach()
endforeach()

if(TARGET tavrel)
  add_executable(search_program_test search_program_test.cpp)
  target_link_libraries(search_program_test PRIVATE tavrel_desktop GTest::gtest GTest::gtest_main)
  target_compile_definitions(search_program_test PRIVATE TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course")
  add_dependencies(search_program_test demo-course)
  add_test(NAME e2e_search_program COMMAND search_program_test)
  set_tests_properties(e2e_search_program PROPERTIES LABELS e2e TIMEOUT 300 PROCESSORS 2)
endif()

if(TARGET tavrel)
  add_executable(skin_memory_test skin_memory_test.cpp)
  target_link_libraries(skin_memory_test PRIVATE tavrel_desktop tavrel_tool_runner GTest::gtest GTest::gtest_main)
  target_compile_definitions(skin_memory_test PRIVATE TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course")
  add_dependencies(skin_memory_test demo-course tavrel-tool)
  add_test(NAME e2e_skin_memory COMMAND skin_memory_test)
  set_tests_properties(e2e_skin_memory PROPERTIES LABELS e2e TIMEOUT 300 PROCESSORS 2)
endif()

# The skin preview against the program's window.
if(TARGET tavrel)
  add_executable(skin_preview_test skin_preview_test.cpp)
  target_link_libraries(skin_preview_test PRIVATE tavrel_desktop tavrel_tool_runner GTest::gtest GTest::gtest_main)
  target_compile_definitions(skin_preview_test PRIVATE
    TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course"
    TAVREL_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
  add_dependencies(skin_preview_test demo-course tavrel-tool)
  gtest_discover_tests(skin_preview_test DISCOVERY_TIMEOUT 60 PROPERTIES LABELS e2e TIMEOUT 240 PROCESSORS 2)
endif()

# Read over AT-SPI: the test runs on a session bus of its own.
if(TARGET tavrel)
  add_executable(accessibility_test accessibility_test.cpp)
  target_link_libraries(accessibility_test PRIVATE tavrel_desktop GTest::gtest GTest::gtest_main)
  target_compile_definitions(accessibility_test PRIVATE
    TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course"
    TAVREL_ATSPI_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/atspi_tree.py")
  add_dependencies(accessibility_test demo-course)
  add_test(NAME e2e_accessibility COMMAND dbus-run-session -- $<TARGET_FILE:accessibility_test>)
  set_tests_properties(e2e_accessibility PROPERTIES LABELS e2e TIMEOUT 300 PROCESSORS 2)
endif()

if(TARGET tavrel)
  add_executable(reading_place_test reading_place_test.cpp)
  target_link_libraries(reading_place_test PRIVATE tavrel_desktop tavrel_test_pulse GTest::gtest GTest::gtest_main)
  target_compile_definitions(reading_place_test PRIVATE TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course")
  add_dependencies(reading_place_test demo-course)
  # On the bare X server and under openbox, as the window tests.
  add_test(NAME e2e_reading_place COMMAND reading_place_test)
  add_test(NAME e2e_reading_place_openbox COMMAND reading_place_test)
  set_tests_properties(e2e_reading_place PROPERTIES LABELS e2e TIMEOUT 400 PROCESSORS 2
                                                    ENVIRONMENT "TAVREL_TEST_WM=none")
  set_tests_properties(e2e_reading_place_openbox PROPERTIES LABELS e2e TIMEOUT 400 PROCESSORS 2
                                                            ENVIRONMENT "TAVREL_TEST_WM=openbox")
endif()

if(TARGET tavrel)
  add_executable(starter_course_test starter_course_test.cpp)
  target_link_libraries(starter_course_test PRIVATE tavrel_desktop tavrel_tool_runner tavrel_base
                                                    GTest::gtest GTest::gtest_main)
  target_compile_definitions(starter_course_test PRIVATE TAVREL_PROGRAM="$<TARGET_FILE:tavrel>")
  add_dependencies(starter_course_test tavrel tavrel-tool)
  add_test(NAME e2e_starter_course COMMAND starter_course_test)
  set_tests_properties(e2e_starter_course PROPERTIES LABELS e2e TIMEOUT 300 PROCESSORS 2)
endif()
