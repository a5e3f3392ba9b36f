# The page head of a link preview: parsing a 2 MiB head against decoding its bytes alone.
add_executable(bench_link_preview ${CMAKE_CURRENT_LIST_DIR}/link_preview_bench.cpp)
target_link_libraries(bench_link_preview PRIVATE diz_chat benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_link_preview)
