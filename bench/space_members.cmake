# A space's member walk: 1,000 members against 100 restricted channels with nothing to change,
# beside the reads of its rules alone; the rows of the settings page's member list for 5,000
# members with 25 badge answers, beside the member load alone.
add_executable(bench_space_members ${CMAKE_CURRENT_LIST_DIR}/space_members_bench.cpp)
target_link_libraries(bench_space_members PRIVATE diz_spaces diz_space_members benchmark::benchmark diz_qt_bench_main)
vynora_qt_defaults(bench_space_members)
