# Qt and QCoro for the client side. The native core (native/) uses none of this.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Concurrent Gui Network Qml Quick QuickControls2 Test Multimedia)
find_package(QCoro6 REQUIRED COMPONENTS Core Coro Qml DBus)
find_package(nlohmann_json 3.11 REQUIRED)
# The secure store over the system's keychain.
find_package(Qt6Keychain REQUIRED)
qt_standard_project_setup()
set(CMAKE_AUTOMOC ON)

# Strict Qt settings for our own client targets.
function(vynora_qt_defaults target)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH)
endfunction()

# A target's moc collection (mocs_compilation.cpp) compiles without the target's precompiled
# header: in most targets it is empty, and loading a precompiled header costs several seconds of
# CPU per translation unit, more than parsing the few moc outputs of the others.
function(vynora_mocs_without_pch target)
  get_target_property(_bin ${target} BINARY_DIR)
  set_source_files_properties(${_bin}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The object libraries Qt's QML module commands add beside a module (the compiled QML, the
# resources, the plugin's import) hold no class for moc, yet each would get a moc step that
# scans its generated sources and a moc collection to compile. Called once, after every target.
function(_vynora_targets_below dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    _vynora_targets_below(${_sub} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()
function(vynora_no_automoc_for_qml_parts)
  _vynora_targets_below(${PROJECT_SOURCE_DIR} _targets)
  foreach(_target IN LISTS _targets)
    if(_target MATCHES "(_qmlcache|plugin_init|_resources_[0-9]+)$")
      set_target_properties(${_target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()

# clang writes the times of the headers into a precompiled header and refuses it when a header's
# time differs, as in another clone, or after ccache restored the header from its cache; without
# the times ccache can cache it and its users (its manual).
function(vynora_pch_without_timestamps target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# The precompiled header of the client's own libraries: QtCore, QCoro and nlohmann/json, which
# nearly every source of src/ reaches through its headers and which took about a sixth of each
# translation unit's time. GCC uses it only where the macros these headers read are set as they
# were for it, so there are two, as for the tests: one for the strict Qt settings of
# vynora_qt_defaults, one for the others. Given to every library under src/ by
# vynora_client_pch_for_libraries at the end, when every target's settings are known; also to
# the QML modules' plugin, plugin import and compiled QML loader parts, whose one small source
# each otherwise parses QtCore and QtQml in full (5 to 9 s of CPU a unit, 3.5 s with it).
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/client_pch.cpp CONTENT "// Holds a precompiled header.\n")
foreach(_kind plain strict)
  add_library(diz_client_pch_${_kind} OBJECT ${PROJECT_BINARY_DIR}/client_pch.cpp)
  target_link_libraries(diz_client_pch_${_kind} PRIVATE Qt6::Core QCoro6::Coro nlohmann_json::nlohmann_json)
  target_precompile_headers(diz_client_pch_${_kind} PRIVATE
    <nlohmann/json.hpp> <QCoroTask> <QHash> <QList> <QObject> <QString>)
  vynora_pch_without_timestamps(diz_client_pch_${_kind})
  set_target_properties(diz_client_pch_${_kind} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
endforeach()
vynora_qt_defaults(diz_client_pch_strict)

# Gives a target the precompiled header <prefix>_strict or <prefix>_plain that matches its Qt
# settings, its moc collection none, and the headers of the libraries named after it for a run
# without the precompiled one (ccache's preprocessor, clang-tidy).
#   vynora_reuse_pch(<target> <prefix> <library>...)
function(vynora_reuse_pch target prefix)
  # A part Qt's commands add beside a target takes its settings from that target.
  get_target_property(_settings ${target} VYNORA_PCH_SETTINGS_FROM)
  if(NOT _settings)
    set(_settings ${target})
  endif()
  get_target_property(_defs ${_settings} COMPILE_DEFINITIONS)
  set(_kind plain)
  if(QT_NO_CAST_FROM_ASCII IN_LIST _defs)
    set(_kind strict)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${prefix}_${_kind})
  vynora_mocs_without_pch(${target})
  foreach(_lib IN LISTS ARGN)
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:${_lib},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
endfunction()

function(vynora_client_pch_for_libraries)
  _vynora_targets_below(${PROJECT_SOURCE_DIR}/src _targets)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY)$"
       OR _target MATCHES "_resources_[0-9]+$")
      continue()
    endif()
    if(_target MATCHES "^(.+)_qmlcache$")
      # The compiled QML's loader compiles with the Qt settings of its module.
      set_target_properties(${_target} PROPERTIES VYNORA_PCH_SETTINGS_FROM ${CMAKE_MATCH_1})
    endif()
    vynora_reuse_pch(${_target} diz_client_pch QCoro6::Coro Qt6::Core nlohmann_json::nlohmann_json)
  endforeach()
endfunction()
