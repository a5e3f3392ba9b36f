# The attendance family's numbers and exports for 500 members and 200 sessions: the statistics,
# the CSV text and the PDF table, beside one pass collecting the present ids alone.
add_executable(bench_attendance_export ${CMAKE_CURRENT_LIST_DIR}/attendance_export_bench.cpp)
target_link_libraries(bench_attendance_export PRIVATE diz_attendance Qt6::Gui benchmark::benchmark)
vynora_qt_defaults(bench_attendance_export)
