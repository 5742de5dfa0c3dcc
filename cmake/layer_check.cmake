# Checks one layer's sources against the layering: every quoted include that
# names a file of another layer must name a layer, or one header, that this
# layer may use. Run at build time before the layer's library compiles:
#
#   cmake -DMAP=layers.cmake -DLAYER=NAME [-DSTAMP=FILE] -P layer_check.cmake
#
# MAP sets COMMANDO_LAYERS (every layer's name), and for each layer
# COMMANDO_LAYER_DIRS_<name> (its folders, relative to the include root),
# COMMANDO_LAYER_USES_<name> (the layers, or single headers such as
# menu/level_select.h, it may include) and COMMANDO_LAYER_FILES_<name> (its
# files). Every forbidden include is reported as FILE:LINE with the layer it
# reaches into, and the check fails; on success it touches STAMP.
cmake_minimum_required(VERSION 3.25)

if(NOT MAP OR NOT LAYER)
  message(FATAL_ERROR "layer_check: MAP and LAYER are required")
endif()
include(${MAP})
if(NOT LAYER IN_LIST COMMANDO_LAYERS)
  message(FATAL_ERROR "layer_check: no layer named ${LAYER} in ${MAP}")
endif()

# The layer an include path belongs to: the one whose folder is its longest prefix.
function(layer_of path out)
  set(best "")
  set(best_length 0)
  foreach(layer IN LISTS COMMANDO_LAYERS)
    foreach(dir IN LISTS COMMANDO_LAYER_DIRS_${layer})
      string(LENGTH "${dir}/" length)
      string(SUBSTRING "${path}" 0 ${length} head)
      if(head STREQUAL "${dir}/" AND length GREATER best_length)
        set(best ${layer})
        set(best_length ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(file IN LISTS COMMANDO_LAYER_FILES_${LAYER})
  file(READ "${file}" text)
  # One list element per line: characters that CMake's lists treat
  # specially are neutralised first (only the include lines matter).
  string(REGEX REPLACE "[][;\\\\]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    layer_of("${included}" target)
    if(target STREQUAL "" OR target STREQUAL LAYER)
      continue()
    endif()
    if(target IN_LIST COMMANDO_LAYER_USES_${LAYER} OR included IN_LIST COMMANDO_LAYER_USES_${LAYER})
      continue()
    endif()
    string(APPEND faults "${file}:${number}: layer ${LAYER} may not include \"${included}\" of layer ${target}\n")
  endforeach()
endforeach()

if(faults)
  # Printed as is (a fatal error's text is rewrapped), one fault a line.
  message(NOTICE "${faults}")
  message(FATAL_ERROR "layer ${LAYER}: forbidden includes")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
