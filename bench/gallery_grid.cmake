# The gallery screen's grid of 300 photos whose pictures the message image cache holds: the UI
# thread's time of its first frame, against the same grid of empty cells in the same run.
add_executable(bench_gallery_grid ${CMAKE_CURRENT_LIST_DIR}/gallery_grid_bench.cpp)
target_link_libraries(bench_gallery_grid PRIVATE diz_app diz_appplugin benchmark::benchmark)
vynora_qt_defaults(bench_gallery_grid)
