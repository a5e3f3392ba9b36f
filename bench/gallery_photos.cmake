# The photo gallery's selection: the photos of one gallery among a window of 2,000 channel
# messages, beside one plain pass over the same snapshot in the same run.
add_executable(bench_gallery_photos ${CMAKE_CURRENT_LIST_DIR}/gallery_photos_bench.cpp)
target_link_libraries(bench_gallery_photos PRIVATE diz_gallery Qt6::Test benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_gallery_photos)
