# Random walk: hops per second of the walk loop on one core (clock-read
# random numbers included), and ct-tiling's neighbour lookup on a 20^3
# supercell of four molecules. A plain program, not a test.
if(TARGET quask_walk AND TARGET quask_tiling)
  add_executable(bench_walk ${CMAKE_CURRENT_LIST_DIR}/bench_walk.cpp)
  target_link_libraries(bench_walk PRIVATE quask_walk quask_tiling)
endif()
