#include "mirror/sync_engine.h"

#include "crypto/device_encryption.h"
#include "crypto/key_backup.h"
#include "crypto/room_encryption.h"
#include "event/json_fields.h"
#include "handle/mirror_object.h"
#include "mirror/abort_switch.h"
#include "mirror/mirror_core.h"
#include "mirror/mirror_meta.h"
#include "mirror/room_summary_builder.h"
#include "mirror/sync_applier.h"
#include "net/answer_tree.h"
#include "net/json.h"
#include "runtime/native_error.h"
#include "runtime/native_log.h"
#include "store/database.h"
#include "timeline/readable_event.h"
#include "timeline/timeline_hub.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>

namespace diz::native {

namespace {

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Ends the cycle in the switch whatever happens.
struct CycleGuard {
  AbortSwitch& abort;
  ~CycleGuard() { abort.end(); }
};

}  // namespace

SyncEngine::SyncEngine(MirrorObject& owner, AbortSwitch& abort) : m_owner(owner), m_abort(abort) {}

void SyncEngine::setTuning(const SyncTuning& tuning) {
  std::lock_guard cycle(m_cycle);
  m_tuning = tuning;
}

void SyncEngine::setPresence(const std::string& presence) {
  if (presence != "online" && presence != "unavailable" && presence != "offline") {
    throw NativeError("Anwesenheit \"" + presence + "\" gibt es nicht");
  }
  std::lock_guard lock(m_presenceLock);
  m_presence = presence;
}

const char* SyncEngine::filterJson() {
  return R"({"room":{"timeline":{"limit":20},"state":{"lazy_load_members":true}}})";
}

namespace {

// Every m.room.encrypted event of the answer's room timelines, with its room.
std::vector<std::pair<std::string, const Json*>> encryptedEventsOf(const Json& body) {
  std::vector<std::pair<std::string, const Json*>> out;
  const Json* rooms = jsonObject(body, "rooms");
  if (!rooms) return out;
  for (const char* section : {"join", "leave"}) {
    const Json* list = jsonObject(*rooms, section);
    if (!list) continue;
    for (const auto& [roomId, room] : list->items()) {
      const Json* timeline = room.is_object() ? jsonObject(room, "timeline") : nullptr;
      const Json* events = timeline ? jsonArray(*timeline, "events") : nullptr;
      if (!events) continue;
      for (const Json& e : *events) {
        const std::string* type = e.is_object() ? jsonString(e, "type") : nullptr;
        if (type && *type == "m.room.encrypted") out.emplace_back(roomId, &e);
      }
    }
  }
  return out;
}

// The same from the document: the events' own trees, each with its room.
using EventTrees = std::vector<std::pair<std::string, Json>>;

EventTrees encryptedEventsOf(const net::SyncDocument& document) {
  EventTrees out = document.timelineEvents("join", "m.room.encrypted");
  EventTrees left = document.timelineEvents("leave", "m.room.encrypted");
  out.insert(out.end(), std::make_move_iterator(left.begin()), std::make_move_iterator(left.end()));
  return out;
}

std::vector<std::pair<std::string, const Json*>> eventsIn(const EventTrees& trees) {
  std::vector<std::pair<std::string, const Json*>> out;
  out.reserve(trees.size());
  for (const auto& [roomId, event] : trees) out.emplace_back(roomId, &event);
  return out;
}

// The work done on a thread of its own, joined when the returned thread goes; without a thread
// to be had it is done here and now (the returned thread is then not joinable).
template <typename Work>
std::jthread beside(Work& work) {
  try {
    return std::jthread([&work] { work(); });
  } catch (const std::system_error&) {
    work();
    return {};
  }
}

// SQLite's own size of the write-ahead log at which a commit copies it into the file.
constexpr int kAutoCheckpointPages = 1000;

// The tree freed on a thread of its own, joined when the returned thread goes; without a thread
// to be had it is freed here and now.
std::jthread freedBeside(Json tree) {
  try {
    return std::jthread([tree = std::move(tree)]() mutable { tree = Json(); });
  } catch (const std::system_error&) {
    tree = Json();  // what the thread did not take
    return {};
  }
}

}  // namespace

SyncResult SyncEngine::run(const Opt<Text>& since, I32 pollSeconds) {
  std::lock_guard cycle(m_cycle);
  switch (m_abort.begin()) {
    case AbortSwitch::Start::Run: break;
    case AbortSwitch::Start::Aborted: throw NativeError(kAbortedText);
    case AbortSwitch::Start::Superseded: throw NativeError(kSupersededText);
    case AbortSwitch::Start::Closed: throw NativeError(kClosedText);
  }
  CycleGuard guard{m_abort};
  crypto::DeviceEncryption* encryption = m_owner.encryption();
  // The device's keys go up beside the request and are on the server before the answer is
  // applied. The answer may have been made before they arrived: it counts none of them, and the
  // next one names the own device list as changed. This cycle tops up no keys by its counts; the
  // upload brought them to the target, and the next answer counts them.
  const bool keysOwed = encryption && encryption->ownKeysOwed();
  const auto sendKeys = [encryption] { encryption->beforeRequest(); };
  std::jthread keyUpload;
  if (keysOwed) keyUpload = beside(sendKeys);

  store::Database& db = m_owner.db();
  const bool complete = !since || since->empty();
  std::string token;
  if (complete) {
    std::lock_guard lock(db.lock());
    token = MirrorMeta::read(db).nextBatch;
  } else {
    token = *since;
  }

  // What a first sync left in the write-ahead log goes into the file while this request is out;
  // from then on commits copy the log again by themselves. A failure only leaves the pages in
  // the log, where every read finds them, for a later commit to copy.
  const auto copyLog = [&db] {
    try {
      db.checkpoint();
    } catch (const std::exception& e) {
      nativeLog(std::string("Abgleich: Protokollseiten nicht übernommen: ") + e.what());
    }
    try {
      db.setAutoCheckpoint(kAutoCheckpointPages);
    } catch (const std::exception& e) {
      nativeLog(std::string("Abgleich: Protokollgrenze nicht gesetzt: ") + e.what());
    }
  };
  std::jthread checkpoint;
  if (m_checkpointOwed) {
    m_checkpointOwed = false;
    checkpoint = beside(copyLog);
  }

  const int poll = std::clamp<int>(pollSeconds, 0, kMaxPollSeconds);
  // Only the state decides the request: a repeated cycle asks exactly what the failed one asked,
  // so a server still building (or caching) that answer serves the repeat with it.
  net::Query query{{"filter", filterJson()}, {"timeout", std::to_string(poll * 1000)}};
  if (!token.empty()) query.emplace_back("since", token);
  {
    std::lock_guard lock(m_presenceLock);
    if (!m_presence.empty()) query.emplace_back("set_presence", m_presence);
  }
  net::CallOptions options;
  const std::chrono::milliseconds transfer = std::chrono::seconds(poll) + m_tuning.transferSlack;
  // Without a token the server builds the whole account first, however long that takes it.
  options.timeout = token.empty() ? std::max(transfer, m_tuning.firstSyncLimit) : transfer;
  options.abort = m_abort.flag();
  options.answer.maxBytes = m_tuning.maxResponseBytes;
  options.answer.maxValues = m_tuning.maxAnswerValues;

  // The answer is read as simdjson's document and its rooms applied one at a time, each as a tree
  // of its own; only an answer that road does not take becomes one tree.
  Json body;
  std::unique_ptr<net::SyncDocument> document;
  try {
    body = m_owner.client().getUnlessTaken("/_matrix/client/v3/sync", query, options, [&](std::string& text) {
      document = net::SyncDocument::read(text, options.answer);
      return document != nullptr;
    });
    if (document) body = document->rest();
  } catch (const net::TransportError& e) {
    if (e.kind() == net::TransportFailure::Aborted) throw NativeError(m_abort.stopText());
    throw NativeError(e.what());
  } catch (const net::MatrixError& e) {
    throw NativeError(e.what());
  } catch (const std::exception& e) {
    throw NativeError(std::string("Sync-Antwort nicht lesbar: ") + e.what());
  }
  if (keyUpload.joinable()) keyUpload.join();
  if (!body.is_object()) throw NativeError("Sync-Antwort ist kein JSON-Objekt");

  // The senders' device lists first, outside the transaction: they need the server.
  crypto::ServerKeyCounts keyCounts;
  if (encryption) {
    encryption->beforeApply(body);
    keyCounts = crypto::DeviceEncryption::keyCountsOf(body);
  }
  // The expensive part of decryption runs on several threads before the transaction.
  if (crypto::RoomEncryption* crypto = m_owner.crypto()) {
    if (document) {
      const EventTrees encrypted = encryptedEventsOf(*document);
      crypto->decryptAhead(eventsIn(encrypted));
    } else {
      crypto->decryptAhead(encryptedEventsOf(body));
    }
  }

  std::jthread release;
  SyncResult result;
  std::vector<std::string> changedTimelines;
  std::int64_t roomCount = 0;
  try {
    store::Transaction tx(db);
    // A newer mirror or a sign-out owns the store now: write nothing.
    if (m_abort.superseded() || m_abort.closed()) throw NativeError(m_abort.stopText());
    TimelineHub& timelines = m_owner.timelines();
    SyncApplier applier(
        db, m_owner.userId(),
        [&timelines](const std::string& roomId, const Json& timeline, std::vector<SyncTimelineEvent>& events) {
          timelines.storeSyncTimeline(roomId, timeline, events);
        });
    if (encryption) {
      applier.setDeviceEventDecryptor([encryption](const std::string& sender, const Json& content) {
        return encryption->receive(sender, content);
      });
      applier.setPlainKeyEventHandler(
          [encryption](const std::string& sender, const std::string& type, const Json& content) {
            return encryption->receivePlain(sender, type, content);
          });
    }
    // A first sync into an empty store writes every room's events before any is read by its
    // indexes: those are built once afterwards.
    const bool indexesAside = token.empty() && timelines.setIndexesAside();
    SyncApplier::RoomSource rooms;
    if (document) {
      rooms = [&document](const char* section, const SyncApplier::RoomVisitor& visit) {
        document->eachRoom(section, visit);
      };
    }
    SyncApplyOutcome outcome = applier.apply(body, SyncApplier::Options{!complete, nowMs()}, rooms);
    if (indexesAside) timelines.restoreIndexes();
    document.reset();
    // What is left of the answer (its whole tree when the document road was refused) is not
    // needed now: it is taken apart beside the summaries and the commit, and the cycle ends only
    // once it is gone.
    release = freedBeside(std::move(body));
    MirrorMeta::setNextBatch(db, outcome.nextBatch);
    RoomSummaryBuilder builder(db, m_owner.userId());
    // Rooms new to the store are summed up from the state just written, not read back.
    for (const RoomStateBatch& batch : outcome.stateBatches) {
      if (outcome.wholeStateRooms.count(batch.roomId) > 0) builder.knowState(batch.roomId, batch.events);
    }
    result.roomSummaries =
        complete || outcome.allRoomsChanged ? builder.buildAll() : builder.build(outcome.changedRooms);
    {
      auto count = db.statement("SELECT count(*) FROM mirror_rooms WHERE membership IN ('join', 'invite')");
      if (count->step()) roomCount = count->integer(0);
    }
    // A first sync writes the whole account at once. Its commit does not also copy the log into
    // the file, which the first sync would wait for: the next cycle does it beside its request.
    if (token.empty()) {
      m_checkpointOwed = true;
      db.setAutoCheckpoint(0);
    }
    tx.commit();

    result.nextBatch = std::move(outcome.nextBatch);
    result.roomListComplete = complete;
    result.removedRoomIds = std::move(outcome.removedRoomIds);
    result.removals = std::move(outcome.removals);
    result.stateBatches = std::move(outcome.stateBatches);
    result.presence = std::move(outcome.presence);
    result.typing = std::move(outcome.typing);
    result.accountData = std::move(outcome.accountData);
    result.timelineRooms = std::move(outcome.timelineRooms);
    result.changedStateTypes = std::move(outcome.changedStateTypes);
  } catch (const NativeError&) {
    throw;
  } catch (const std::exception& e) {
    throw NativeError(std::string("Abgleich nicht gespeichert: ") + e.what());
  }
  m_owner.timelines().cycleCommitted(result.timelineRooms);
  m_owner.core().noteCommitted(roomCount, true);
  if (encryption && !keysOwed) encryption->afterCycle(keyCounts);
  if (crypto::RoomEncryption* crypto = m_owner.crypto()) {
    crypto->sendKeyAnswers();
    crypto::RoomEncryption::Counts keys = crypto->takeCounts();
    result.answeredKeyRequests = keys.answeredRequests;
    result.takenOverSessions = keys.forwardedTaken;
    result.arrivedKeys = keys.arrivedKeys;
    result.keyLogLines = std::move(keys.logLines);
  }
  // The cycle's new sessions go into the key backup, outside the store's lock.
  if (crypto::KeyBackup* backup = m_owner.backup()) backup->uploadPending();
  return result;
}

}  // namespace diz::native
