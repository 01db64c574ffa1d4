# tripkern and tripkern-mpi: the ISC and reverse-ISC correlation functions.
set(QUASK_TRIPKERN_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(quask_tripkern STATIC
  ${QUASK_TRIPKERN_DIR}/src/tripkern_flow.cpp)
target_include_directories(quask_tripkern PUBLIC ${QUASK_TRIPKERN_DIR}/src)
target_link_libraries(quask_tripkern PUBLIC quask_isccore quask_optcore quask_common)
target_compile_options(quask_tripkern PRIVATE -Wall -Wextra)

quask_program(tripkern SOURCES ${QUASK_TRIPKERN_DIR}/src/tripkern_main.cpp
  LIBS quask_tripkern)
target_compile_options(tripkern PRIVATE -Wall -Wextra)
quask_program(tripkern-mpi SOURCES ${QUASK_TRIPKERN_DIR}/src/tripkern_mpi_main.cpp
  LIBS quask_tripkern quask_mpi)
target_compile_options(tripkern-mpi PRIVATE -Wall -Wextra)

if(EXISTS ${QUASK_TRIPKERN_DIR}/tests/tripkern_test.cpp AND TARGET quask_coupling_fixture)
  quask_gtest(tripkern_tests
    SOURCES ${QUASK_TRIPKERN_DIR}/tests/tripkern_test.cpp
            ${QUASK_TRIPKERN_DIR}/tests/tripkern_mpi_test.cpp
            ${QUASK_TRIPKERN_DIR}/tests/tripkern_support.cpp
    LIBS quask_coupling_fixture quask_test_support)
  target_include_directories(tripkern_tests PRIVATE ${QUASK_TRIPKERN_DIR}/tests)
  target_compile_definitions(tripkern_tests PRIVATE
    QUASK_TRIPKERN_EXE="$<TARGET_FILE:tripkern>"
    QUASK_TRIPKERN_MPI_EXE="$<TARGET_FILE:tripkern-mpi>"
    QUASK_TRIPSHAPE_EXE="$<$<TARGET_EXISTS:tripshape>:$<TARGET_FILE:tripshape>>"
    QUASK_MPIEXEC="${MPIEXEC_EXECUTABLE}")
  add_dependencies(tripkern_tests tripkern tripkern-mpi)
  if(TARGET tripshape)
    add_dependencies(tripkern_tests tripshape)
  endif()
endif()
