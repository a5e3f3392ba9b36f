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
  vynora_pch_without_timestamps(diz_test_pch_${_kind})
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
  vynora_reuse_pch(${target} diz_test_pch QCoro6::Coro Qt6::Core nlohmann_json::nlohmann_json GTest::gmock)
endfunction()

# vynora_add_test(<name> LABEL unit|integration|ui SOURCES ... LIBS ... [ENV VAR=VALUE ...] [TIMEOUT s]
#                  [SHARDS n] [UNREGISTERED] [ALONE])
# A GoogleTest test registered in ctest as <name> with its label. It gets GoogleTest's main
# unless diz_test_qt_main in LIBS brings the one with a Qt application object. With SHARDS n
# its cases are dealt out to n ctest entries <name>_1 ... <name>_n (GoogleTest's sharding), each
# a process of its own with the whole time-out, so a long table runs in parallel and no entry
# comes near its time-out on a slow machine.
#
# The tests of one folder share executables (test areas, see _vynora_link_test_areas): <name> is
# then a stand-in target that carries the test's settings (include folders, definitions, links
# and dependencies set on it as on any target) and builds its area; ctest runs the area with a
# filter on the test's suites, so each test still runs in a process of its own. A test builds
# an executable of its own (ALONE) when it brings its own main, is run under another name
# (UNREGISTERED, for vynora_add_bus_test; ALONE where add_test runs it), or with
# -DVYNORA_TEST_AREAS=OFF. A test whose sources set up a GoogleTest environment for the whole
# process shares its area only with tests that set up the same one.
option(VYNORA_TEST_AREAS "Link the tests of a folder into shared executables" ON)
set(_vynora_test_stand_in ${CMAKE_CURRENT_BINARY_DIR}/test_stand_in.cpp)
file(CONFIGURE OUTPUT ${_vynora_test_stand_in} CONTENT "// Builds nothing: the test is part of its area.\n")
function(vynora_add_test name)
  cmake_parse_arguments(T "UNREGISTERED;ALONE" "LABEL;TIMEOUT;SHARDS" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  set(_alone ${T_UNREGISTERED})
  if(T_ALONE OR NOT VYNORA_TEST_AREAS OR NOT VYNORA_UNITY_BUILD)
    set(_alone ON)
  endif()
  set(_suites "")
  set(_environments "")
  foreach(_src IN LISTS T_SOURCES)
    if(NOT _src MATCHES "\\.cpp$")
      continue()
    endif()
    file(STRINGS ${_src} _lines REGEX "int main\\(|AddGlobalTestEnvironment|^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
    foreach(_line IN LISTS _lines)
      if(_line MATCHES "int main\\(")
        set(_alone ON)
      elseif(_line MATCHES "AddGlobalTestEnvironment")
        get_filename_component(_env_src ${_src} ABSOLUTE)
        list(APPEND _environments ${_env_src})
      elseif(_line MATCHES "^[ \t]*[A-Z_]+\\([ \t]*([A-Za-z_0-9]+)")
        list(APPEND _suites ${CMAKE_MATCH_1})
      else()
        # ctest finds a test's cases by the suite names on these lines.
        message(FATAL_ERROR "${_src}: write the suite's name on the line of its test macro: ${_line}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _suites)

  if(_alone)
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Qt6::Test)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    vynora_test_pch(${name})
    if(NOT T_UNREGISTERED)
      _vynora_register_test(${name} ${T_SHARDS} "${T_LABEL}" ${T_TIMEOUT} "${T_ENV}" ${name})
    endif()
    return()
  endif()
  if(NOT _suites)
    message(FATAL_ERROR "${name}: no test suite found in its sources")
  endif()

  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${_vynora_test_stand_in})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF UNITY_BUILD OFF
    EXPORT_COMPILE_COMMANDS OFF
    VYNORA_TEST_SOURCES "${T_SOURCES}" VYNORA_TEST_SUITES "${_suites}" VYNORA_TEST_LABEL "${T_LABEL}"
    VYNORA_TEST_TIMEOUT ${T_TIMEOUT} VYNORA_TEST_ENV "${T_ENV}" VYNORA_TEST_ENVIRONMENTS "${_environments}"
    VYNORA_TEST_SHARDS ${T_SHARDS})
  set_property(DIRECTORY APPEND PROPERTY VYNORA_AREA_TESTS ${name})
  get_property(_scheduled DIRECTORY PROPERTY VYNORA_AREA_SCHEDULED)
  if(NOT _scheduled)
    set_property(DIRECTORY PROPERTY VYNORA_AREA_SCHEDULED ON)
    cmake_language(DEFER CALL _vynora_link_test_areas)
  endif()
endfunction()

