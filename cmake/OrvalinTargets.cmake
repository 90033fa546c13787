# Helpers shared by the per-area CMake files.

# Adds every .cpp of the calling folder to the core library.
# The core links the standard library only; no Qt include path reaches it.
function(orvalin_core_area)
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  target_sources(orvalin_core PRIVATE ${_sources})
endfunction()

# One test program per folder of tests/: every *_test.cpp in it, run through CTest.
function(orvalin_test_area area)
  file(GLOB _tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*_test.cpp")
  if(NOT _tests)
    return()
  endif()
  add_executable(${area}_tests ${_tests})
  target_link_libraries(${area}_tests PRIVATE orvalin_core orvalin_test_support GTest::gtest_main ${ARGN})
  # Fixtures are found from the source tree, not from __FILE__, which a compiler
  # cache may turn into a relative path.
  target_compile_definitions(${area}_tests PRIVATE ORVALIN_TESTS_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  gtest_discover_tests(${area}_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${area} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
