# zem_module(NAME SOURCES... [DEPS libs...]) — one static library per engine or game folder.
function(zem_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_link_libraries(${name} PUBLIC zem_options ${M_DEPS})
endfunction()

# Every test runs with TMPDIR pointing into the build tree; after the suite a check finds the
# folder empty, or names what some test left behind. The default data folder points there too
# (XDG_DATA_HOME), so a test that forgets its own data folder never touches the player's save and
# is named by the same check ("default-data-folder").
set(ZEM_TEST_TMPDIR "${CMAKE_BINARY_DIR}/test-tmp")
set(ZEM_TEST_DATA_HOME "XDG_DATA_HOME=set:${ZEM_TEST_TMPDIR}/default-data-folder")

# zem_test(NAME SOURCES... [DEPS libs...]) — a GoogleTest executable registered with CTest.
function(zem_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zem_options ${T_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  # The sanitizer build compiles test bodies without optimisation (-O0): they are not where the
  # time goes when they run, and they compile in half the time.
  if(ZEM_TEST_COMPILE_OPTIONS)
    target_compile_options(${name} PRIVATE ${ZEM_TEST_COMPILE_OPTIONS})
  endif()
  set(props ENVIRONMENT "TMPDIR=${ZEM_TEST_TMPDIR}" ENVIRONMENT_MODIFICATION "${ZEM_TEST_DATA_HOME}"
      FIXTURES_REQUIRED zem_tmp)
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# Call at the end of a test folder that registers tests with add_test (program runs): they get
# the same temporary folder and the check after the suite.
function(zem_plain_tests_environment)
  get_property(plain DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" PROPERTY TESTS)
  if(plain)
    set_tests_properties(${plain} PROPERTIES ENVIRONMENT "TMPDIR=${ZEM_TEST_TMPDIR}"
                         ENVIRONMENT_MODIFICATION "${ZEM_TEST_DATA_HOME}" FIXTURES_REQUIRED zem_tmp)
  endif()
endfunction()
