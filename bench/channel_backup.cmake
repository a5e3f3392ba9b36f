# The backup before a wipe: the JSON of 5,000 app entries and the CSV of 10,000 bookings, against
# the vault's decryption of the same entries.
add_executable(bench_channel_backup ${CMAKE_CURRENT_LIST_DIR}/channel_backup_bench.cpp)
target_link_libraries(bench_channel_backup PRIVATE diz_spaces diz_club diz_backend benchmark::benchmark
  benchmark::benchmark_main)
vynora_qt_defaults(bench_channel_backup)
