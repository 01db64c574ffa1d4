# Warnings of every target of the suite: programs, libraries and tests,
# whichever folder adds them. Included once by the top-level CMakeLists.txt
# before any area is added, so every folder inherits them.
add_compile_options(-Wall -Wextra)
# Records are filled with designated initializers that name only the members
# that differ from their defaults.
add_compile_options(-Wno-missing-field-initializers)

# quask_library(<name> SOURCES ... [INCLUDE <dir>] [LIBS ...] [PRIVATE_LIBS ...])
# A static library of the suite. INCLUDE is the folder of its public
# headers (namespaced below quask/); LIBS are linked publicly.
function(quask_library name)
  cmake_parse_arguments(QL "" "INCLUDE" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${QL_SOURCES})
  if(QL_INCLUDE)
    target_include_directories(${name} PUBLIC ${QL_INCLUDE})
  endif()
  target_link_libraries(${name} PUBLIC ${QL_LIBS} PRIVATE ${QL_PRIVATE_LIBS})
endfunction()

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
# Without QUASK_BUILD_TESTS the target exists (its folder may still set its
# definitions) but is neither built by default nor registered.
function(quask_gtest name)
  cmake_parse_arguments(QT "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT QUASK_BUILD_TESTS)
    add_executable(${name} EXCLUDE_FROM_ALL ${QT_SOURCES})
    return()
  endif()
  add_executable(${name} ${QT_SOURCES})
  target_link_libraries(${name} PRIVATE ${QT_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QUASK_GFORTRAN=${QUASK_GFORTRAN}")
endfunction()
