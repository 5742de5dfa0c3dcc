# The unit tests compiled to wasm, run under node (scripts/web.sh test), with
# GoogleTest built from Debian's sources. Included by commando_web_targets().

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

file(GLOB_RECURSE web_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
# Left out of the wasm binary, each for a reason the web build cannot meet:
list(FILTER web_test_sources EXCLUDE REGEX "/tests/client/")  # the window: SDL2, OpenGL, the sound device
list(FILTER web_test_sources EXCLUDE REGEX "_threads_test\\.cpp$")  # threads, which the web build has none of
list(FILTER web_test_sources EXCLUDE REGEX "/tests/sim/")  # the simulator, a desktop program of its own
# Folder locks and FIFOs, which the node build's file system does not keep.
list(FILTER web_test_sources EXCLUDE REGEX "/tests/platform/abandoned_files_test\\.cpp$")
# They read compressed tile data and XML maps and tilesets, which the web build leaves out.
list(FILTER web_test_sources EXCLUDE REGEX "/tests/combat/(level_map_loader|tiled_round_trip|tmx_map)_test\\.cpp$")
# The settings file: the desktop's, its key names checked against SDL's.
list(FILTER web_test_sources EXCLUDE REGEX "/tests/app/reset_settings_test\\.cpp$")
# They start the desktop program as a process, with fork, exec and signals
# (the hostile paths table forks a child for each case, and reads the
# desktop's settings file).
foreach(spawning broken_map_binary map_modes commando_binary commando_kill commando_stop_signal relaunch_failure
                 window_screenshot_binary hostile_paths)
  list(FILTER web_test_sources EXCLUDE REGEX "/tests/app/${spawning}_test\\.cpp$")
endforeach()

# The key bindings, which the Settings panel's tests use, are the client's
# one part the command line under node has no window for.
add_executable(commando_web_tests ${web_test_sources} ${CMAKE_SOURCE_DIR}/platform/client/key_bindings.cpp)
target_link_libraries(commando_web_tests PRIVATE commando_headless gtest gtest_main gmock)
target_compile_definitions(commando_web_tests PRIVATE COMMANDO_BINARY="${CMAKE_BINARY_DIR}/node/commando.js"
                                                      COMMANDO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# As on the desktop: the test files take GoogleTest and the engine from here.
target_precompile_headers(commando_web_tests PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory>
                          <functional> "${CMAKE_SOURCE_DIR}/platform/engine/world.h")
target_link_options(commando_web_tests PRIVATE ${COMMANDO_NODE_OPTIONS})
# The tests' own code and GoogleTest's at -O0: they run for seconds, and
# compile faster unoptimised (the game's libraries they test stay at -O2).
target_compile_options(commando_web_tests PRIVATE -O0)
foreach(library gtest gtest_main gmock)
  target_compile_options(${library} PRIVATE -O0)
endforeach()
set_target_properties(commando_web_tests PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
