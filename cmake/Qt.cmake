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
