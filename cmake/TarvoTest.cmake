# tarvo_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [GUI] [HEAVY] [LABELS l ...])
# One GoogleTest executable, registered with CTest test by test; GUI tests run headless. HEAVY tests
# start a browser or copies of the programs: ctest runs one of them at a time, beside light ones.
include(GoogleTest)
# Windows tests run under Wine, in the prefix that scripts/test-windows makes and with its WINEPATH
# (the sysroot's DLLs), through a script that names a status Wine leaves unexplained; the test
# data lies on drive Z:
if(WIN32)
  set(TARVO_TEST_DATA_PATH "Z:${PROJECT_SOURCE_DIR}/tests/data")
  set(TARVO_TEST_RUNNER bash "${PROJECT_SOURCE_DIR}/tests/windows/run_under_wine.sh" "${CMAKE_CROSSCOMPILING_EMULATOR}")
else()
  set(TARVO_TEST_DATA_PATH "${PROJECT_SOURCE_DIR}/tests/data")
  set(TARVO_TEST_RUNNER "")
endif()
# the lock that heavy tests share: a browser or a second program beside one test keeps two cores busy
set(TARVO_HEAVY_TESTS heavy_processes)
function(tarvo_add_test)
  cmake_parse_arguments(T "GUI;HEAVY" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_GUI)
    set(test_main tarvo_test_main_widgets)
  else()
    set(test_main tarvo_test_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE tarvo_common tarvo_testsupport ${test_main} ${T_LIBS} GTest::gtest GTest::gmock)
  # a screen large enough for every window at 200 %: windows keep their given sizes (a small
  # screen shrinks them, which the screen-fit test checks); Qt's platform options split at ":", so
  # the file's path is given without a drive letter also under Wine
  set(env "LANG=C.UTF-8" "LC_ALL=C.UTF-8" "TARVO_TEST_DATA=${TARVO_TEST_DATA_PATH}"
          "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/data/screens/large.json")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # gtest_discover_tests splits a list-valued ENVIRONMENT property into stray arguments, so the
  # variables reach discovery and every test through "cmake -E env" instead
  set(runner "${CMAKE_COMMAND}" -E env ${env} ${TARVO_TEST_RUNNER})
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${runner}")
  set(heavy "")
  if(T_HEAVY)
    set(heavy RESOURCE_LOCK ${TARVO_HEAVY_TESTS})
  endif()
  # a cross build lists its tests when they run (under Wine), not when it builds
  set(discovery "")
  if(CMAKE_CROSSCOMPILING)
    set(discovery DISCOVERY_MODE PRE_TEST)
  endif()
  gtest_discover_tests(${T_NAME} ${discovery}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}" ${heavy})
endfunction()
