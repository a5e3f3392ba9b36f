# The trip page's "Ablauf" tab on the UI thread: its update after one store revision for a trip of
# 150 legs, 300 appointments and 30 stays (collect, sort, the row model's changes), beside reading
# the three lists from the store alone.
add_executable(bench_trip_timeline ${CMAKE_CURRENT_LIST_DIR}/trip_timeline_bench.cpp)
target_include_directories(bench_trip_timeline PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_trip_timeline PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_trip_timeline PRIVATE diz_travel_screens Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_trip_timeline)
