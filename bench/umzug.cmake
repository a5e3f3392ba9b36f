# The session migration's reads: 100,000 old sessions read from a file (beside a plain SELECT over
# the same rows), the sessions still to move against 100,000 markers, and a preference write with
# the marker list in the store.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)
add_executable(bench_umzug ${CMAKE_CURRENT_LIST_DIR}/umzug_bench.cpp)
target_include_directories(bench_umzug PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_umzug PRIVATE SQLITE_HAS_CODEC DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_umzug PRIVATE diz_umzug diz_legacy_fixture PkgConfig::SQLCIPHER benchmark::benchmark
  diz_qt_bench_main Qt6::Test)
vynora_qt_defaults(bench_umzug)
