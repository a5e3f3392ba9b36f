find_package(GTest REQUIRED)

# Precompiled headers the tests share: GoogleTest, QtCore with QCoro and nlohmann/json take most
# of the time of each test source. GCC uses a precompiled header only where the macros these
# headers read are set as they were for it, so there are two: one for the tests with the strict
# Qt settings of vynora_qt_defaults, one for the others.
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/test_pch.cpp CONTENT "// Holds a precompiled header.\n")
foreach(_kind plain strict)
  add_library(diz_test_pch_${_kind} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/test_pch.cpp)
  target_link_libraries(diz_test_pch_${_kind} PRIVATE GTest::gtest GTest::gmock Qt6::Core QCoro6::Coro
    nlohmann_json::nlohmann_json)
  target_precompile_headers(diz_test_pch_${_kind} PRIVATE
    <gmock/gmock.h> <gtest/gtest.h> <nlohmann/json.hpp> <QCoroTask> <QObject> <QString>)
  set_target_properties(diz_test_pch_${_kind} PROPERTIES AUTOMOC OFF)
endforeach()
vynora_qt_defaults(diz_test_pch_strict)

# Gives a test executable the shared precompiled header that matches its Qt settings; deferred
# to the end of its directory, where those are set.
function(vynora_test_pch target)
  # The deferred call's arguments are read when it runs: write the name in now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _vynora_pick_test_pch [[${target}]])")
endfunction()
function(_vynora_pick_test_pch target)
  get_target_property(_defs ${target} COMPILE_DEFINITIONS)
  set(_kind plain)
  if(QT_NO_CAST_FROM_ASCII IN_LIST _defs)
    set(_kind strict)
  endif()
  target_precompile_headers(${target} REUSE_FROM diz_test_pch_${_kind})
  vynora_mocs_without_pch(${target})
  # The headers themselves for a preprocessor run without the precompiled one (ccache's).
  foreach(_lib QCoro6::Coro Qt6::Core nlohmann_json::nlohmann_json GTest::gmock)
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:${_lib},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
endfunction()

# vynora_add_test(<name> LABEL unit|integration|ui SOURCES ... LIBS ... [ENV VAR=VALUE ...] [UNREGISTERED])
# One GoogleTest executable registered as one ctest test with its label. It gets GoogleTest's
# main unless one of its sources (or diz_test_qt_main in LIBS) brings its own. UNREGISTERED
# builds the executable only, for vynora_add_bus_test.
function(vynora_add_test name)
  cmake_parse_arguments(T "UNREGISTERED" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  if(TARGET Qt6::Test)
    target_link_libraries(${name} PRIVATE Qt6::Test)
  endif()
  vynora_test_pch(${name})
  if(T_UNREGISTERED)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
endfunction()

# vynora_add_bus_test(<name> TARGET <test executable> BUS keyring|empty FILTER <gtest filter> LABEL <label>)
# Runs the cases of a test executable in a D-Bus session of their own (dbus-run-session over a bus
# that starts nothing on demand): with a secret service (BUS keyring, started by
# tools/keyring-session as tools/run does) or with none (BUS empty). The cases read
# VYNORA_TEST_BUS and skip without it, so they never reach the desktop's keyring; without
# dbus-run-session they run outside such a session and skip.
find_program(VYNORA_DBUS_RUN_SESSION dbus-run-session)
function(vynora_add_bus_test name)
  cmake_parse_arguments(T "" "TARGET;BUS;FILTER;LABEL" "" ${ARGN})
  set(_run $<TARGET_FILE:${T_TARGET}> --gtest_filter=${T_FILTER})
  if(VYNORA_DBUS_RUN_SESSION)
    set(_session ${VYNORA_DBUS_RUN_SESSION} --config-file=${PROJECT_SOURCE_DIR}/tests/support/private_session_bus.conf --)
    if(T_BUS STREQUAL "keyring")
      list(APPEND _session ${PROJECT_SOURCE_DIR}/tools/keyring-session --temporary)
    endif()
    add_test(NAME ${name} COMMAND ${_session} env VYNORA_TEST_BUS=${T_BUS} ${_run})
  else()
    add_test(NAME ${name} COMMAND ${_run})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABEL}" TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A GoogleTest main that runs the tests inside a QGuiApplication (offscreen in ctest).
add_library(diz_test_qt_main STATIC ${PROJECT_SOURCE_DIR}/tests/support/qt_test_main.cpp)
target_link_libraries(diz_test_qt_main PUBLIC Qt6::Gui GTest::gtest)
