# The built program's own end-to-end tests (they need Qt and a display).
if(NOT TARGET tavrel)
  return()
endif()

add_library(tavrel_desktop STATIC desktop.cpp)
target_link_libraries(tavrel_desktop PUBLIC tavrel_test_display tavrel_course_layout)
find_package(X11 REQUIRED)

# tavrel_e2e_test(BINARY SOURCES ... [LIBS ...] [DEFINITIONS ...] [DEPENDS ...]
#                 [TIMEOUT seconds] [WINDOW_MANAGERS none openbox] [LAUNCHER ...]
#                 [DISCOVER])
# A test binary of the built program, linked with the desktop helpers and
# told where the demo course is built. It runs as e2e_NAME (NAME: BINARY
# less "_test") once for each window manager named ("_openbox" added under
# openbox), or case by case with DISCOVER. Each run has an X server of its
# own, so that they all run side by side.
function(tavrel_e2e_test binary)
  cmake_parse_arguments(T "DISCOVER" "TIMEOUT" "SOURCES;LIBS;DEFINITIONS;DEPENDS;WINDOW_MANAGERS;LAUNCHER" ${ARGN})
  add_executable(${binary} ${T_SOURCES})
  target_link_libraries(${binary} PRIVATE tavrel_desktop ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${binary} PRIVATE TAVREL_DEMO_COURSE="${CMAKE_BINARY_DIR}/demo-course" ${T_DEFINITIONS})
  add_dependencies(${binary} demo-course ${T_DEPENDS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(T_DISCOVER)
    gtest_discover_tests(${binary} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS e2e TIMEOUT ${T_TIMEOUT} PROCESSORS 2)
    return()
  endif()
  if(NOT T_WINDOW_MANAGERS)
    set(T_WINDOW_MANAGERS none)
  endif()
  string(REGEX REPLACE "_test$" "" name ${binary})
  foreach(wm IN LISTS T_WINDOW_MANAGERS)
    set(test e2e_${name})
    if(NOT wm STREQUAL "none")
      set(test ${test}_${wm})
    endif()
    add_test(NAME ${test} COMMAND ${T_LAUNCHER} $<TARGET_FILE:${binary}>)
    set_tests_properties(${test} PROPERTIES LABELS e2e TIMEOUT ${T_TIMEOUT} PROCESSORS 2
                                            ENVIRONMENT "TAVREL_TEST_WM=${wm}")
  endforeach()
endfunction()

set(demo_source TAVREL_DEMO_SOURCE="${PROJECT_SOURCE_DIR}/examples/demo-course")
set(screenshots TAVREL_SCREENSHOTS="${CMAKE_BINARY_DIR}/screenshots")
set(tool TAVREL_TOOL="$<TARGET_FILE:tavrel-tool>")

tavrel_e2e_test(program_test SOURCES program_test.cpp TIMEOUT 240)
tavrel_e2e_test(course_limits_test SOURCES course_limits_test.cpp TIMEOUT 240)
tavrel_e2e_test(command_line_test SOURCES command_line_test.cpp DISCOVER DEPENDS tavrel
  DEFINITIONS TAVREL_PROGRAM="$<TARGET_FILE:tavrel>" TAVREL_VERSION="${PROJECT_VERSION}")
tavrel_e2e_test(favourites_settings_test SOURCES favourites_settings_test.cpp DEFINITIONS ${demo_source})
tavrel_e2e_test(program_kill_test SOURCES program_kill_test.cpp)
tavrel_e2e_test(media_test SOURCES media_test.cpp panel_watch.cpp LIBS tavrel_test_pulse X11::X11
  DEFINITIONS ${screenshots} TIMEOUT 600)
tavrel_e2e_test(search_program_test SOURCES search_program_test.cpp)
tavrel_e2e_test(skin_memory_test SOURCES skin_memory_test.cpp LIBS tavrel_tool_runner DEPENDS tavrel-tool)
# The skin preview against the program's window.
tavrel_e2e_test(skin_preview_test SOURCES skin_preview_test.cpp LIBS tavrel_tool_runner DEPENDS tavrel-tool
  DEFINITIONS ${screenshots} DISCOVER TIMEOUT 240)
# Read over AT-SPI: the test runs on a session bus of its own.
tavrel_e2e_test(accessibility_test SOURCES accessibility_test.cpp LAUNCHER dbus-run-session --
  DEFINITIONS TAVREL_ATSPI_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/atspi_tree.py")
tavrel_e2e_test(starter_course_test SOURCES starter_course_test.cpp LIBS tavrel_tool_runner tavrel_base
  DEPENDS tavrel tavrel-tool DEFINITIONS TAVREL_PROGRAM="$<TARGET_FILE:tavrel>")

# The window tests run twice: on the bare X server and under openbox.
set(both WINDOW_MANAGERS none openbox TIMEOUT 400)
tavrel_e2e_test(window_test SOURCES window_test.cpp DEPENDS tavrel-tool
  DEFINITIONS ${demo_source} ${tool} ${screenshots} ${both})
tavrel_e2e_test(startup_window_test SOURCES startup_window_test.cpp DEPENDS tavrel-tool
  DEFINITIONS ${demo_source} ${tool} ${screenshots} ${both})
tavrel_e2e_test(reading_test SOURCES reading_test.cpp LIBS X11::X11 ${both})
tavrel_e2e_test(desktop_start_test SOURCES desktop_start_test.cpp DEPENDS tavrel
  DEFINITIONS TAVREL_CMAKE="${CMAKE_COMMAND}" TAVREL_BUILD_DIR="${CMAKE_BINARY_DIR}" ${both})
tavrel_e2e_test(reading_place_test SOURCES reading_place_test.cpp LIBS tavrel_test_pulse ${both})
tavrel_e2e_test(author_reload_test SOURCES author_reload_test.cpp LIBS tavrel_tool_runner DEPENDS tavrel-tool DEFINITIONS ${demo_source} ${tool}
  ${both})
