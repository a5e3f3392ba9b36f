# The first sync of 1,000 rooms from the fake home server through the bridge and the real core.
diz_add_library_bench(bench_native_first_sync ${CMAKE_CURRENT_LIST_DIR}/native_first_sync_bench.cpp)
# The floor of the same answer: simdjson's parse and the core's store.
find_package(simdjson REQUIRED)
target_link_libraries(bench_native_first_sync PRIVATE diz_native_mirror simdjson::simdjson)
