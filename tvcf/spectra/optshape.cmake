# Spectrum programs: transform, broadening and F(t) reading shared with
# tripshape (quask_shape), the optshape program and their tests.
set(QUASK_SHAPE_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(quask_shape STATIC
  ${QUASK_SHAPE_DIR}/src/fft_transform.cpp
  ${QUASK_SHAPE_DIR}/src/spectrum_grid.cpp
  ${QUASK_SHAPE_DIR}/src/spectrum_ft.cpp
  ${QUASK_SHAPE_DIR}/src/broaden.cpp
  ${QUASK_SHAPE_DIR}/src/spectrum_log.cpp
  ${QUASK_SHAPE_DIR}/src/spectrum_settings.cpp
  ${QUASK_SHAPE_DIR}/src/spectrum_optical.cpp
  ${QUASK_SHAPE_DIR}/src/spectrum_run.cpp)
target_include_directories(quask_shape PUBLIC ${QUASK_SHAPE_DIR}/include)
target_link_libraries(quask_shape PUBLIC quask_optcore quask_common PkgConfig::FFTW3)
target_compile_options(quask_shape PRIVATE -Wall -Wextra)

quask_program(optshape
  SOURCES ${QUASK_SHAPE_DIR}/src/optshape_run.cpp ${QUASK_SHAPE_DIR}/src/optshape_main.cpp
  LIBS quask_shape)
target_compile_options(optshape PRIVATE -Wall -Wextra)

# Unit tests of the shared pieces and end-to-end runs of optshape.
quask_gtest(shape_tests
  SOURCES ${QUASK_SHAPE_DIR}/tests/shape/shape_transform_test.cpp
          ${QUASK_SHAPE_DIR}/tests/shape/shape_broaden_test.cpp
          ${QUASK_SHAPE_DIR}/tests/shape/shape_readft_test.cpp
          ${QUASK_SHAPE_DIR}/tests/shape/shape_optical_test.cpp
          ${QUASK_SHAPE_DIR}/tests/shape/shape_files.cpp
  LIBS quask_shape quask_test_support)
target_include_directories(shape_tests PRIVATE ${QUASK_SHAPE_DIR}/tests/shape)

if(TARGET quask_coupling_fixture)
  quask_gtest(optshape_tests
    SOURCES ${QUASK_SHAPE_DIR}/tests/shape/optshape_program_test.cpp
            ${QUASK_SHAPE_DIR}/tests/shape/shape_files.cpp
    LIBS quask_shape quask_coupling_fixture)
  target_include_directories(optshape_tests PRIVATE ${QUASK_SHAPE_DIR}/tests/shape)
  target_compile_definitions(optshape_tests PRIVATE
    QUASK_OPTSHAPE_EXE="$<TARGET_FILE:optshape>"
    $<$<TARGET_EXISTS:optkern>:QUASK_OPTKERN_EXE="$<TARGET_FILE:optkern>">)
  add_dependencies(optshape_tests optshape)
  if(TARGET optkern)
    add_dependencies(optshape_tests optkern)
  endif()
endif()
