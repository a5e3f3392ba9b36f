#include "timeline/timeline_hub.h"

#include "crypto/room_encryption.h"
#include "event/json_fields.h"
#include "event/server_event.h"
#include "handle/mirror_object.h"
#include "runtime/native_error.h"
#include "store/database.h"
#include "timeline/event_record_builder.h"
#include "timeline/history_pager.h"
#include "timeline/readable_event.h"
#include "timeline/server_call.h"
#include "timeline/timeline_sender.h"
#include "timeline/timeline_store.h"
#include "timeline/timeline_windows.h"

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <set>

namespace diz::native {

struct TimelineHub::Impl {
  explicit Impl(MirrorObject& owner)
      : owner(owner),
        store(owner.db()),
        windows(tuning),
        pager(store, owner.client(), tuning),
        sender(owner.client(), owner.userId(), tuning, store,
               [this](const std::string& roomId) { echoChanged(roomId); }) {}

  MirrorObject& owner;
  TimelineTuning tuning;
  TimelineStore store;
  TimelineWindows windows;
  HistoryPager pager;
  TimelineSender sender;

  // Rooms stored by the running sync cycle; announced once it committed.
  std::mutex stageMutex;
  std::set<std::string> stagedRooms;
  std::set<std::string> stagedResets;

  // One "load older" per room at a time.
  std::mutex pagingMutex;
  std::map<std::string, std::shared_ptr<std::mutex>> pagingLocks;

  std::shared_ptr<std::mutex> pagingLock(const std::string& roomId) {
    std::lock_guard lock(pagingMutex);
    auto& slot = pagingLocks[roomId];
    if (!slot) slot = std::make_shared<std::mutex>();
    return slot;
  }

  // A send changed its echo: tidy up and wake the room's waiters. Never throws, since a send
  // that could not announce itself would block its room's queue.
  void echoChanged(const std::string& roomId) noexcept {
    try {
      pruneEchoes(roomId);
    } catch (const std::exception& e) {
      nativeLog("Zeitleiste von " + roomId + ": eigene Ereignisse nicht abgeglichen: " + e.what());
    }
    windows.changed(roomId);
  }

  // The echoes whose server copy is stored go.
  void pruneEchoes(const std::string& roomId) {
    std::vector<std::string> stored;
    for (const SendQueue::Echo& echo : sender.queue().echoes(roomId)) {
      if (store.holdsEcho(roomId, *echo.event.transactionId, echo.event.eventId)) {
        stored.push_back(*echo.event.transactionId);
      }
    }
    sender.queue().dropEchoes(roomId, stored);
  }

  std::vector<TimelineEvent> relationsWithEchoes(const std::string& roomId, const std::string& eventId,
                                                 const std::vector<SendQueue::Echo>& echoes) {
    std::vector<TimelineEvent> relations;
    if (eventId.empty()) return relations;
    relations = store.relationsOf(roomId, eventId);
    for (const SendQueue::Echo& echo : echoes) {
      if (echo.state != DizSendezustand::gescheitert && echo.event.relTarget == eventId) {
        relations.push_back(echo.event);
      }
    }
    return relations;
  }

  // The stored events of the window; moves the extent when the window is new or over its limit.
  std::vector<TimelineEvent> windowEvents(const std::string& roomId) {
    TimelineWindows::Extent extent = windows.extent(roomId);
    std::vector<TimelineEvent> events;
    if (!extent.anchor) {
      events = store.newestVisible(roomId, tuning.initialWindow);
      if (!events.empty()) {
        extent.anchor = events.front().position;
        windows.setExtent(roomId, extent);
      }
      return events;
    }
    events = store.visibleFrom(roomId, *extent.anchor, extent.limit + 1);
    if (static_cast<int>(events.size()) > extent.limit) {
      events.erase(events.begin(), events.begin() + (static_cast<long>(events.size()) - extent.limit));
      extent.anchor = events.front().position;
      windows.setExtent(roomId, extent);
    }
    return events;
  }

