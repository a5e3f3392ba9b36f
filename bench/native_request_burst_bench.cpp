// 200 message sends and 200 state reads in one room, one after the other, through the core's
// Matrix client against the fake home server over HTTPS: what a busy client does between two
// syncs. "reused" sends the whole burst through one client, whose connections and TLS sessions
// carry over from request to request; "fresh" makes a new client for every request, so each
// pays a new TCP connection and a full TLS handshake (the floor to compare with). The figure is
// requests per second of wall time; the server runs in this process and shares the machine.
#include "fake_homeserver.h"
#include "net/http_client.h"
#include "net/json.h"
#include "net/matrix_client.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using diz::native::Json;
using diz::native::net::HttpClient;
using diz::native::net::MatrixClient;

constexpr int kSends = 200;
constexpr int kReads = 200;

void BM_RequestBurst(benchmark::State& state) {
  const bool reused = state.range(0) != 0;
  diz::testing::FakeHomeserver server;
  const diz::testing::SeededUser user = server.seedUserWithRooms("burst", 1, 0);
  const std::string room = MatrixClient::escape(user.roomIds.front());
  const std::vector<std::string> roots{server.caPem()};
  auto clientFor = [&] {
    return std::make_shared<const MatrixClient>(std::make_shared<HttpClient>(roots), server.baseUrl(),
                                                user.accessToken);
  };
  const std::shared_ptr<const MatrixClient> shared = clientFor();
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int k = 0; k < kSends + kReads; ++k) {
      const std::shared_ptr<const MatrixClient> own = reused ? shared : clientFor();
      if (k % 2 == 0) {
        const std::string txn = "b" + std::to_string(round) + "_" + std::to_string(k);
        own->put("/_matrix/client/v3/rooms/" + room + "/send/m.room.message/" + txn,
                 Json{{"msgtype", "m.text"}, {"body", "Nachricht " + txn}});
      } else {
        benchmark::DoNotOptimize(own->get("/_matrix/client/v3/rooms/" + room + "/state/m.room.name/"));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * (kSends + kReads));
}
BENCHMARK(BM_RequestBurst)->ArgName("reused")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
