# Decrypting a first sync of encrypted rooms in the timeline engine, against libolm alone.
add_executable(bench_native_decryption ${CMAKE_CURRENT_LIST_DIR}/native_decryption_bench.cpp)
target_include_directories(bench_native_decryption PRIVATE ${PROJECT_SOURCE_DIR}/tests/native/timeline)
target_link_libraries(bench_native_decryption PRIVATE diz_native_core benchmark::benchmark
  benchmark::benchmark_main)
