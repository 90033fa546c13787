# Helpers shared by the per-area CMake files.

# Makes the calling folder src/<name> the static library orvalin_<name>, built
# from every .cpp in it, and links the areas it may use:
#   orvalin_core_area(<name> [OUTSIDE_CORE] [PUBLIC <area>...] [PRIVATE <area>...])
# OUTSIDE_CORE keeps it out of orvalin_core (an area that links a library
# besides the standard one, which its users then link by name). PUBLIC areas are those its headers include, PRIVATE those only its sources do.
# The area's headers are reachable as "<name>/..." only through an include root
# that holds this one area (a link to its folder), so a file that includes a
# header of an area its library does not link fails to compile. The core links
# the standard library only; no Qt include path reaches it.
function(orvalin_core_area name)
  cmake_parse_arguments(PARSE_ARGV 1 _area "OUTSIDE_CORE" "" "PUBLIC;PRIVATE")
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(orvalin_${name} STATIC ${_sources})
  set(_root "${CMAKE_BINARY_DIR}/include/${name}")
  file(MAKE_DIRECTORY "${_root}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${_root}/${name}" SYMBOLIC)
  target_include_directories(orvalin_${name} PUBLIC "${_root}")
  list(TRANSFORM _area_PUBLIC PREPEND orvalin_)
  list(TRANSFORM _area_PRIVATE PREPEND orvalin_)
  target_link_libraries(orvalin_${name} PUBLIC ${_area_PUBLIC} Threads::Threads PRIVATE ${_area_PRIVATE})
  if(NOT _area_OUTSIDE_CORE)
    target_link_libraries(orvalin_core INTERFACE orvalin_${name})
  endif()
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
    PROPERTIES LABELS ${area} ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;XDG_CACHE_HOME=${ORVALIN_TEST_CACHE_HOME}/${area};XDG_RUNTIME_DIR=${ORVALIN_TEST_CACHE_HOME}/${area}-run;XDG_STATE_HOME=${ORVALIN_TEST_CACHE_HOME}/${area}-state")
endfunction()
