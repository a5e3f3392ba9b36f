# The quiet level of space channels over 2,000 rooms: one run of applyQuietLevel after a room
# change, beside the scan of the mirror's rooms alone.
add_executable(bench_quiet_level ${CMAKE_CURRENT_LIST_DIR}/quiet_level_bench.cpp)
target_link_libraries(bench_quiet_level PRIVATE diz_notifications benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_quiet_level)
