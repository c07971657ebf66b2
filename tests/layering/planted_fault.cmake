cmake_minimum_required(VERSION 3.22)
# The check must catch a planted fault: a scratch copy of the tree with one
# bad include must fail it, and the untouched copy must pass.
# cmake -DSOURCE_DIR=<tree> -DSCRATCH=<folder> -P planted_fault.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(COPY ${SOURCE_DIR}/src ${SOURCE_DIR}/tools DESTINATION ${SCRATCH})
set(check ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake)

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SCRATCH} -P ${check} RESULT_VARIABLE clean OUTPUT_QUIET ERROR_QUIET)
if(NOT clean EQUAL 0)
  message(FATAL_ERROR "the untouched copy fails the check")
endif()

# Each plant: a file and a line that its layer forbids.
set(plants
  "src/base/text.cpp|#include \"platform/form.h\""
  "src/pages/prepare_page.cpp|#include \"skin/skin_state.h\""
  "src/skin/configuration.cpp|#include \"shell/main_window.h\""
  "src/platform/form.cpp|#include \"pages/parse.h\""
  "src/platform/qt/text_qt.cpp|#include \"shell/main.h\""
  "tools/main.cpp|#include \"shell/navigation.h\""
  "src/shell/navigation.cpp|#include <QString>"
  # Spellings that reach the same headers another way.
  "src/pages/page_text.cpp|#include \"../shell/main_window.h\""
  "src/base/text.cpp|#include <shell/navigation.h>"
  "src/search/search_mod.cpp|#include <qstring.h>"
  "src/search/search_mod.cpp|#include <QtCore/QString>"
  # Within the core's order, but not linked by the layer's target.
  "src/skin/configuration.cpp|#include \"search/search_mod.h\""
  "src/shell/navigation.cpp|#include \"platform/posix/launcher_posix.h\""
  # The system reached past base and platform.
  "src/pages/page_text.cpp|#include <unistd.h>"
  "src/favourites/fav_store.cpp|#include <sys/stat.h>")
foreach(plant IN LISTS plants)
  string(REPLACE "|" ";" parts "${plant}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  file(READ ${SOURCE_DIR}/${file} original)
  file(WRITE ${SCRATCH}/${file} "${line}\n${original}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SCRATCH} -P ${check} RESULT_VARIABLE planted OUTPUT_QUIET ERROR_VARIABLE said)
  file(WRITE ${SCRATCH}/${file} "${original}")
  if(planted EQUAL 0)
    message(FATAL_ERROR "the check let through ${line} in ${file}")
  endif()
  if(NOT said MATCHES "${file}")
    message(FATAL_ERROR "the check did not name ${file}: ${said}")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
