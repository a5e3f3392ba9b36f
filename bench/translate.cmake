# The translation table's lookups and the cost of one start step.
add_executable(bench_translate ${CMAKE_CURRENT_LIST_DIR}/translate_bench.cpp)
target_link_libraries(bench_translate PRIVATE diz_app benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_translate)
