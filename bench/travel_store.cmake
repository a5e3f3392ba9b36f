# The shared travel store on the UI thread: a travel room's rebuild over 3,000 messages (40 trips,
# 800 records of the six other kinds, 200 superseded versions, the rest chat) beside one grouping
# pass over the same snapshot.
add_executable(bench_travel_store ${CMAKE_CURRENT_LIST_DIR}/travel_store_bench.cpp)
target_include_directories(bench_travel_store PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_compile_definitions(bench_travel_store PRIVATE DIZ_RUN_TASK_WITHOUT_GTEST)
target_link_libraries(bench_travel_store PRIVATE diz_travel Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_travel_store)
