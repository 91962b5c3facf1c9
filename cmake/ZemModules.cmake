# zem_module(NAME SOURCES... [DEPS libs...]) — one static library per engine or game folder.
function(zem_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_link_libraries(${name} PUBLIC zem_options ${M_DEPS})
endfunction()

# zem_test(NAME SOURCES... [DEPS libs...]) — a GoogleTest executable registered with CTest.
function(zem_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zem_options ${T_DEPS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}")
endfunction()
