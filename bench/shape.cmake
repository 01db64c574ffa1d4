# Spectrum step on a 100 001-point F(t) file: read, transform, spectra and
# both spectrum files.
if(TARGET quask_shape)
  add_executable(bench_shape ${CMAKE_CURRENT_LIST_DIR}/bench_shape.cpp)
  target_link_libraries(bench_shape PRIVATE quask_shape)
endif()
