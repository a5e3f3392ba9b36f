// What the trip page's "Ablauf" tab costs on the UI thread after one revision of its store (goal:
// under 3 ms): a trip of 150 legs, 300 appointments and 30 stays is collected, sorted and handed
// to the row model, whose diff sends only what changed (here one appointment moved to another
// day each revision), beside reading the three lists from the store alone.

#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/travel/personal_travel_store.h"
#include "plugins/travel/trip_item_rules.h"
#include "run_task.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace diz;
using namespace diz::plugins::travel;
using diz::plugins::RecordTime;

namespace {

const QString kTrip = QStringLiteral("trip_1");

RecordTime at(int day, int hour) { return RecordTime{QDateTime(QDate(2026, 6, 1 + day % 28), QTime(hour % 24, 0)), 0}; }

Json tripDocument() {
  Json legs = Json::array();
  for (int i = 0; i < 150; ++i) {
    TravelLeg leg;
    leg.id = QStringLiteral("leg_%1").arg(i);
    leg.tripId = kTrip;
    leg.type = i % 2 ? QStringLiteral("train") : QStringLiteral("flight");
    leg.depLoc = QStringLiteral("Von %1").arg(i);
    leg.arrLoc = QStringLiteral("Nach %1").arg(i);
    leg.depTime = at(i, 6 + i);
    leg.arrTime = at(i, 8 + i);
    leg.bookingRef = QStringLiteral("B%1").arg(i);
    legs.push_back(leg.toJson());
  }
  Json stays = Json::array();
  for (int i = 0; i < 30; ++i) {
    TravelStay stay;
    stay.id = QStringLiteral("stay_%1").arg(i);
    stay.tripId = kTrip;
    stay.name = QStringLiteral("Hotel %1").arg(i);
    stay.checkIn = at(i, 0);
    stay.checkOut = at(i + 1, 0);
    stay.earliestCheckin = 900;
    stay.latestCheckout = 660;
    stays.push_back(stay.toJson());
  }
  Json agenda = Json::array();
  for (int i = 0; i < 300; ++i) {
    TravelAgendaItem item;
    item.id = QStringLiteral("ag_%1").arg(i);
    item.tripId = kTrip;
    item.title = QStringLiteral("Termin %1").arg(i);
    item.start = at(i, 9 + i % 12);
    item.allDay = i % 10 == 0;
    if (!item.allDay) item.end = at(i, 10 + i % 12);
    item.location = QStringLiteral("Ort %1").arg(i);
    agenda.push_back(item.toJson());
  }
  TravelTrip trip;
  trip.id = kTrip;
  trip.name = QStringLiteral("Rundreise");
  trip.destination = QStringLiteral("Portugal");
  trip.startDate = at(0, 0);
  trip.endDate = at(27, 0);
  return Json{{"trips", Json::array({trip.toJson()})},
              {"legs", legs},
              {"stays", stays},
              {"documents", Json::array()},
              {"packing", Json::array()},
              {"expenses", Json::array()},
              {"agenda", agenda}};
}

PersonalTravelStore::Parts storeParts() {
  PersonalTravelStore::Parts parts;
  parts.readDocument = []() -> QCoro::Task<std::optional<Json>> { co_return tripDocument(); };
  parts.writeDocument = [](Json) -> QCoro::Task<void> { co_return; };
  parts.readSecret = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
  parts.writeSecret = [](QString, QString) -> QCoro::Task<void> { co_return; };
  parts.removeSecret = [](QString) -> QCoro::Task<void> { co_return; };
  parts.secretPrefix = QStringLiteral("travel_stay_pin_@bank:hs_");
  return parts;
}

struct Trip {
  PersonalTravelStore store{storeParts()};
  // The tab's rows, filled as the tab fills them on a revision.
  plugins::KeyedRowModel rows{
      {"key", "time", "allDay", "icon", "title", "subtitle", "notes", "editable", "kind", "itemId", "header"}};

  // The tab's rows over the trip's revisions, as the tab keeps them.
  TimelineRowCache cache;

  Trip() {
    diz::testing::runTask(store.load());
    update();
    if (rows.rowCountValue() != 452) throw std::runtime_error("the timeline did not collect the trip");
  }
  void update() { rows.setRows(cache.rowsOf(store, kTrip)); }
};

void BM_TripTimelineStoreReadFloor(benchmark::State& state) {
  Trip trip;
  for (auto _ : state) {
    benchmark::DoNotOptimize(trip.store.legsOfTrip(kTrip));
    benchmark::DoNotOptimize(trip.store.staysOfTrip(kTrip));
    benchmark::DoNotOptimize(trip.store.agendaOfTrip(kTrip));
  }
}
BENCHMARK(BM_TripTimelineStoreReadFloor)->Unit(benchmark::kMicrosecond);

void BM_TripTimelineUpdate(benchmark::State& state) {
  Trip trip;
  TravelAgendaItem moved = trip.store.agendaOfTrip(kTrip).first();
  int day = 0;
  for (auto _ : state) {
    // The revision: one appointment on another day, outside the measured part.
    state.PauseTiming();
    moved.start = at(++day, 9);
    diz::testing::runTask(trip.store.updateAgendaItem(moved));
    state.ResumeTiming();
    trip.update();
    benchmark::DoNotOptimize(trip.rows.lastChanges());
  }
  state.counters["rows"] = double(trip.rows.rowCountValue());
}
BENCHMARK(BM_TripTimelineUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
