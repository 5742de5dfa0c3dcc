# commando-sim: the economy simulator (sim/), a program of its own beside
# the game. Chart.js (Debian's libjs-chart.js) is put inside it by the build,
# so that its report opens with no network. Open MPI is optional: with it,
# `mpirun -np N commando-sim ...` plays the players on N processes; without
# it the program runs on threads alone. Sanitizer builds leave MPI out (its
# library keeps allocations the leak checker would report).
find_file(COMMANDO_CHART_JS NAMES chart.umd.js chart.min.js PATHS /usr/share/javascript/chart.js NO_DEFAULT_PATH)
if(NOT COMMANDO_CHART_JS)
  message(FATAL_ERROR "commando-sim needs Chart.js: install the Debian package libjs-chart.js (scripts/setup.sh does)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${COMMANDO_CHART_JS})
file(READ ${COMMANDO_CHART_JS} chart_js)
set(chart_js_source ${CMAKE_BINARY_DIR}/sim/chart_js.cpp)
file(WRITE ${chart_js_source}.new "// Made by cmake/sim.cmake from ${COMMANDO_CHART_JS}.\n"
     "extern const char* const kChartJs;\nconst char* const kChartJs = R\"chartjs(${chart_js})chartjs\";\n")
configure_file(${chart_js_source}.new ${chart_js_source} COPYONLY)
set_source_files_properties(${chart_js_source} PROPERTIES COMPILE_OPTIONS -Wno-overlength-strings)

add_executable(commando-sim sim/main.cpp ${chart_js_source})
target_link_libraries(commando-sim PRIVATE commando_sim CLI11::CLI11)
if(NOT COMMANDO_SANITIZE AND NOT COMMANDO_FUZZ)
  find_package(MPI COMPONENTS CXX)
endif()
if(MPI_CXX_FOUND)
  target_link_libraries(commando-sim PRIVATE MPI::MPI_CXX)
  target_compile_definitions(commando-sim PRIVATE COMMANDO_SIM_MPI=1)
endif()
