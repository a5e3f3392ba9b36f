// A first sync of 200 encrypted rooms with 50 messages each, as the sync engine hands it to the
// timeline engine inside one store transaction: every event decrypted (replay check included)
// and stored. The floor is libolm alone decrypting the same 10,000 messages; the plaintext run
// is the same sync without encryption, so the three figures show where the time goes.
#include "crypto/megolm_session.h"
#include "crypto/room_encryption.h"
#include "timeline_fixture.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace diz::native {
namespace {

using namespace testing;

constexpr int kRooms = 200;
constexpr int kMessages = 50;
const std::string kSender = "@bob:fake.test";

std::string roomOf(int r) { return "!raum" + std::to_string(r) + ":fake.test"; }

struct Messages {
  std::vector<std::string> sessionKeys;           // per room, from index 0
  std::vector<std::string> sessionIds;            // per room
  std::vector<std::vector<std::string>> ciphers;  // per room, oldest first
  std::vector<Json> encryptedTimelines;           // per room, as /sync delivers it
  std::vector<Json> plainTimelines;
};

Json plainEvent(int r, int m) {
  return Json{{"msgtype", "m.text"}, {"body", "Nachricht " + std::to_string(m) + " in Raum " + std::to_string(r)}};
}

const Messages& messages() {
  static const Messages all = [] {
    Messages out;
    for (int r = 0; r < kRooms; ++r) {
      crypto::OutboundMegolm session = crypto::OutboundMegolm::create();
      out.sessionKeys.push_back(session.sessionKey());
      out.sessionIds.push_back(session.id());
      Json encrypted = Json::array();
      Json plain = Json::array();
      std::vector<std::string> ciphers;
      for (int m = 0; m < kMessages; ++m) {
        const Json content = plainEvent(r, m);
        const std::string cipher =
            session.encrypt(Json{{"type", "m.room.message"}, {"content", content}, {"room_id", roomOf(r)}}.dump());
        ciphers.push_back(cipher);
        const std::string id = "$e" + std::to_string(r) + "_" + std::to_string(m);
        encrypted.push_back(Json{{"event_id", id},
                                 {"sender", kSender},
                                 {"type", "m.room.encrypted"},
                                 {"origin_server_ts", 1000 + m},
                                 {"content",
                                  {{"algorithm", crypto::kMegolmAlgorithm},
                                   {"sender_key", "curve-bob"},
                                   {"session_id", session.id()},
                                   {"device_id", "BOB"},
                                   {"ciphertext", cipher}}}});
        plain.push_back(messageEvent(id, kSender, content.at("body"), 1000 + m));
      }
      out.ciphers.push_back(std::move(ciphers));
      out.encryptedTimelines.push_back(syncTimeline(std::move(encrypted), true, "p" + std::to_string(r)));
      out.plainTimelines.push_back(syncTimeline(std::move(plain), true, "p" + std::to_string(r)));
    }
    return out;
  }();
  return all;
}

// The keys arrived before the first sync, as the device half hands them to the room engine.
void giveKeys(MirrorObject& mirror) {
  const Messages& all = messages();
  for (int r = 0; r < kRooms; ++r) {
    mirror.crypto()->onDeviceEvent(crypto::DecryptedDeviceEvent{kSender, "BOB", "curve-bob", "ed-bob", "m.room_key",
                                                                Json{{"algorithm", crypto::kMegolmAlgorithm},
                                                                     {"room_id", roomOf(r)},
                                                                     {"session_id", all.sessionIds[r]},
                                                                     {"session_key", all.sessionKeys[r]}}});
  }
}

// As the sync engine does: the encrypted events decrypted ahead, then stored in one transaction.
void firstSync(MirrorObject& mirror, const std::vector<Json>& timelines) {
  std::vector<std::pair<std::string, const Json*>> encrypted;
  for (int r = 0; r < kRooms; ++r) {
    for (const Json& e : timelines[r].at("events")) {
      if (e.at("type") == "m.room.encrypted") encrypted.emplace_back(roomOf(r), &e);
    }
  }
  mirror.crypto()->decryptAhead(encrypted);
  std::vector<std::string> rooms;
  {
    store::Transaction tx(mirror.db());
    for (int r = 0; r < kRooms; ++r) {
      mirror.timelines().storeSyncTimeline(roomOf(r), timelines[r]);
      rooms.push_back(roomOf(r));
    }
    tx.commit();
  }
  mirror.timelines().cycleCommitted(rooms);
}

void run(benchmark::State& state, bool encrypted) {
  const Messages& all = messages();
  std::clock_t cpu = 0;  // of every thread of the process, the decrypting ones included
  for (auto _ : state) {
    state.PauseTiming();
    {
      TempStore dir;
      auto mirror = makeMirror(dir.dir(), "http://127.0.0.1:9", "", "@me:fake.test");
      if (encrypted) giveKeys(*mirror);
      state.ResumeTiming();
      const std::clock_t start = std::clock();
      firstSync(*mirror, encrypted ? all.encryptedTimelines : all.plainTimelines);
      cpu += std::clock() - start;
      state.PauseTiming();
      if (encrypted && mirror->crypto()->roomsWithUndecryptable().size() != 0) state.SkipWithError("not decrypted");
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRooms * kMessages);
  state.counters["cpu_all_threads_ms"] =
      1000.0 * static_cast<double>(cpu) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
}

void BM_FirstSyncEncryptedRooms(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_FirstSyncEncryptedRooms)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FirstSyncPlainRooms(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_FirstSyncPlainRooms)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The floor: libolm decrypting the same messages with sessions already unpickled.
void BM_LibolmAloneSameMessages(benchmark::State& state) {
  const Messages& all = messages();
  std::vector<crypto::InboundMegolm> sessions;
  for (const std::string& key : all.sessionKeys) sessions.push_back(crypto::InboundMegolm::fromSessionKey(key));
  for (auto _ : state) {
    for (int r = 0; r < kRooms; ++r) {
      for (const std::string& cipher : all.ciphers[r]) benchmark::DoNotOptimize(sessions[r].decrypt(cipher));
    }
  }
  state.SetItemsProcessed(state.iterations() * kRooms * kMessages);
}
BENCHMARK(BM_LibolmAloneSameMessages)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace diz::native
