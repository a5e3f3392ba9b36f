# Room-state reads through RoomStateAccess: 500 cached items with 100 pending writes over them.
add_executable(bench_room_state_access ${CMAKE_CURRENT_LIST_DIR}/room_state_access_bench.cpp)
target_link_libraries(bench_room_state_access PRIVATE diz_backend benchmark::benchmark benchmark::benchmark_main)
vynora_qt_defaults(bench_room_state_access)
