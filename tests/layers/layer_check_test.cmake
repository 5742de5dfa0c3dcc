# The build's include check on small made-up layers: what it lets through,
# and that a forbidden include fails naming the file, the line and the layer.
#   cmake -DCHECK=cmake/layer_check.cmake -DWORK=DIR -P layer_check_test.cmake
cmake_minimum_required(VERSION 3.25)
set(root ${WORK}/tree)
file(REMOVE_RECURSE ${root})

# high uses low; low reaches back into high through high/narrow.h alone.
set(map "set(COMMANDO_LAYERS low high)
set(COMMANDO_LAYER_DIRS_low base/low)
set(COMMANDO_LAYER_USES_low high/narrow.h)
set(COMMANDO_LAYER_DIRS_high high)
set(COMMANDO_LAYER_USES_high low)
")

# layer | file | its text | the fault expected, empty when it passes
set(cases
  "high|high/ok.cpp|#include \"base/low/a.h\"\\n#include \"high/b.h\"\\n#include <vector>\\n|"
  "low|base/low/narrow_ok.cpp|#include \"high/narrow.h\"\\n#include \"elsewhere/x.h\"\\n|"
  "low|base/low/up.cpp|// [a; b] \\\\\\n\\n  #  include \"high/wide.h\"\\n|up.cpp:3: layer low may not include \"high/wide.h\" of layer high"
  "low|base/low/deep.h|#pragma once\\n#include \"high/sub/narrow.h\"\\n|deep.h:2: layer low may not include \"high/sub/narrow.h\" of layer high"
)

set(failures 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 layer)
  list(GET fields 1 path)
  list(GET fields 2 text)
  list(LENGTH fields count)
  set(expected "")
  if(count GREATER 3)
    list(GET fields 3 expected)
  endif()
  string(REPLACE "\\n" "\n" text "${text}")
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/${path} "${text}")
  file(WRITE ${WORK}/map.cmake "${map}set(COMMANDO_LAYER_FILES_${layer} ${root}/${path})\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DMAP=${WORK}/map.cmake -DLAYER=${layer} -P ${CHECK}
                  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${path}: refused, should pass:\n${output}")
    endif()
  else()
    string(FIND "${output}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1)
      message(SEND_ERROR "${path}: expected a failure naming\n  ${expected}\ngot (exit ${result}):\n${output}")
    endif()
  endif()
endforeach()
