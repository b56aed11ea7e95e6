# Every public header compiles on its own: one translation unit per header, all of them built by
# `vht_headers` (part of the default build, so the test command compiles them).
add_custom_target(vht_headers)

# vht_header_check(<target> <folder> [EXCLUDE <subfolder>...])
#
# Compiles each header below <folder> alone (twice over, so that a missing guard shows too),
# with the include folders, definitions and options that <target> gives its users.
function(vht_header_check target folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${folder}/*.h)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER headers EXCLUDE REGEX "^${folder}/${sub}/")
  endforeach()
  if(NOT headers)
    return()
  endif()
  set(units)
  foreach(header ${headers})
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${header})
    set(unit ${PROJECT_BINARY_DIR}/header_check/${name}.cpp)
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n#include \"${header}\"\n" @ONLY)
    list(APPEND units ${unit})
  endforeach()
  add_library(${target}_headers OBJECT ${units})
  target_compile_options(${target}_headers PRIVATE -Wall -Wextra)
  target_link_libraries(${target}_headers PRIVATE ${target})
  add_dependencies(vht_headers ${target}_headers)
endfunction()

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
  vht_header_check(${target} ${CMAKE_CURRENT_SOURCE_DIR} EXCLUDE ${ARG_EXCLUDE})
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
