# The call manager's scan of a changed room list of 5,000 rooms, beside the mirror's own apply.
add_executable(bench_call_invite_scan ${CMAKE_CURRENT_LIST_DIR}/call_invite_scan_bench.cpp)
target_link_libraries(bench_call_invite_scan PRIVATE diz_backend benchmark::benchmark)
vynora_qt_defaults(bench_call_invite_scan)
