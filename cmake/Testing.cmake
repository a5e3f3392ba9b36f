find_package(GTest REQUIRED)

# vynora_add_test(<name> LABEL unit|integration|ui SOURCES ... LIBS ... [ENV VAR=VALUE ...])
# One GoogleTest executable registered as one ctest test with its label. It gets GoogleTest's
# main unless one of its sources (or diz_test_qt_main in LIBS) brings its own.
function(vynora_add_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  if(TARGET Qt6::Test)
    target_link_libraries(${name} PRIVATE Qt6::Test)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
endfunction()

# A GoogleTest main that runs the tests inside a QGuiApplication (offscreen in ctest).
add_library(diz_test_qt_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/qt_test_main.cpp)
target_link_libraries(diz_test_qt_main PUBLIC Qt6::Gui GTest::gtest)
