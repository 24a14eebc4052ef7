# Helpers shared by every folder's CMakeLists.txt.

# korvada_library(<target> [LINKS <targets>...] [PRIVATE_LINKS <targets>...])
# A static library from the .cpp files of the calling folder. Headers are included
# from the repository root ("platform/rtl/System.h").
function(korvada_library target)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()  # a folder that has no code yet
  endif()
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# korvada_test(<target> [OWN_MAIN] LINKS <targets>...)
# One GoogleTest executable from the .cpp files of the calling test folder; every
# test case becomes its own CTest test so that ctest -j runs them in parallel.
# OWN_MAIN: the folder brings its own main() (to create the application object).
function(korvada_test target)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  if(KORVADA_SANITIZE)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/SanitizerOptions.cpp)
  endif()
  if(ARG_OWN_MAIN)
    set(gtest_main "")
  else()
    set(gtest_main GTest::gtest_main)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gtest ${gtest_main} GTest::gmock)
  # The data folder's path lives in a generated header rather than on the command
  # line, so that objects of checkouts in other places share the compiler cache.
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/TestData.h
       CONTENT "#pragma once\n#define KORVADA_TEST_DATA \"${CMAKE_CURRENT_SOURCE_DIR}/data\"\n")
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT 300)
endfunction()

# korvada_bench(<name> LINKS <targets>...)
# One Google Benchmark program from bench/<name>.cpp. Benchmarks are run by hand
# or by bench/run, never by ctest.
function(korvada_bench name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark)
endfunction()
