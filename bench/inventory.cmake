# The inventory: one inventory of 1,000 items in 30 categories (its list, chips and count line)
# and a list of 20 inventories (their counts), each beside one read of the items alone.
add_executable(bench_inventory ${CMAKE_CURRENT_LIST_DIR}/inventory_bench.cpp)
target_link_libraries(bench_inventory PRIVATE diz_club diz_backend benchmark::benchmark benchmark::benchmark_main)
vynora_qt_defaults(bench_inventory)
