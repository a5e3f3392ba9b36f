# The community panel of one space of 200 channels, 30 roles and 20 sections: one rebuild of its
# section blocks and gate, beside reading the channels' access, join rule and mute state alone.
add_executable(bench_community_panel ${CMAKE_CURRENT_LIST_DIR}/community_panel_bench.cpp)
target_link_libraries(bench_community_panel PRIVATE diz_spacenav benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_community_panel)
