// What the own travel planner's redraw costs on the UI thread (goal: under 5 ms) after one
// store's revision: 20 travel rooms of 10 trips each (every trip with a leg, a stay and two
// packing items) and 50 personal trips, beside reading the trip lists of the 21 stores alone.

#include "backend/timeline/room_timeline.h"
#include "plugins/travel/travel_screens.h"
#include "run_task.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace diz;
using namespace diz::plugins::travel;
using diz::plugins::RecordTime;

namespace {

// Builds a planner from generated data and times two loops over it, one asking the stores for
// their trip lists and one redrawing the screen. Generated messages fill one timeline per room,
// each timeline feeds a room store through stubbed parts, and the screen controller reads those
// stores together with the personal one. Loading happens once in the Planner constructor, before
// the timed loop, and throws when the expected trips are missing, so no loop measures an empty
// planner.
bridge::EventRecord record(int n, const QString& type, const Json& content) {
  bridge::EventRecord event;
  event.eventId = QStringLiteral("$e%1").arg(n);
  event.senderId = QStringLiteral("@p:hs");
  event.eventType = type;
  event.contentJson = QString::fromStdString(content.dump());
  event.originServerTs = 1'700'000'000'000 + n;
  event.sendState = bridge::DizSendezustand::bestaetigt;
  return event;
}

// Counts in steps of 86,400,000,000 microseconds, one day, from a fixed base, so dates are the
// same in every run. Negative offsets give days before the base.
RecordTime day(int offset) {
  return RecordTime::fromMicrosLocal(1'780'000'000'000'000 + qint64(offset) * 86'400'000'000);
}

TravelTrip tripOf(const QString& id, int offset) {
  TravelTrip trip;
  trip.id = id;
  trip.name = QStringLiteral("Reise ") + id;
  trip.destination = QStringLiteral("Ziel");
  trip.startDate = day(offset);
  trip.endDate = day(offset + 5);
  return trip;
}

// Makes 50 messages per room, five for each trip. The offset room * 10 + t - 100 spreads the trips
// without overlap of start days: room 0 begins at day -100 and room 19 ends at day 99. Event ids
// restart at $e0 in every room, which is enough because each room has its own timeline, while the
// record ids carry the room number.
bridge::TimelinePage roomHistory(int room) {
  bridge::TimelinePage page;
  int n = 0;
  for (int t = 0; t < 10; ++t) {
    const QString tripId = QStringLiteral("trip_%1_%2").arg(room).arg(t);
    page.events.append(record(n++, kTripType, tripOf(tripId, room * 10 + t - 100).toJson()));
    TravelLeg leg;
    leg.id = QStringLiteral("leg_%1_%2").arg(room).arg(t);
    leg.tripId = tripId;
    leg.depTime = day(t);
    leg.arrTime = day(t);
    page.events.append(record(n++, kLegType, leg.toJson()));
    TravelStay stay;
    stay.id = QStringLiteral("stay_%1_%2").arg(room).arg(t);
    stay.tripId = tripId;
    stay.checkIn = day(t);
    stay.checkOut = day(t + 1);
    page.events.append(record(n++, kStayType, stay.toJson()));
    for (int p = 0; p < 2; ++p) {
      TravelPackingItem item;
      item.id = QStringLiteral("pack_%1_%2_%3").arg(room).arg(t).arg(p);
      item.tripId = tripId;
      item.name = QStringLiteral("Sache");
      // One item of each trip is packed and one is open.
      item.checked = p == 0;
      page.events.append(record(n++, kPackingType, item.toJson()));
    }
  }
  // The window is the whole history, which fits the loadOlder stub in roomParts that delivers
  // nothing.
  page.hasOlder = false;
  return page;
}

plugins::TimelineStoreParts roomParts(const std::shared_ptr<backend::RoomTimeline>& timeline) {
  plugins::TimelineStoreParts parts;
  // The inner lambda is the coroutine and takes the timeline as a parameter, because parameters
  // are copied into the coroutine frame. Captures stay in the lambda object and would dangle if
  // that object were gone when the coroutine resumes.
  parts.openTimeline = [timeline](const QString&) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
    return [](std::shared_ptr<backend::RoomTimeline> t) -> QCoro::Task<std::shared_ptr<backend::RoomTimeline>> {
      co_return t;
    }(timeline);
  };
  parts.loadOlder = [](std::shared_ptr<backend::RoomTimeline>) -> QCoro::Task<void> { co_return; };
  parts.redact = [](QString, QString, std::optional<QString>) -> QCoro::Task<void> { co_return; };
  // The reader differs from @p:hs, the sender of every generated message, so no record is its own.
  parts.ownUserId = [] { return std::optional<QString>(QStringLiteral("@leser:hs")); };
  parts.nowMicros = [] { return qint64(1'800'000'000'000'000); };
  return parts;
}

// Serves a document of 50 trips starting three days apart, from day -60 to day 87, with all other
// lists empty. Writes are dropped and secrets read as absent, so no disk or key store access
// enters the timing.
PersonalTravelStore::Parts personalParts() {
  PersonalTravelStore::Parts parts;
  parts.readDocument = []() -> QCoro::Task<std::optional<Json>> {
    Json trips = Json::array();
    for (int t = 0; t < 50; ++t) trips.push_back(tripOf(QStringLiteral("trip_p%1").arg(t), t * 3 - 60).toJson());
    std::optional<Json> document = Json{
        {"trips", trips},           {"legs", Json::array()},     {"stays", Json::array()}, {"documents", Json::array()},
        {"packing", Json::array()}, {"expenses", Json::array()}, {"agenda", Json::array()}};
    co_return document;
  };
  parts.writeDocument = [](Json) -> QCoro::Task<void> { co_return; };
  parts.readSecret = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
  parts.writeSecret = [](QString, QString) -> QCoro::Task<void> { co_return; };
  parts.removeSecret = [](QString) -> QCoro::Task<void> { co_return; };
  return parts;
}

// The screen holds a pointer to personal and lambdas that capture this, so a Planner must stay
// where it was built. The screen is declared last and is therefore destroyed before the stores it
// reads.
struct Planner {
  QList<std::shared_ptr<backend::RoomTimeline>> timelines;
  QHash<QString, std::shared_ptr<TravelRoomStore>> stores;
  QStringList ids;
  PersonalTravelStore personal{personalParts()};
  TripScreenController screen;

  Planner() {
    for (int r = 0; r < 20; ++r) {
      const QString id = QStringLiteral("!reise%1:hs").arg(r);
      auto timeline = std::make_shared<backend::RoomTimeline>(id, bridge::DizSpiegel{});
      timeline->applyWindow(roomHistory(r), true);
      timelines.append(timeline);
      stores.insert(id, std::make_shared<TravelRoomStore>(id, roomParts(timeline)));
      ids.append(id);
    }
    screen.setSources({&personal, [this] { return ids; }, [this](const QString& id) { return stores.value(id); },
                       [](const QString&) { return qint64(3); }});
    // The room stores were only constructed above. The check below passes only once this load has
    // brought their trips to the screen: 20 rooms of 10 trips give 200 shared rows, and the
    // personal trips are counted apart.
    diz::testing::runTask(screen.runLoad());
    if (screen.shared()->rowCountValue() != 200 || personal.trips().size() != 50) {
      throw std::runtime_error("the planner did not load its trips");
    }
  }
};

void BM_TravelTripListsFloor(benchmark::State& state) {
  Planner planner;
  for (auto _ : state) {
    qsizetype count = planner.personal.trips().size();
    // The const view keeps the loop from detaching the hash, which would add a copy to the floor.
    // The sum is 50 + 20 * 10 = 250.
    for (const std::shared_ptr<TravelRoomStore>& store : std::as_const(planner.stores)) {
      count += store->tripList().size();
    }
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_TravelTripListsFloor)->Unit(benchmark::kMicrosecond);

void BM_TripScreenRedraw(benchmark::State& state) {
  Planner planner;
  for (auto _ : state) {
    planner.screen.redraw();
    benchmark::DoNotOptimize(planner.screen.shared()->rowCountValue());
  }
  // The shared rows leave out the personal trips, so their 50 is added by hand and has to follow
  // the count in personalParts.
  state.counters["cards"] = double(planner.screen.shared()->rowCountValue() + 50);
}
BENCHMARK(BM_TripScreenRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
