# The space rail over 100 spaces of 50 channels and a space of 500 channels: one rebuild of the
# rail and of the section blocks, beside copying the mirror's rooms.
add_executable(bench_space_rail ${CMAKE_CURRENT_LIST_DIR}/space_rail_bench.cpp)
target_link_libraries(bench_space_rail PRIVATE diz_spacenav benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_space_rail)
