# The web build (emscripten, configured by scripts/web.sh): the libraries the
# desktop finds on the system, made here, and the two programs.
#
# - SQLite: its amalgamation (COMMANDO_SQLITE_DIR holds sqlite3.c and
#   sqlite3.h; scripts/web.sh fetches them), single-threaded.
# - nlohmann-json, glm, CLI11: header-only, from the host's /usr/include,
#   each through a link of its own so the host's C library stays out.
# - No threads: Threads::Threads is empty, and nothing is built with -pthread,
#   so the site needs no special headers.
# - web/include comes first: the standard headers this libc++ lacks.

set(COMMANDO_SQLITE_DIR "" CACHE PATH "Folder with SQLite's amalgamation (sqlite3.c, sqlite3.h)")
if(NOT EXISTS "${COMMANDO_SQLITE_DIR}/sqlite3.c")
  message(FATAL_ERROR "COMMANDO_SQLITE_DIR must hold sqlite3.c and sqlite3.h (scripts/web.sh build fetches them)")
endif()

enable_language(C)
# -O2: measured against -O3 and -Os (the README's figures).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")

# Each library's files compile together, a few to a unit: em++ spends most
# of a file's time instantiating the same templates (std::function, the
# engine's reflection) that its neighbours instantiate again, and a unit
# pays for them once. The files below define internal names that another
# file of their library also defines, so they compile alone. Any other
# clash fails the build, named by scripts/web.sh (web/unity_clashes.mjs).
option(COMMANDO_WEB_UNITY "Compile each web library's files together, a few to a unit" ON)
set(CMAKE_UNITY_BUILD ${COMMANDO_WEB_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
set_source_files_properties(
  platform/combat/enemy_mind.cpp platform/combat/level_map_loader.cpp platform/combat/level_map_rules.cpp
  platform/client/world_frame.cpp
  tests/platform/objects_test.cpp tests/platform/platform_test.cpp tests/platform/scene_test.cpp
  tests/platform/sequence_test.cpp tests/platform/world_state_test.cpp tests/platform/lifecycle_test.cpp
  tests/platform/world_smoke_test.cpp tests/purchases/purchase_fault_walk_test.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/include)
# The game reports bad input by exceptions (a broken map, a store in use).
# WebAssembly's own: with emscripten's JavaScript ones every call that may
# unwind through a destructor or a catch leaves the wasm for a JavaScript
# trampoline and back, which cost the site a fifth of its start-up (a
# std::function called per sample of the sound bank, the JSON parser of
# the level maps). Chromium 95, Firefox 100, Safari 15.2 and node 17 on.
add_compile_options(-fwasm-exceptions)
# The coroutines of this clang are the TS's, which it warns will go.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fwasm-exceptions)

set(host_include ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_include})
foreach(dir nlohmann glm CLI stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (install the Debian package that ships it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${host_include}/${dir} SYMBOLIC)
endforeach()
add_library(commando_host_headers INTERFACE)
target_include_directories(commando_host_headers SYSTEM INTERFACE ${host_include})
foreach(name nlohmann_json::nlohmann_json glm::glm CLI11::CLI11)
  add_library(${name} ALIAS commando_host_headers)
endforeach()

add_library(Threads::Threads INTERFACE IMPORTED)

# One connection at a time, on the main thread; no extensions to load. The
# WAL is checkpointed every 16 pages and cut back to 64 KiB after, so the
# saves stay small in the browser's storage, which also holds every file in
# the page's memory (at SQLite's default of 1000 pages the WAL alone could
# reach 4 MiB).
add_library(commando_sqlite STATIC ${COMMANDO_SQLITE_DIR}/sqlite3.c)
target_include_directories(commando_sqlite SYSTEM PUBLIC ${COMMANDO_SQLITE_DIR})
target_compile_definitions(commando_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0
                                                   SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED
                                                   SQLITE_DEFAULT_WAL_AUTOCHECKPOINT=16
                                                   SQLITE_DEFAULT_JOURNAL_SIZE_LIMIT=65536)
# SQLite's own code, not ours: its warnings are not our errors. -O1: it
# compiles in four fifths of the time, and the saves it serves are small.
target_compile_options(commando_sqlite PRIVATE -w -Wno-error -O1)
add_library(SQLite::SQLite3 ALIAS commando_sqlite)

# The window and the sound are the back end's: commando_app links this, and
# each program brings its own back end.
add_library(commando_client INTERFACE)

# Called at the end of the top-level list, once the libraries exist.
function(commando_web_targets)
  # The command line under node: the files of the machine it runs on
  # (NODERAWFS), so script paths and --prefs mean what they mean on the
  # desktop, and the store is real files there.
  add_library(commando_headless STATIC ${CMAKE_SOURCE_DIR}/web/headless_window_modes.cpp)
  target_link_libraries(commando_headless PUBLIC commando_app)
  # Linked at -O1: the code is already optimised as it compiled, and the
  # test programs gain too little from binaryen's -O2 passes to pay for them.
  set(node_options -O1 -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
                   "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/node_pre.js")
  add_executable(commando_node ${CMAKE_SOURCE_DIR}/app/main.cpp)
  target_link_libraries(commando_node PRIVATE commando_headless)
  target_compile_definitions(commando_node PRIVATE COMMANDO_VERSION="${PROJECT_VERSION}")
  target_link_options(commando_node PRIVATE ${node_options})
  set_target_properties(commando_node PROPERTIES OUTPUT_NAME commando SUFFIX .js
                                                 RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node
                                                 LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/node_pre.js)
  set(COMMANDO_NODE_OPTIONS ${node_options})

  # The site: the same program for the browser (and node, for its tests),
  # the level maps (in the form web/site_maps.cmake makes) and the font packed beside it, the saves on the browser's
  # storage (web/store_fs.js). The browser back end (web/site.cmake) gives
  # it the page's window; commando_headless in its place gives none.
  set(COMMANDO_WEB_BACKEND commando_browser CACHE STRING "The library that gives the site its window, input and sound")
  include(${CMAKE_SOURCE_DIR}/web/site_maps.cmake)
  set(site ${CMAKE_BINARY_DIR}/site)
  set(font ${CMAKE_SOURCE_DIR}/data/fonts)
  add_executable(commando_site ${CMAKE_SOURCE_DIR}/app/main.cpp)
  target_link_libraries(commando_site PRIVATE ${COMMANDO_WEB_BACKEND})
  target_compile_definitions(commando_site PRIVATE COMMANDO_VERSION="${PROJECT_VERSION}")
  target_link_options(commando_site PRIVATE -sENVIRONMENT=web,node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
    -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=callMain,FS,ccall,allocateUTF8
    # SHELL: keeps each pair whole (CMake drops repeated options otherwise).
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/store_fs.js" "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/site_pre.js"
    "SHELL:--preload-file ${site_levels}@/data/levels"
    "SHELL:--preload-file ${font}/DejaVuSans.ttf@/data/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${font}/DejaVuSans-Bold.ttf@/data/fonts/DejaVuSans-Bold.ttf")
  set_target_properties(commando_site PROPERTIES OUTPUT_NAME commando SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${site}
                        LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/store_fs.js;${CMAKE_SOURCE_DIR}/web/site_pre.js;${site_maps_stamp}")
  add_dependencies(commando_site commando_site_maps)
  # The pages beside it: what web/site holds, copied as it is.
  add_custom_command(TARGET commando_site POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/web/site ${site})

  include(${CMAKE_SOURCE_DIR}/web/tests.cmake)
  include(${CMAKE_SOURCE_DIR}/web/site.cmake)
endfunction()
