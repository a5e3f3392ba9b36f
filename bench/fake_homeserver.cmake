# The fake home server's share of a first sync cycle (seeding, initial /sync over HTTPS).
add_executable(bench_fake_homeserver ${CMAKE_CURRENT_SOURCE_DIR}/fake_homeserver_bench.cpp)
target_link_libraries(bench_fake_homeserver PRIVATE diz_fake_homeserver benchmark::benchmark)
