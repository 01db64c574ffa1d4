# Sum-over-states enumeration, listings and broadening: states per second.
if(TARGET fcprog_core)
  add_executable(bench_fcprog ${CMAKE_CURRENT_LIST_DIR}/bench_fcprog.cpp)
  target_link_libraries(bench_fcprog PRIVATE fcprog_core)
endif()
