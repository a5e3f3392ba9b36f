# The shopping list screen's regroup after a tick: 500 items in their category groups and the done
# section, fed into the screen's row model, beside one copy of the list's items.
add_executable(bench_shopping_regroup ${CMAKE_CURRENT_LIST_DIR}/shopping_regroup_bench.cpp)
target_link_libraries(bench_shopping_regroup PRIVATE diz_list_screens benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_shopping_regroup)
