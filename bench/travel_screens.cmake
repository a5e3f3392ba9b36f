# The own travel planner's redraw on the UI thread: 20 travel rooms of 10 trips each and 50
# personal trips, beside reading the trip lists of the stores alone.
add_executable(bench_travel_screens ${CMAKE_CURRENT_LIST_DIR}/travel_screens_bench.cpp)
target_include_directories(bench_travel_screens PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_travel_screens PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_travel_screens PRIVATE diz_travel_screens Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_travel_screens)
