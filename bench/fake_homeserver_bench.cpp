// The fake home server's share of a first sync cycle: seeding a big account and answering its
// initial /sync over HTTPS (the body is received, not parsed).
#include "fake_homeserver.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <openssl/pem.h>

#include <memory>

namespace {

using diz::testing::FakeHomeserver;
using diz::testing::SeededUser;

// Verification stays on: the server's own CA goes into a fresh certificate store, so its
// certificate is checked against that CA. The token is a default header, so no call has to add it.
std::unique_ptr<httplib::Client> clientFor(const FakeHomeserver& server, const std::string& token) {
  auto client = std::make_unique<httplib::Client>(server.baseUrl());
  X509_STORE* store = X509_STORE_new();
  // The memory BIO reads from this string without copying it, so the string must outlive the BIO.
  const std::string pem = server.caPem();
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  X509_STORE_add_cert(store, cert);
  // The store took its own reference when the certificate was added, so this drops just the local
  // one.
  X509_free(cert);
  BIO_free(bio);
  // The client owns the store from here on, which is why it is not freed in this function.
  client->set_ca_cert_store(store);
  client->enable_server_certificate_verification(true);
  client->set_tcp_nodelay(true);
  // Lets the timed sync reuse the connection the first request opened; otherwise a new handshake
  // would fall into the measured time.
  client->set_keep_alive(true);
  client->set_read_timeout(std::chrono::seconds(60));
  client->set_default_headers({{"Authorization", "Bearer " + token}});
  return client;
}

void BM_SeedRooms(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  const int stateEvents = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto server = std::make_unique<FakeHomeserver>();
    state.ResumeTiming();
    benchmark::DoNotOptimize(server->seedUserWithRooms("bench", rooms, stateEvents));
    state.PauseTiming();
    server.reset();
    state.ResumeTiming();
  }
  // With the arguments 1000 and 20, one iteration counts as 1000 * 27 = 27,000 items.
  state.SetItemsProcessed(state.iterations() * rooms * (stateEvents + 7));
}
BENCHMARK(BM_SeedRooms)->Args({1000, 20})->Unit(benchmark::kMillisecond)->UseRealTime();

// Each round a fresh server, so nothing is cached from an earlier answer.
void BM_InitialSync(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto server = std::make_unique<FakeHomeserver>();
    const SeededUser user =
        server->seedUserWithRooms("bench", static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto client = clientFor(*server, user.accessToken);
    client->Get("/_matrix/client/versions");  // the TLS handshake is not part of the answer
    state.ResumeTiming();
    const auto answer = client->Get("/_matrix/client/v3/sync?timeout=0");
    if (!answer || answer->status != 200) {
      state.SkipWithError(answer ? ("sync answered " + std::to_string(answer->status)).c_str()
                                 : ("sync failed: " + httplib::to_string(answer.error())).c_str());
      break;
    }
    // Overwritten in each round, so the counter shows the size of the last answer, not a sum.
    bytes = answer->body.size();
    state.PauseTiming();
    // The client goes first, so its connection is closed before the server is torn down.
    client.reset();
    server.reset();
    state.ResumeTiming();
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Real time, because the thread mostly waits for the answer, which its CPU time would leave out.
BENCHMARK(BM_InitialSync)->Args({1000, 20})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
