# A sync round of 500 new events through the preview cache (its sealed write included), against
# writing the same cache as plain JSON alone.
add_executable(bench_notif_cache ${CMAKE_CURRENT_LIST_DIR}/notif_cache_bench.cpp)
target_link_libraries(bench_notif_cache PRIVATE diz_notifications benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_notif_cache)
