# The economy simulator's tests: its library in the unit tests, and runs of
# the program compared byte for byte (threads against one, MPI ranks
# against one process) and its report rendered in headless Chromium.
target_link_libraries(commando_tests PRIVATE commando_sim)
if(TARGET commando_thread_tests)
  target_link_libraries(commando_thread_tests PRIVATE commando_sim)
endif()
set(sim_check ${CMAKE_CURRENT_SOURCE_DIR}/sim/check_runs.sh)
set(sim_out ${CMAKE_CURRENT_BINARY_DIR}/sim-runs)
add_test(NAME sim/threads_match_one COMMAND bash ${sim_check} threads $<TARGET_FILE:commando-sim> ${sim_out}/threads)
add_test(NAME sim/report_in_chromium COMMAND bash ${sim_check} report $<TARGET_FILE:commando-sim> ${sim_out}/report)
set_tests_properties(sim/threads_match_one sim/report_in_chromium PROPERTIES TIMEOUT ${COMMANDO_TEST_TIMEOUT})
set_tests_properties(sim/report_in_chromium PROPERTIES SKIP_RETURN_CODE 77)
if(MPI_CXX_FOUND)
  add_test(NAME sim/mpi_matches_one COMMAND bash ${sim_check} mpi $<TARGET_FILE:commando-sim> ${sim_out}/mpi ${MPIEXEC_EXECUTABLE})
  set_tests_properties(sim/mpi_matches_one PROPERTIES TIMEOUT ${COMMANDO_TEST_TIMEOUT})
endif()
# The game's program carries none of the simulator: no MPI, none of its code.
add_test(NAME sim/game_links_none_of_it
         COMMAND bash -c "! ldd \"$1\" | grep -q libmpi && ! nm -C \"$1\" | grep -q 'commando::sim::' && echo '1 passed, 0 failed'"
                 _ $<TARGET_FILE:commando>)
