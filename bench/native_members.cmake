# The member list of a room with 10,000 members through operation 57, live and from the store.
diz_add_library_bench(bench_native_members ${CMAKE_CURRENT_LIST_DIR}/native_members_bench.cpp)
