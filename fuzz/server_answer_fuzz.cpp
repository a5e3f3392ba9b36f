// Feeds arbitrary bytes to the core as the body of a server's answer to /sync, /messages and
// /event: the bounded parse, then the readers that turn the tree into stored rows and records.
// A crash, a sanitizer report or an exception other than the core's own refusals is a finding.

#include "handle/mirror_object.h"
#include "mirror/mirror_opening.h"
#include "mirror/mirror_schema.h"
#include "mirror/sync_applier.h"
#include "mirror/sync_tuning.h"
#include "net/http_client.h"
#include "net/matrix_client.h"
#include "net/server_answer.h"
#include "runtime/native_error.h"
#include "store/database.h"
#include "timeline/history_pager.h"
#include "timeline/timeline_event.h"
#include "timeline/timeline_hub.h"

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

using namespace diz::native;

namespace {

// One store for the whole run (plain SQLite: the key only slows the fuzzer); every input's
// writes are rolled back.
Ref<MirrorObject>& mirror() {
  static Ref<MirrorObject> m = [] {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("diz_fuzz_" + std::to_string(::getpid()))).string();
    auto db = store::Database::open(dir, "");
    MirrorSchema::ensure(*db);
    auto http = std::make_shared<net::HttpClient>(std::vector<std::string>{});
    auto client = std::make_shared<net::MatrixClient>(http, "http://127.0.0.1:9", "token");
    return MirrorOpening::assemble(client, db, "@ich:fuzz.test", "GERAET");
  }();
  return m;
}

void applySync(const Json& answer) {
  MirrorObject& m = *mirror();
  std::lock_guard lock(m.db().lock());
  store::Transaction tx(m.db());  // never committed
  TimelineHub& timelines = m.timelines();
  SyncApplier applier(m.db(), m.userId(), [&timelines](const std::string& roomId, const Json& timeline) {
    timelines.storeSyncTimeline(roomId, timeline);
  });
  applier.apply(answer, SyncApplier::Options{true, 1000});
}

void readPage(const Json& answer) {
  const HistoryPager::Page page = HistoryPager::pageOf(answer, "!raum:fuzz.test", "t1");
  for (const TimelineEvent& event : page.events) static_cast<void>(event.eventId);
}

void readEvent(const Json& answer) {
  std::string why;
  static_cast<void>(TimelineEvent::fromServer(answer, why));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  net::AnswerLimits sync;
  sync.maxValues = SyncTuning{}.maxAnswerValues;
  const net::ParsedAnswer parsed = net::parseServerAnswer(body, sync);
  if (parsed.fault != net::AnswerFault::None) return 0;
  try {
    applySync(parsed.value);
  } catch (const NativeError&) {
    // An answer the sync refuses as a whole (no next_batch) is a clear failure of that cycle.
  }
  try {
    readPage(parsed.value);
  } catch (const NativeError&) {
  }
  readEvent(parsed.value);
  return 0;
}
