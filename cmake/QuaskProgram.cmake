# quask_program(<name> SOURCES ... [LIBS ...])
# Builds one program of the suite; it is installed as <prefix>/bin/<name>.exe.
function(quask_program name)
  cmake_parse_arguments(QP "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${QP_SOURCES})
  set_target_properties(${name} PROPERTIES SUFFIX ".exe")
  target_link_libraries(${name} PRIVATE ${QP_LIBS})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# quask_gtest(<name> SOURCES ... [LIBS ...])
# A GoogleTest binary registered with CTest; tests run in the build tree.
function(quask_gtest name)
  cmake_parse_arguments(QT "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${QT_SOURCES})
  target_link_libraries(${name} PRIVATE ${QT_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QUASK_GFORTRAN=${QUASK_GFORTRAN}")
endfunction()