  TimelinePage buildWindow(const std::string& roomId) {
    TimelinePage page;
    std::uint64_t version = 0;
    {
      std::lock_guard lock(store.db().lock());
      version = windows.version(roomId);
      const std::vector<TimelineEvent> events = windowEvents(roomId);
      std::vector<SendQueue::Echo> echoes = sender.queue().echoes(roomId);
      std::erase_if(echoes, [&](const SendQueue::Echo& e) {
        return store.holdsEcho(roomId, *e.event.transactionId, e.event.eventId);
      });
      for (const TimelineEvent& e : events) {
        page.events.push_back(EventRecordBuilder::build(e, relationsWithEchoes(roomId, e.eventId, echoes)));
      }
      for (const SendQueue::Echo& echo : echoes) {
        if (echo.event.hidden()) continue;
        page.events.push_back(
            EventRecordBuilder::build(echo.event, relationsWithEchoes(roomId, echo.event.eventId, echoes), echo.state));
      }
      const TimelineStore::RoomState state = store.roomState(roomId);
      const bool serverHasOlder = !state.atStart && state.prevBatch && !state.prevBatch->empty();
      page.hasOlder = serverHasOlder || (!events.empty() && store.hasVisibleBefore(roomId, events.front().position));
    }
    page.version = version;
    windows.delivered(roomId, version);
    return page;
  }

  // A key arrived: the room's stored events of that session are decrypted again, in place.
  // Runs inside the sync cycle or a key exchange, with the database lock taken here.
  void sessionArrived(const std::string& roomId, const std::string& sessionId) noexcept {
    crypto::RoomEncryption* crypto = owner.crypto();
    if (!crypto) return;
    try {
      bool changed = false;
      std::lock_guard lock(store.db().lock());
      for (const TimelineEvent& stored : store.encryptedOf(roomId, sessionId)) {
        const Json raw{{"event_id", stored.eventId},
                       {"sender", stored.sender},
                       {"type", stored.type},
                       {"content", stored.content},
                       {"origin_server_ts", stored.originServerTs}};
        std::string why;
        std::optional<TimelineEvent> clear = readableEvent(crypto, roomId, raw, why);
        if (!clear || clear->type == kEncryptedType) continue;
        store.replaceDecrypted(roomId, *clear);
        changed = true;
      }
      if (changed) windows.changed(roomId);
    } catch (const std::exception& e) {
      nativeLog("Zeitleiste von " + roomId + ": nachgereichter Schlüssel nicht angewandt: " + e.what());
    }
  }

