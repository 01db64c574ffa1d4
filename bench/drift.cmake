# Master-equation solver: supercell construction and the occupation iteration.
if(TARGET drift_core)
  add_executable(bench_drift ${CMAKE_CURRENT_LIST_DIR}/bench_drift.cpp)
  target_link_libraries(bench_drift PRIVATE drift_core)
endif()
