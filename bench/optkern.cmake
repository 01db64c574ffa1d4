# Optical correlation kernel: time per point, share inside BLAS/LAPACK, and
# the scaling of optkern-mpi. A plain program, not a test.
if(TARGET quask_optcore AND TARGET quask_coupling_fixture)
  add_executable(bench_optkern ${CMAKE_CURRENT_LIST_DIR}/bench_optkern.cpp)
  target_link_libraries(bench_optkern PRIVATE quask_optcore quask_coupling_fixture
                        LAPACK::LAPACK BLAS::BLAS)
  # Every BLAS/LAPACK call of the kernel goes through a timing wrapper.
  target_link_options(bench_optkern PRIVATE
    -Wl,--wrap=zgetrf_ -Wl,--wrap=zgetri_ -Wl,--wrap=zgetrs_ -Wl,--wrap=zgemm_
    -Wl,--wrap=zgemv_ -Wl,--wrap=dgemm_)
  target_compile_definitions(bench_optkern PRIVATE
    QUASK_OPTKERN_MPI_EXE="$<TARGET_FILE:optkern-mpi>"
    QUASK_MPIEXEC="${MPIEXEC_EXECUTABLE}")
endif()