function(_vynora_test_properties name label timeout env)
  set_tests_properties(${name} PROPERTIES LABELS "${label}" TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${env}")
endfunction()

# The ctest entry of a test (or its shards' entries), running COMMAND...
function(_vynora_register_test name shards label timeout env)
  if(shards LESS_EQUAL 1)
    add_test(NAME ${name} COMMAND ${ARGN})
    _vynora_test_properties(${name} "${label}" ${timeout} "${env}")
    return()
  endif()
  math(EXPR _last "${shards} - 1")
  foreach(_i RANGE ${_last})
    math(EXPR _n "${_i} + 1")
    add_test(NAME ${name}_${_n} COMMAND ${ARGN})
    _vynora_test_properties(${name}_${_n} "${label}" ${timeout}
      "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${_i};${env}")
  endforeach()
endfunction()

# The test areas of a folder, at its end when every test's settings are known. Each test's own
# sources go into one executable with the tests whose compile settings agree with its own: the
# same Qt settings (strict or not), main and process environment, no definition of the same
# name with another value, and no suite name in common (a filter on the suite would run the
# other test's cases too). The area compiles as a unity build, so the headers the tests share
# are parsed once per batch.
function(_vynora_link_test_areas)
  get_property(_tests DIRECTORY PROPERTY VYNORA_AREA_TESTS)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "[^A-Za-z0-9]+" "_" _slug "${_rel}")
  if(_slug STREQUAL "")
    set(_slug "root")
  endif()
  set(_areas "")
  foreach(_t IN LISTS _tests)
    get_target_property(_defs ${_t} COMPILE_DEFINITIONS)
    get_target_property(_libs ${_t} LINK_LIBRARIES)
    get_target_property(_suites ${_t} VYNORA_TEST_SUITES)
    if(NOT _defs)
      set(_defs "")
    endif()
    set(_kind "plain")
    if(QT_NO_CAST_FROM_ASCII IN_LIST _defs)
      set(_kind "strict")
    endif()
    if(diz_test_qt_main IN_LIST _libs)
      string(APPEND _kind "_qt")
    endif()
    get_target_property(_environments ${_t} VYNORA_TEST_ENVIRONMENTS)
    if(_environments)
      string(APPEND _kind "_${_environments}")
    endif()
    set(_chosen "")
    foreach(_a IN LISTS _areas)
      if(NOT _kind STREQUAL "${_area_kind_${_a}}")
        continue()
      endif()
      set(_fits ON)
      foreach(_s IN LISTS _suites)
        if(_s IN_LIST _area_suites_${_a})
          set(_fits OFF)
        endif()
      endforeach()
      foreach(_d IN LISTS _defs)
        if(_d MATCHES "^([A-Za-z_0-9]+)=")
          foreach(_other IN LISTS _area_defs_${_a})
            if(_other MATCHES "^${CMAKE_MATCH_1}=" AND NOT _other STREQUAL _d)
              set(_fits OFF)
            endif()
          endforeach()
        endif()
      endforeach()
      if(_fits)
        set(_chosen ${_a})
        break()
      endif()
    endforeach()
    if(NOT _chosen)
      list(LENGTH _areas _n)
      if(_n EQUAL 0)
        set(_chosen ${_slug}_tests)
      else()
        math(EXPR _n "${_n} + 1")
        set(_chosen ${_slug}_tests_${_n})
      endif()
      list(APPEND _areas ${_chosen})
      set(_area_kind_${_chosen} "${_kind}")
      set(_area_suites_${_chosen} "")
      set(_area_defs_${_chosen} "")
      set(_area_tests_${_chosen} "")
    endif()
    list(APPEND _area_suites_${_chosen} ${_suites})
    list(APPEND _area_defs_${_chosen} ${_defs})
    list(REMOVE_DUPLICATES _area_defs_${_chosen})
    list(APPEND _area_tests_${_chosen} ${_t})
  endforeach()

  foreach(_a IN LISTS _areas)
    set(_sources "")
    foreach(_t IN LISTS _area_tests_${_a})
      get_target_property(_s ${_t} VYNORA_TEST_SOURCES)
      list(APPEND _sources ${_s})
    endforeach()
    list(REMOVE_DUPLICATES _sources)
    add_executable(${_a} ${_sources})
    target_include_directories(${_a} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    target_compile_definitions(${_a} PRIVATE ${_area_defs_${_a}})
    # What the tests' stand-ins were given, once each.
    foreach(_prop INCLUDE_DIRECTORIES COMPILE_OPTIONS LINK_LIBRARIES LINK_OPTIONS MANUALLY_ADDED_DEPENDENCIES)
      set(_all "")
      foreach(_t IN LISTS _area_tests_${_a})
        get_target_property(_v ${_t} ${_prop})
        if(_v)
          list(APPEND _all ${_v})
        endif()
      endforeach()
      list(REMOVE_DUPLICATES _all)
      if(NOT _all)
        continue()
      elseif(_prop STREQUAL "MANUALLY_ADDED_DEPENDENCIES")
        add_dependencies(${_a} ${_all})
      else()
        set_property(TARGET ${_a} APPEND PROPERTY ${_prop} ${_all})
      endif()
    endforeach()
    target_link_libraries(${_a} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main Qt6::Test)
    _vynora_pick_test_pch(${_a})
    foreach(_t IN LISTS _area_tests_${_a})
      add_dependencies(${_t} ${_a})
      get_target_property(_suites ${_t} VYNORA_TEST_SUITES)
      set(_filter "")
      foreach(_s IN LISTS _suites)
        list(APPEND _filter "${_s}.*" "${_s}/*" "*/${_s}.*" "*/${_s}/*")
      endforeach()
      list(JOIN _filter ":" _filter)
      get_target_property(_label ${_t} VYNORA_TEST_LABEL)
      get_target_property(_timeout ${_t} VYNORA_TEST_TIMEOUT)
      get_target_property(_env ${_t} VYNORA_TEST_ENV)
      get_target_property(_shards ${_t} VYNORA_TEST_SHARDS)
      if(NOT _env)
        set(_env "")
      endif()
      _vynora_register_test(${_t} ${_shards} "${_label}" ${_timeout} "${_env}" ${_a} --gtest_filter=${_filter})
    endforeach()
  endforeach()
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
