cmake_minimum_required(VERSION 3.22)
# Fails when a file under src/ or tools/ includes something its layer may
# not: cmake -DSOURCE_DIR=<tree> -P check_includes.cmake
#
#   base          nothing of ours
#   platform      base                 (posix/, alsa/ and the interfaces)
#   platform/qt   base, platform
#   pages < favourites < search < skin < settings
#                 base, platform and the subsystems before them
#   shell         anything but platform/qt and app
#   app           anything
#   tools         anything but shell, platform/qt and app
# No file outside src/platform/qt and src/app includes a Qt header.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()

set(subsystems pages favourites search skin settings)
set(allowed_base "")
set(allowed_platform base)
set(allowed_platform/qt base platform)
set(below base platform)
foreach(s IN LISTS subsystems)
  set(allowed_${s} ${below})
  list(APPEND below ${s})
endforeach()
set(allowed_shell base platform ${subsystems})
set(allowed_app base platform platform/qt ${subsystems} shell app)
set(allowed_tools base platform ${subsystems})

# The layer of an included path ("platform/qt/x.h" is platform/qt).
function(layer_of path out)
  if(path MATCHES "^platform/qt/")
    set(${out} platform/qt PARENT_SCOPE)
  elseif(path MATCHES "^([a-z_]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
set(ours base platform platform/qt ${subsystems} shell app)
set(faults 0)
foreach(file IN LISTS files)
  if(file MATCHES "^tools/")
    set(layer tools)
  else()
    string(REGEX REPLACE "^src/" "" inner "${file}")
    layer_of("${inner}" layer)
  endif()
  if(NOT DEFINED allowed_${layer})
    message(SEND_ERROR "${file}: in no layer of the table")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*)[/>]")
      if(NOT layer STREQUAL "platform/qt" AND NOT layer STREQUAL "app")
        message(SEND_ERROR "${file}: includes the Qt header <${CMAKE_MATCH_1}>")
        math(EXPR faults "${faults} + 1")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(target "${CMAKE_MATCH_1}")
      layer_of("${target}" to)
      if(to STREQUAL "" OR NOT to IN_LIST ours OR to STREQUAL layer)
        continue()
      endif()
      if(NOT to IN_LIST allowed_${layer})
        message(SEND_ERROR "${file}: ${layer} may not include \"${target}\"")
        math(EXPR faults "${faults} + 1")
      endif()
    endif()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layer order")
endif()
list(LENGTH files count)
message(STATUS "${count} files follow the layer order")
