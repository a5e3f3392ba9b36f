// What a travel room's store costs on the UI thread (goal: under 5 ms): it rebuilds on every
// timeline change, folding the seven record types of 3,000 messages (40 trips, 800 records of the
// other kinds, 200 superseded versions of them, the rest chat), beside one grouping pass over the
// same snapshot.

#include "backend/timeline/room_timeline.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/travel/travel_room_store.h"
#include "run_task.h"

#include <benchmark/benchmark.h>

using namespace diz;
using namespace diz::plugins::travel;
using diz::plugins::RecordTime;

namespace {

// Times a full rebuild of one room's store against a single grouping pass over the same messages.
// A generated history is applied to a timeline, and the store reads it through stubbed parts that
// answer at once. The Room constructor loads the store and checks its counts before any timing
// starts, so both loops run on a store known to have folded the whole history.
const QString kRoom = QStringLiteral("!reise:hs");

QString person(int i) { return QStringLiteral("@p%1:hs").arg(i); }

// The number n becomes the event id and must be unique within the history, since both versions of
// a record are separate events.
bridge::EventRecord record(int n, const QString& type, const QString& sender, const Json& content, qint64 ms) {
  bridge::EventRecord event;
  event.eventId = QStringLiteral("$e%1").arg(n);
  event.senderId = sender;
  event.eventType = type;
  event.contentJson = QString::fromStdString(content.dump());
  event.originServerTs = ms;
  event.sendState = bridge::DizSendezustand::bestaetigt;
  return event;
}

// The record id depends only on kind and i, while version changes one other field, so two calls
// with the same i give two versions of one record that differ in content. For i = 4 and kind 4 the
// amount goes from 1004 to 1005. The kind numbers follow the order of kKinds.
Json recordJson(int kind, int i, const QString& tripId, int version) {
  // Each record lies one hour after the one before it, 3,600,000,000 microseconds.
  const RecordTime at = RecordTime::fromMicrosLocal(1'780'000'000'000'000 + qint64(i) * 3'600'000'000);
  switch (kind) {
    case 0: {
      TravelLeg leg;
      leg.id = QStringLiteral("leg_%1").arg(i);
      leg.tripId = tripId;
      leg.type = QStringLiteral("train");
      leg.depLoc = QStringLiteral("Ort %1").arg(version);
      leg.depTime = at;
      leg.arrTime = at;
      return leg.toJson();
    }
    case 1: {
      TravelStay stay;
      stay.id = QStringLiteral("stay_%1").arg(i);
      stay.tripId = tripId;
      stay.name = QStringLiteral("Unterkunft %1").arg(version);
      stay.checkIn = at;
      stay.checkOut = at;
      stay.earliestCheckin = 900;
      return stay.toJson();
    }
    case 2: {
      TravelDocument document;
      document.id = QStringLiteral("doc_%1").arg(i);
      document.tripId = tripId;
      document.ref = QStringLiteral("R-%1").arg(version);
      return document.toJson();
    }
    case 3: {
      TravelPackingItem item;
      item.id = QStringLiteral("pack_%1").arg(i);
      item.tripId = tripId;
      item.name = QStringLiteral("Sache");
      item.checked = version % 2 == 1;
      return item.toJson();
    }
    case 4: {
      TravelExpense expense;
      expense.id = QStringLiteral("exp_%1").arg(i);
      expense.tripId = tripId;
      expense.amount = 1000 + i + version;
      expense.paidBy = person(i % 6);
      return expense.toJson();
    }
    default: {
      TravelAgendaItem item;
      item.id = QStringLiteral("ag_%1").arg(i);
      item.tripId = tripId;
      item.title = QStringLiteral("Termin %1").arg(version);
      item.start = at;
      item.end = at;
      return item.toJson();
    }
  }
}

// Indexed by the kind that recordJson switches on. Reordering one without the other would send a
// record's content under the wrong event type.
const QStringList kKinds{kLegType, kStayType, kDocumentType, kPackingType, kExpenseType, kAgendaType};

// Oldest first, as the core gives a window.
bridge::TimelinePage travelHistory() {
  bridge::TimelinePage page;
  qint64 ms = 1'700'000'000'000;
  int n = 0;
  for (int t = 0; t < 40; ++t) {
    TravelTrip trip;
    trip.id = QStringLiteral("trip_%1").arg(t);
    trip.name = QStringLiteral("Reise %1").arg(t);
    trip.startDate = RecordTime::fromMicrosLocal(1'780'000'000'000'000);
    trip.endDate = trip.startDate;
    page.events.append(record(n++, kTripType, person(t % 6), trip.toJson(), ms++));
  }
  // 800 records, the first 200 of them in an older version before.
  for (int i = 0; i < 1000; ++i) {
    // The first 200 rounds write version 0 of ids 0 to 199, the other 800 write version 1 of ids 0
    // to 799. Id 5, for example, is written at i = 5 and again at i = 205. Kind, sender and trip
    // all derive from the id, so both versions agree in them.
    const int id = i < 200 ? i : i - 200;
    const int version = i < 200 ? 0 : 1;
    const int kind = id % 6;
    page.events.append(record(n++, kKinds[kind], person(id % 6),
                              recordJson(kind, id, QStringLiteral("trip_%1").arg(id % 40), version), ms++));
  }
  // Trips and records have used 1,040 numbers, so 1,960 chat messages follow, which the store has
  // to pass over.
  while (n < 3000) {
    page.events.append(record(n, QStringLiteral("m.room.message"), person(n % 6),
                              Json{{"msgtype", "m.text"}, {"body", "hallo"}}, ms++));
    // Counted up on its own line because n is read twice in the call above, and the order in which
    // arguments are evaluated is not fixed.
    ++n;
  }
  page.hasOlder = false;
  return page;
}

plugins::TimelineStoreParts roomParts(const std::shared_ptr<backend::RoomTimeline>& timeline) {
  plugins::TimelineStoreParts parts;
  // The timeline is handed to the inner coroutine as a parameter so that its frame owns a
  // reference, independent of how long the outer lambda lives.
  parts.openTimeline = [timeline](const QString&) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
    return [](std::shared_ptr<backend::RoomTimeline> t) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
      co_return t;
    }(timeline);
  };
  parts.loadOlder = [](std::shared_ptr<backend::RoomTimeline>) -> QCoro::Task<void> { co_return; };
  parts.redact = [](QString, QString, std::optional<QString>) -> QCoro::Task<void> { co_return; };
  // Another member's view: none of the versions is its own, so nothing is redacted.
  parts.ownUserId = [] { return std::optional<QString>(QStringLiteral("@leser:hs")); };
  // A fixed clock keeps runs comparable. It lies after every generated record time, the last of
  // which is 799 hours past the base.
  parts.nowMicros = [] { return qint64(1'800'000'000'000'000); };
  return parts;
}

// The timeline is filled before the store is created, so the first load already finds the complete
// history.
struct Room {
  std::shared_ptr<backend::RoomTimeline> timeline =
      std::make_shared<backend::RoomTimeline>(kRoom, bridge::DizSpiegel{});
  std::shared_ptr<TravelRoomStore> store;

  Room() {
    timeline->applyWindow(travelHistory(), true);
    store = std::make_shared<TravelRoomStore>(kRoom, roomParts(timeline));
    diz::testing::runTask(store->ensureLoaded());
    // The event count includes superseded versions: 40 trips and 1,000 record messages make 1,040,
    // although only 840 records are current. Changing the amounts in travelHistory means changing
    // these numbers too.
    if (store->tripList().size() != 40 || store->travelEventCount() != 1040) {
      throw std::runtime_error("the store did not fold the room");
    }
  }
};

// Groups one record type only. The snapshot is taken inside the loop, so its cost is part of this
// floor.
void BM_TravelGroupingPassFloor(benchmark::State& state) {
  Room room;
  for (auto _ : state) {
    const QList<backend::DizMessage> snapshot = room.timeline->messageSnapshot();
    const plugins::RecordGroups groups = plugins::groupRecordEvents(snapshot, kLegType);
    benchmark::DoNotOptimize(groups);
  }
}
BENCHMARK(BM_TravelGroupingPassFloor)->Unit(benchmark::kMicrosecond);

// Rebuilds from an unchanged timeline, so every round folds the same 3,000 messages. Reading the
// trip list afterwards is timed as well and keeps the result in use.
void BM_TravelStoreRebuild(benchmark::State& state) {
  Room room;
  for (auto _ : state) {
    room.store->rebuild();
    benchmark::DoNotOptimize(room.store->tripList());
  }
  // Taken after the loop, so this extra snapshot is not timed.
  state.counters["messages"] = double(room.timeline->messageSnapshot().size());
}
BENCHMARK(BM_TravelStoreRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
