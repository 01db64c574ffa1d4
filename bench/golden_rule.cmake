# Golden-rule hopping rates: integrals per second and cost per mode.
if(TARGET quask_golden_rule)
  add_executable(bench_golden_rule ${CMAKE_CURRENT_LIST_DIR}/bench_golden_rule.cpp)
  target_link_libraries(bench_golden_rule PRIVATE quask_golden_rule)
endif()
