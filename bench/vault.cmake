# Room-state reads through the vault on a warm start: 5,000 envelopes decrypted, against
# OpenSSL's AES-256-GCM alone on the same bytes.
find_package(OpenSSL 3 REQUIRED)
add_executable(bench_vault ${CMAKE_CURRENT_LIST_DIR}/vault_bench.cpp)
target_link_libraries(bench_vault PRIVATE diz_backend OpenSSL::Crypto benchmark::benchmark benchmark::benchmark_main)
vynora_qt_defaults(bench_vault)