  Opt<EventRecord> recordOf(const std::string& roomId, const TimelineEvent& event) {
    std::lock_guard lock(store.db().lock());
    return EventRecordBuilder::build(event, relationsWithEchoes(roomId, event.eventId, sender.queue().echoes(roomId)));
  }
};

TimelineHub::TimelineHub(MirrorObject& owner) : m_impl(std::make_unique<Impl>(owner)) {
  if (crypto::RoomEncryption* crypto = owner.crypto()) {
    m_impl->sender.setEncryption(crypto);
    m_impl->pager.setEncryption(crypto);
    crypto->setSessionArrived([impl = m_impl.get()](const std::string& roomId, const std::string& sessionId) {
      impl->sessionArrived(roomId, sessionId);
    });
  }
}

TimelineHub::~TimelineHub() {
  if (crypto::RoomEncryption* crypto = m_impl->owner.crypto()) crypto->setSessionArrived({});
  m_impl->windows.shutdown();
  m_impl->sender.shutdown();
}

TimelineSender& TimelineHub::sender() { return m_impl->sender; }

int TimelineHub::waitingCount(const std::string& roomId) { return m_impl->windows.waiterCount(roomId); }

void TimelineHub::setTuning(const TimelineTuning& tuning) { m_impl->tuning = tuning; }

void TimelineHub::storeSyncTimeline(const std::string& roomId, const Json& timeline) {
  std::vector<SyncTimelineEvent> events;
  if (const Json* list = timeline.is_object() ? jsonArray(timeline, "events") : nullptr) {
    events.reserve(list->size());
    for (const Json& raw : *list) events.emplace_back(raw, ServerEvent::read(raw));
  }
  storeSyncTimeline(roomId, timeline, events);
}

void TimelineHub::storeSyncTimeline(const std::string& roomId, const Json& timeline,
                                    std::vector<SyncTimelineEvent>& read) {
  if (!timeline.is_object()) {
    nativeLog("Zeitleiste von " + roomId + ": Abschnitt ist kein Objekt, übersprungen");
    return;
  }
  if (const auto list = timeline.find("events"); list != timeline.end() && !list->is_array()) {
    nativeLog("Zeitleiste von " + roomId + ": \"events\" ist keine Liste, übersprungen");
    return;
  }
  std::vector<TimelineEvent> events;
  events.reserve(read.size());
  for (SyncTimelineEvent& one : read) {
    std::string why;
    // The store takes each event's content as text: no copy of its tree is made.
    if (readableSyncEvent(m_impl->owner.crypto(), roomId, one, why)) {
      events.push_back(std::move(*one.event));
    } else {
      nativeLog("Zeitleiste von " + roomId + ": fehlerhaftes Ereignis übersprungen: " + why);
    }
  }
  const auto limitedIt = timeline.find("limited");
  const bool limited = limitedIt != timeline.end() && limitedIt->is_boolean() && limitedIt->get<bool>();
  std::optional<std::string> prevBatch;
  if (const auto it = timeline.find("prev_batch"); it != timeline.end() && it->is_string()) {
    prevBatch = it->get<std::string>();
  }
  // A store failure is no bad server data: it reaches the sync engine, whose cycle then rolls back.
  const TimelineStore::SyncOutcome outcome = m_impl->store.appendSync(roomId, events, limited, prevBatch);
  std::lock_guard lock(m_impl->stageMutex);
  if (outcome.changed) m_impl->stagedRooms.insert(roomId);
  if (outcome.reset) m_impl->stagedResets.insert(roomId);
}

bool TimelineHub::setIndexesAside() { return m_impl->store.setIndexesAside(); }

void TimelineHub::restoreIndexes() { m_impl->store.restoreIndexes(); }

void TimelineHub::cycleCommitted(const std::vector<std::string>& changedRooms) {
  std::set<std::string> rooms(changedRooms.begin(), changedRooms.end());
  std::set<std::string> resets;
  {
    std::lock_guard lock(m_impl->stageMutex);
    rooms.insert(m_impl->stagedRooms.begin(), m_impl->stagedRooms.end());
    resets.swap(m_impl->stagedResets);
    m_impl->stagedRooms.clear();
  }
  for (const std::string& roomId : resets) m_impl->windows.forgetExtent(roomId);
  for (const std::string& roomId : rooms) {
    try {
      m_impl->pruneEchoes(roomId);
    } catch (const std::exception& e) {
      nativeLog("Zeitleiste von " + roomId + ": eigene Ereignisse nicht abgeglichen: " + e.what());
    }
    m_impl->windows.changed(roomId);
  }
}

std::vector<std::string> TimelineHub::roomsWithGaps() { return m_impl->store.roomsWithGaps(); }

Opt<EventRecord> TimelineHub::latestEvent(const std::string& roomId) {
  std::lock_guard lock(m_impl->store.db().lock());
  const std::vector<TimelineEvent> newest = m_impl->store.newestVisible(roomId, 1);
  if (newest.empty()) return std::nullopt;
  return m_impl->recordOf(roomId, newest.front());
}

void TimelineHub::openTimeline(const std::string& roomId) {
  requireNonEmpty(roomId, "Raum-ID");
  m_impl->windows.open(roomId);
}

void TimelineHub::closeTimeline(const std::string& roomId) { m_impl->windows.close(roomId); }

void TimelineHub::reopenTimeline(const std::string& roomId) {
  requireNonEmpty(roomId, "Raum-ID");
  m_impl->windows.reopen(roomId);
}

TimelinePage TimelineHub::window(const std::string& roomId) {
  requireNonEmpty(roomId, "Raum-ID");
  return serverCall("Zeitleiste lesen", [&] { return m_impl->buildWindow(roomId); });
}

TimelinePage TimelineHub::loadOlder(const std::string& roomId, int count) {
  requireNonEmpty(roomId, "Raum-ID");
  count = std::clamp(count <= 0 ? 30 : count, 1, 1000);
  Impl& d = *m_impl;
  const std::shared_ptr<std::mutex> paging = d.pagingLock(roomId);
  std::lock_guard pagingGuard(*paging);
  return serverCall("Ältere Ereignisse laden", [&] {
    std::int64_t oldestShown = INT64_MAX;
    int shown = 0;
    {
      std::lock_guard lock(d.store.db().lock());
      const std::vector<TimelineEvent> current = d.windowEvents(roomId);
      if (!current.empty()) oldestShown = current.front().position;
      shown = static_cast<int>(current.size());
    }
    std::optional<std::int64_t> anchor;
    for (int pages = 0;; ++pages) {
      const std::vector<TimelineEvent> older = d.store.visibleBefore(roomId, oldestShown, count);
      if (!older.empty()) anchor = older.back().position;
      if (static_cast<int>(older.size()) >= count || pages >= d.tuning.maxPagesPerLoad) break;
      // The request runs without the database lock.
      if (!d.pager.fetchOlderPage(roomId)) break;
    }
    if (anchor) d.windows.setExtent(roomId, {anchor, std::max(d.tuning.maxWindow, shown + count)});
    return d.buildWindow(roomId);
  });
}

Opt<TimelinePage> TimelineHub::waitForChange(const std::string& roomId, int timeoutMs) {
  requireNonEmpty(roomId, "Raum-ID");
  const int bounded = std::clamp(timeoutMs, 0, 300000);
  if (!m_impl->windows.waitForChange(roomId, std::chrono::milliseconds(bounded))) return std::nullopt;
  return window(roomId);
}

Opt<EventRecord> TimelineHub::fetchEvent(const std::string& roomId, const std::string& eventId) {
  requireNonEmpty(roomId, "Raum-ID");
  requireNonEmpty(eventId, "Ereignis-ID");
  return serverCall("Ereignis holen", [&]() -> Opt<EventRecord> {
    if (auto stored = m_impl->store.find(roomId, eventId)) return m_impl->recordOf(roomId, *stored);
    Json raw;
    try {
      net::CallOptions options;
      options.timeout = m_impl->tuning.requestTimeout;
      raw = m_impl->owner.client().get("/_matrix/client/v3/rooms/" + net::MatrixClient::escape(roomId) + "/event/" +
                                           net::MatrixClient::escape(eventId),
                                       {}, options);
    } catch (const net::MatrixError& e) {
      if (e.errcode() == "M_NOT_FOUND") return std::nullopt;
      throw;
    }
    std::string why;
    auto event = readableEvent(m_impl->owner.crypto(), roomId, raw, why);
    if (!event) throw NativeError("Ereignis " + eventId + " vom Server nicht lesbar: " + why);
    return m_impl->recordOf(roomId, *event);
  });
}

Opt<EventRecord> TimelineHub::serverLatest(const std::string& roomId) {
  requireNonEmpty(roomId, "Raum-ID");
  return serverCall("Neuestes Ereignis holen", [&]() -> Opt<EventRecord> {
    const HistoryPager::Page page = m_impl->pager.fetchPage(roomId, "", 1);
    if (page.events.empty()) return std::nullopt;
    return m_impl->recordOf(roomId, page.events.front());
  });
}

}  // namespace diz::native
