# The attendance session sheet's redraw after one tick in a list of 500 members and guests,
# beside building the sheet's member map alone.
add_executable(bench_attendance_sheet ${CMAKE_CURRENT_LIST_DIR}/attendance_sheet_bench.cpp)
target_link_libraries(bench_attendance_sheet PRIVATE diz_attendance_screens Qt6::Gui benchmark::benchmark)
vynora_qt_defaults(bench_attendance_sheet)
