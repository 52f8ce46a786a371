# stkt_add_test(<name> SOURCES <files...> LIBS <targets...> [PREFIX <ctest name prefix>] [LOCK <resource>]
#               [DEFINES <compile definitions...>] [DEPENDS <targets built first...>])
# Builds a GoogleTest executable whose main creates a QApplication (offscreen, Fusion)
# and registers its cases with CTest. Cases naming one LOCK never run side by side
# (tests that pick an X display of their own share the lock "xdisplay"). DEPENDS
# names what the cases run or load but do not link (programs, plugins, content).
function(stkt_add_test name)
  cmake_parse_arguments(T "" "PREFIX;LOCK" "SOURCES;LIBS;DEFINES;DEPENDS" ${ARGN})
  set(lock)
  if(T_LOCK)
    set(lock RESOURCE_LOCK ${T_LOCK})
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} stkt_testmain GTest::gtest GTest::gmock Qt5::Test)
  if(T_DEFINES)
    target_compile_definitions(${name} PRIVATE ${T_DEFINES})
  endif()
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    TEST_PREFIX "${T_PREFIX}"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${lock}
    DISCOVERY_TIMEOUT 60)
endfunction()
