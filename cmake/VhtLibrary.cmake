# vht_library(<target> [EXCLUDE <subfolder>...] [DEPS <target>...])
#
# One static library per source folder: every .cpp below the calling folder belongs to it,
# except those in the EXCLUDE subfolders (which are libraries of their own). A folder without
# sources yet becomes an interface library so that dependents link the same way.
function(vht_library target)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Common)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/Common)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vht_tests(<folder> DEPS <target>...)
#
# One GoogleTest executable per folder of tests/; every test case runs in its own process.
function(vht_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" exe "${folder}_tests")
  add_executable(${exe} ${sources})
  target_compile_options(${exe} PRIVATE -Wall -Wextra)
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  # The shared fixtures first: those implementing a library's role interfaces call into it.
  target_link_libraries(${exe} PRIVATE vht_testmain vht_testsupport ${ARG_DEPS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120)
endfunction()
