// The account's personal trips over an account-data door and a secure store the test holds: the
// load that waits for the document (and reads again after a failure), applyJson that replaces
// all seven lists or none, saves refused before a load, a failed save that reaches the caller and
// goes back to the saved document, the PIN kept on the device and never in the account data,
// upcoming and past trips at exactly now and a microsecond later, and a trip's removal with all
// its records in one save.

#include "plugins/travel/personal_travel_store.h"

#include "coroutine_gate.h"
#include "dev_log_capture.h"
#include "run_task.h"

#include "backend/base/user_message_error.h"
#include "base/diz_error.h"

#include <QHash>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace diz::plugins::travel::personal_store_test {
namespace {

using testing::CoroutineGate;
using testing::runTask;

QString s(const char* text) { return QString::fromUtf8(text); }

// The fixed clock, in microseconds. It lies after trip_old's end in 2025 and before trip_next's in
// 2099, and the boundary test below builds its two ends from it as kNow and kNow + 1.
constexpr qint64 kNow = 1'780'000'000'000'000;

// The account data of one type and the device's secure store.
struct Account {
  // nullopt stands for an account that has no such document yet, which a load takes as success
  // with empty lists.
  std::optional<Json> document;
  int reads = 0;
  // How many of the coming reads throw; each failing read takes one off, so 1 means that the first
  // read fails and the second succeeds.
  int readFailures = 0;
  // Not owned. While it is set, a read stops at the gate, so the gate has to outlive that read;
  // null lets reads through at once.
  CoroutineGate* readGate = nullptr;
  // Successful writes in order. A refused write leaves no entry, so the size counts the saves that
  // got through.
  QList<Json> writes;
  bool failWrite = false;
  QHash<QString, QString> secrets;
  qint64 nowMicros = kNow;

  // The lambdas capture this Account by pointer, so it must be alive at the same address whenever
  // the store calls one of them. In return, a switch such as failWrite or readGate works on a
  // store that already exists.
  PersonalTravelStore::Parts parts() {
    PersonalTravelStore::Parts parts;
    parts.readDocument = [this]() -> QCoro::Task<std::optional<Json>> {
      // Counted before the gate and the failure, so a read that throws counts as well.
      ++reads;
      // The wait comes before the failure switch and the document are looked at, so a held read
      // answers with the state at the time the gate opens.
      if (readGate) co_await readGate->wait();
      if (readFailures > 0) {
        --readFailures;
        throw DizError(s("Kontodaten nicht erreichbar"));
      }
      // A copy: the task's return takes its value away.
      std::optional<Json> copy = document;
      co_return copy;
    };
    parts.writeDocument = [this](Json content) -> QCoro::Task<void> {
      // Thrown before anything is recorded, so a failed save leaves both the list of writes and
      // the document as they were.
      if (failWrite) throw DizError(s("M_LIMIT_EXCEEDED"));
      writes.append(content);
      document = content;
      // With no co_await in the body, this statement is what makes the lambda a coroutine; the
      // throw above then reaches the caller through the awaited task.
      co_return;
    };
    parts.readSecret = [this](QString key) -> QCoro::Task<std::optional<QString>> {
      // A missing key is reported as nullopt, which keeps it apart from a stored empty text.
      if (!secrets.contains(key)) co_return std::nullopt;
      co_return secrets.value(key);
    };
    parts.writeSecret = [this](QString key, QString value) -> QCoro::Task<void> {
      secrets.insert(key, value);
      co_return;
    };
    parts.removeSecret = [this](QString key) -> QCoro::Task<void> {
      secrets.remove(key);
      co_return;
    };
    parts.secretPrefix = s("travel_stay_pin_@ich:x_");
    // Reads the member on each call, so a test can move the time on between two changes of the
    // same store.
    parts.nowMicros = [this] { return nowMicros; };
    return parts;
  }
};

Json tripJson(const char* id, const char* name, const char* start, const char* end) {
  return Json{{"id", id}, {"name", name}, {"destination", ""}, {"start_date", start}, {"end_date", end}, {"notes", ""}};
}

// Only trips and legs vary between the tests; the other five lists are present and empty.
Json document(Json trips, Json legs = Json::array()) {
  return Json{{"trips", std::move(trips)},  {"legs", std::move(legs)},  {"stays", Json::array()},
              {"documents", Json::array()}, {"packing", Json::array()}, {"expenses", Json::array()},
              {"agenda", Json::array()}};
}

// The text must parse: the result is dereferenced without a check.
RecordTime at(const char* text) { return *parseRecordTime(s(text)); }

TEST(PersonalTravelStore, LoadWaitsForTheDocumentAndReadsAgainAfterAFailure) {
  Account account;
  account.document =
      document(Json::array({tripJson("trip_1", "Wien", "2026-06-01T00:00:00.000", "2026-06-05T00:00:00.000")}));
  // One failure only, so the same store can show both the failed load and the successful one after
  // it.
  account.readFailures = 1;
  PersonalTravelStore store(account.parts());
  {
    backend::testing::DevLogCapture log;
    // The failure has to do both: reach the caller as an exception and leave a line in the log.
    EXPECT_ANY_THROW(runTask(store.load()));
    EXPECT_TRUE(log.contains(s("PersonalTravel load error: Kontodaten nicht erreichbar")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_FALSE(store.isLoaded());
  // The store's lists are still empty here while the account holds "Wien". A save now would
  // replace the document with one that has "Neu" alone.
  EXPECT_ANY_THROW(
      runTask(store.addTrip(s("Neu"), s(""), at("2026-07-01T00:00:00.000"), at("2026-07-02T00:00:00.000"))))
      << "no save before a successful load";
  EXPECT_TRUE(account.writes.isEmpty()) << "the document is never overwritten";
  EXPECT_TRUE(store.trips().isEmpty()) << "the refused change is not kept";

  // The next load waits for the document; a second caller shares it.
  CoroutineGate gate;
  account.readGate = &gate;
  bool firstDone = false;
  bool secondDone = false;
  // The lambda needs a name: a coroutine reaches its captures through the lambda object, so that
  // object has to live until the task has finished.
  auto first = [&]() -> QCoro::Task<void> {
    co_await store.load();
    firstDone = true;
  };
  auto second = [&]() -> QCoro::Task<void> {
    co_await store.load();
    secondDone = true;
  };
  // A QCoro task runs at once up to its first real suspension. Both loads are therefore under way
  // before runTask is called, and the gate can be checked on the next line without an event loop.
  auto a = first();
  auto b = second();
  ASSERT_TRUE(gate.isWaiting());
  EXPECT_FALSE(store.isLoaded()) << "loaded only once the document was read";
  gate.open();
  runTask(std::move(a));
  runTask(std::move(b));
  EXPECT_TRUE(firstDone && secondDone);
  // One failed read plus one shared by both callers makes 2; a read for each caller would make 3.
  EXPECT_EQ(account.reads, 2);
  EXPECT_TRUE(store.isLoaded());
  ASSERT_EQ(store.trips().size(), 1);
  EXPECT_EQ(store.trips().first().name, s("Wien"));
  runTask(store.load());
  EXPECT_EQ(account.reads, 2) << "a loaded store reads no more";

  // A trip added now keeps "Wien".
  runTask(store.addTrip(s("Prag"), s(""), at("2026-07-01T00:00:00.000"), at("2026-07-02T00:00:00.000")));
  ASSERT_EQ(account.writes.size(), 1);
  // "Wien" from the loaded document and "Prag" make 2; a store that saved only its own additions
  // would write 1.
  EXPECT_EQ(account.writes[0].at("trips").size(), 2u);
}

// A missing document differs from a failed read: the store counts as loaded, and saves are allowed
// from then on.
TEST(PersonalTravelStore, NoDocumentIsAKnownAbsence) {
  Account account;
  PersonalTravelStore store(account.parts());
  runTask(store.load());
  EXPECT_TRUE(store.isLoaded());
  EXPECT_TRUE(store.trips().isEmpty());
  // Taken as a baseline, so the test checks the step of one and no particular starting value.
  const int revision = store.travelRevision();
  const TravelTrip trip =
      runTask(store.addTrip(s("Rom"), s("Italien"), at("2026-05-01T00:00:00.000"), at("2026-05-08T00:00:00.000")));
  EXPECT_TRUE(trip.id.startsWith(s("trip_")));
  EXPECT_EQ(store.travelRevision(), revision + 1);
  ASSERT_EQ(account.writes.size(), 1);
  // The comparison is on the whole text, because a comparison of parsed objects could miss a
  // change in key order. The id is made by the store, so it is spliced in.
  EXPECT_EQ(account.writes[0].dump(),
            R"({"trips":[{"id":")" + trip.id.toStdString() +
                R"(","name":"Rom","destination":"Italien","start_date":"2026-05-01T00:00:00.000",)"
                R"("end_date":"2026-05-08T00:00:00.000","notes":""}],"legs":[],"stays":[],"documents":[],)"
                R"("packing":[],"expenses":[],"agenda":[]})")
      << "seven keys in order";
  const TravelExpense expense = runTask(store.addExpense(trip.id, s("food"), 990, s("Eis")));
  EXPECT_TRUE(expense.paidBy.isEmpty());
  // An empty payer is left out of the written record; the key does not appear with an empty text.
  EXPECT_EQ(account.writes.last().at("expenses").at(0).count("paid_by"), 0u);
}

TEST(PersonalTravelStore, ApplyJsonReplacesAllSevenListsOrNone) {
  struct Case {
    const char* name;
    Json content;
    bool fails;
    // Sizes after the call. The store starts with 1 trip and 1 leg, so a failing case has to end
    // at 1 and 1.
    int trips;
    int legs;
  };
  const Json wien = tripJson("trip_w", "Wien", "2026-06-01T00:00:00.000", "2026-06-05T00:00:00.000");
  // A leg with nothing but its two ids must decode, as the last case expects it to be accepted.
  const Json leg{{"id", "leg_1"}, {"trip_id", "trip_w"}};
  // The contents are chosen so that a partial replacement shows. With "legs as a text", taking the
  // trips before the legs fail would leave 2 trips where 1 is expected. In the next two failing
  // cases, the one leg from the start would be lost. The last case repeats the same record, so
  // equal ids are kept as 2 and not merged.
  const Case cases[] = {
      {"only trips given: the others are empty", Json{{"trips", Json::array({wien})}}, false, 1, 0},
      {"legs as a text", Json{{"trips", Json::array({wien, wien})}, {"legs", "kaputt"}}, true, 1, 1},
      {"an element that is no object", Json{{"trips", Json::array({wien})}, {"legs", Json::array({5})}}, true, 1, 1},
      {"an element that does not decode", Json{{"trips", Json::array({wien})}, {"stays", Json::array({{{"id", 3}}})}},
       true, 1, 1},
      {"no object", Json::array(), true, 1, 1},
      {"all lists", document(Json::array({wien, wien}), Json::array({leg, leg})), false, 2, 2},
  };
  for (const Case& c : cases) {
    PersonalTravelStore store(Account().parts());
    // Gives each case the same starting lists, one trip and its leg, without a load.
    store.applyJson(document(Json::array({wien}), Json::array({leg})));
    if (c.fails) {
      EXPECT_ANY_THROW(store.applyJson(c.content)) << c.name;
    } else {
      store.applyJson(c.content);
    }
    EXPECT_EQ(store.trips().size(), c.trips) << c.name;
    EXPECT_EQ(store.legsOfTrip(s("trip_w")).size(), c.legs) << c.name;
  }

  // An unreadable document on load: not loaded, logged, and saves refused.
  Account account;
  // The trips are readable and only the legs are broken, yet the load must fail as a whole:
  // accepting the trips would let the next save write the document back without its legs.
  account.document = Json{{"trips", Json::array({wien})}, {"legs", "kaputt"}};
  PersonalTravelStore store(account.parts());
  backend::testing::DevLogCapture log;
  EXPECT_ANY_THROW(runTask(store.load()));
  EXPECT_FALSE(store.isLoaded());
  EXPECT_EQ(log.lines().filter(s("PersonalTravel load error: ")).size(), 1);
  // Written as try and catch because the message is examined too. An exception of another type is
  // not caught here and fails the test.
  try {
    runTask(store.addTrip(s("Neu"), s(""), at("2026-07-01T00:00:00.000"), at("2026-07-02T00:00:00.000")));
    ADD_FAILURE() << "the save must fail";
  } catch (const backend::UserMessageError& error) {
    EXPECT_FALSE(error.message().isEmpty()) << "a text the screen shows";
  }
  EXPECT_TRUE(account.writes.isEmpty());
}

TEST(PersonalTravelStore, AFailedSaveReachesTheCallerAndTheListsGoBack) {
  Account account;
  PersonalTravelStore store(account.parts());
  runTask(store.load());
  const TravelTrip rome =
      runTask(store.addTrip(s("Rom"), s(""), at("2026-05-01T00:00:00.000"), at("2026-05-08T00:00:00.000")));
  // Taken after the trip was saved, so the failed change must leave it at exactly this value.
  const int revision = store.travelRevision();
  account.failWrite = true;
  backend::testing::DevLogCapture log;
  EXPECT_ANY_THROW(runTask(store.addPackingItem(rome.id, s("Pass"))));
  EXPECT_TRUE(store.packingOfTrip(rome.id).isEmpty()) << "back to the last saved document";
  EXPECT_EQ(store.travelRevision(), revision);
  EXPECT_TRUE(log.contains(s("PersonalTravel save error: M_LIMIT_EXCEEDED")))
      << log.lines().join(QLatin1Char('\n')).toStdString();
  account.failWrite = false;
  runTask(store.addPackingItem(rome.id, s("Pass")));
  // The size of 1 also shows that the failed "Pass" did not linger, since it would make 2.
  EXPECT_EQ(store.packingOfTrip(rome.id).size(), 1);
}

TEST(PersonalTravelStore, TheBookingPinStaysOnTheDevice) {
  Account account;
  PersonalTravelStore store(account.parts());
  runTask(store.load());
  const TravelTrip rome =
      runTask(store.addTrip(s("Rom"), s(""), at("2026-05-01T00:00:00.000"), at("2026-05-08T00:00:00.000")));
  TravelStay draft;
  draft.tripId = rome.id;
  draft.name = s("Pension");
  draft.pin = s("4711");
  // The returned stay carries the id under which its PIN is filed; the draft was given none.
  const TravelStay stay = runTask(store.addStay(draft));
  EXPECT_EQ(store.staysOfTrip(rome.id).first().pin, s("4711"));
  // Looks at each write so far and not just the last, since an earlier one with the PIN in it
  // would already have reached the account.
  for (const Json& written : account.writes) {
    EXPECT_EQ(written.dump().find("4711"), std::string::npos) << written.dump();
    EXPECT_EQ(written.dump().find("\"pin\""), std::string::npos);
  }
  EXPECT_EQ(account.secrets.value(s("travel_stay_pin_@ich:x_") + stay.id), s("4711"));

  // The same device reads it back; another device (an empty secure store) has no PIN.
  ASSERT_TRUE(account.document);
  PersonalTravelStore again(account.parts());
  runTask(again.load());
  EXPECT_EQ(again.staysOfTrip(rome.id).first().pin, s("4711"));
  // A second Account has a secrets map of its own, so only the document passes between the two
  // devices.
  Account otherDevice;
  otherDevice.document = account.document;
  PersonalTravelStore elsewhere(otherDevice.parts());
  runTask(elsewhere.load());
  // The stay itself must arrive; only its PIN is missing, and that is no error.
  ASSERT_EQ(elsewhere.staysOfTrip(rome.id).size(), 1);
  EXPECT_TRUE(elsewhere.staysOfTrip(rome.id).first().pin.isEmpty());

  // Deleting the stay removes its PIN from the device.
  runTask(store.deleteStay(stay.id));
  EXPECT_TRUE(account.secrets.isEmpty());
}

TEST(PersonalTravelStore, UpcomingAndPastAtExactlyNowAndAMicrosecondLater) {
  Account account;
  PersonalTravelStore store(account.parts());
  // Both ends are derived from the clock value by the store's own time conversion, so the boundary
  // holds in whatever time zone the test runs.
  const QString nowText = recordTimeText(RecordTime::fromMicrosLocal(kNow));
  // Relies on the text keeping single microseconds. Cut to milliseconds, this end would equal kNow
  // and the trip would count as past.
  const QString laterText = recordTimeText(RecordTime::fromMicrosLocal(kNow + 1));
  // trip_later, starting on 3 January, is listed before trip_next, starting on 1 January, so the
  // expected upcoming order cannot come from the input order.
  store.applyJson(
      Json{{"trips", Json::array({
                         tripJson("trip_now", "Jetzt", "2026-01-02T00:00:00.000", nowText.toUtf8().constData()),
                         tripJson("trip_later", "Später", "2026-01-03T00:00:00.000", laterText.toUtf8().constData()),
                         tripJson("trip_old", "Alt", "2025-01-01T00:00:00.000", "2025-01-05T00:00:00.000"),
                         tripJson("trip_next", "Bald", "2026-01-01T00:00:00.000", "2099-01-05T00:00:00.000"),
                     })}});
  QStringList upcoming;
  for (const TravelTrip& trip : store.upcomingTrips()) upcoming.append(trip.id);
  QStringList past;
  for (const TravelTrip& trip : store.pastTrips()) past.append(trip.id);
  // The end decides, not the start: both of these trips began before now, and they are upcoming
  // because they end after it.
  EXPECT_EQ(upcoming, (QStringList{s("trip_next"), s("trip_later")})) << "by start ascending";
  EXPECT_EQ(past, (QStringList{s("trip_now"), s("trip_old")})) << "ending exactly now is past; by start descending";
}

TEST(PersonalTravelStore, RemovingATripRemovesEveryKindInOneSave) {
  Account account;
  PersonalTravelStore store(account.parts());
  runTask(store.load());
  const TravelTrip rome =
      runTask(store.addTrip(s("Rom"), s(""), at("2026-05-01T00:00:00.000"), at("2026-05-08T00:00:00.000")));
  // The clock has not moved since the first trip, so the two ids must differ even for trips made
  // at the same instant; otherwise the removal below would take both.
  const TravelTrip vienna =
      runTask(store.addTrip(s("Wien"), s(""), at("2026-06-01T00:00:00.000"), at("2026-06-08T00:00:00.000")));
  // Each trip gets one record of each dependent kind, so every list holds 2 before the removal and
  // must hold 1 after it.
  for (const TravelTrip& trip : {rome, vienna}) {
    TravelLeg leg;
    leg.tripId = trip.id;
    runTask(store.addLeg(leg));
    TravelStay stay;
    stay.tripId = trip.id;
    runTask(store.addStay(stay));
    TravelDocument doc;
    doc.tripId = trip.id;
    runTask(store.addDocument(doc));
    runTask(store.addPackingItem(trip.id, s("Pass")));
    runTask(store.addExpense(trip.id, s("food"), 100, s("Eis")));
    TravelAgendaItem item;
    item.tripId = trip.id;
    runTask(store.addAgendaItem(item));
  }
  const qsizetype saves = account.writes.size();
  runTask(store.removeTrip(rome.id));
  EXPECT_EQ(account.writes.size(), saves + 1) << "one save";
  // The reference stays valid because nothing is written after this point.
  const Json& written = account.writes.last();
  for (const char* key : {"trips", "legs", "stays", "documents", "packing", "expenses", "agenda"}) {
    ASSERT_EQ(written.at(key).size(), 1u) << key;
    // Searches the whole document, so a leftover trip_id in any list is found, not only the trip
    // itself.
    EXPECT_EQ(written.dump().find(rome.id.toStdString()), std::string::npos) << key;
  }
  EXPECT_EQ(store.trips(), QList<TravelTrip>{vienna});
  EXPECT_EQ(store.legsOfTrip(vienna.id).size(), 1);
}

// The four change patterns on the lists: an add appends in creation order, an update takes the
// first record's place (an unknown id changes nothing and still saves), a delete removes the
// record, a toggle flips the flag in place; an unknown id's toggle writes nothing. Each change
// that writes saves once and raises the revision once.
TEST(PersonalTravelStore, EachChangePatternSavesOnceWithTheListsInCreationOrder) {
  struct Case {
    const char* name;
    // Receives the items as they stood before the change, "Pass" first and "Adapter" last, and
    // returns the store's task for the loop to run.
    std::function<QCoro::Task<void>(PersonalTravelStore&, const QList<TravelPackingItem>&)> change;
    QStringList names;  // the trip's packing list afterwards, "!" before a ticked item
    // Also the expected rise of the revision: a change that writes nothing must not announce
    // itself either.
    int saves;
  };
  // Changes a copy that keeps its id, since the id is what an update uses to find the record.
  const auto renamed = [](const TravelPackingItem& item, const char* name) {
    TravelPackingItem changed = item;
    changed.name = s(name);
    return changed;
  };
  // Some entries hold a reference to the helper above, so the list must not outlive it.
  const std::vector<Case> cases{
      {"an add goes last",
       [](PersonalTravelStore& store, const QList<TravelPackingItem>& items) {
         return store.addPackingItem(items.first().tripId, s("Karte"));
       },
       {s("Pass"), s("Adapter"), s("Karte")},
       1},
      {"an update keeps the place",
       [&renamed](PersonalTravelStore& store, const QList<TravelPackingItem>& items) {
         return store.updatePackingItem(renamed(items.first(), "Reisepass"));
       },
       {s("Reisepass"), s("Adapter")},
       1},
      {"an update of an unknown id changes nothing and saves",
       [&renamed](PersonalTravelStore& store, const QList<TravelPackingItem>& items) {
         // Starts from a real item and swaps only the id, so nothing but the id can keep the
         // update from matching.
         TravelPackingItem unknown = renamed(items.first(), "Fremd");
         unknown.id = s("pack_unbekannt");
         return store.updatePackingItem(unknown);
       },
       {s("Pass"), s("Adapter")},
       1},
      {"a delete removes the item",
       [](PersonalTravelStore& store, const QList<TravelPackingItem>& items) {
         return store.deletePackingItem(items.first().id);
       },
       {s("Adapter")},
       1},
      {"a toggle flips in place",
       [](PersonalTravelStore& store, const QList<TravelPackingItem>& items) {
         return store.togglePackingItem(items.last().id);
       },
       {s("Pass"), s("!Adapter")},
       1},
      {"a toggle of an unknown id writes nothing",
       [](PersonalTravelStore& store, const QList<TravelPackingItem>&) {
         return store.togglePackingItem(s("pack_unbekannt"));
       },
       {s("Pass"), s("Adapter")},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh account and store for each case, so no case sees the changes of another.
    Account account;
    PersonalTravelStore store(account.parts());
    runTask(store.load());
    const TravelTrip rome =
        runTask(store.addTrip(s("Rom"), s(""), at("2026-05-01T00:00:00.000"), at("2026-05-08T00:00:00.000")));
    runTask(store.addPackingItem(rome.id, s("Pass")));
    // Moves the clock on by one microsecond, so the two items, and whatever a case adds after
    // them, are created at different times.
    account.nowMicros += 1;
    runTask(store.addPackingItem(rome.id, s("Adapter")));
    account.nowMicros += 1;
    const QList<TravelPackingItem> items = store.packingOfTrip(rome.id);
    ASSERT_EQ(items.size(), 2);
    // Baselines taken after the setup, which has already saved the trip and both items.
    const qsizetype saves = account.writes.size();
    const int revision = store.travelRevision();
    runTask(c.change(store, items));
    EXPECT_EQ(account.writes.size(), saves + c.saves);
    EXPECT_EQ(store.travelRevision(), revision + c.saves);
    QStringList names;
    for (const TravelPackingItem& item : store.packingOfTrip(rome.id)) {
      names.append((item.checked ? s("!") : QString()) + item.name);
    }
    EXPECT_EQ(names, c.names);
    QStringList written;
    // Checks the stored order separately from the order the accessor returns. In the case without
    // a save, this is still the document from the setup.
    for (const Json& item : account.document->at("packing")) {
      // A missing flag reads as not ticked.
      written.append((item.value("checked", false) ? s("!") : QString()) + QString::fromStdString(item.at("name")));
    }
    EXPECT_EQ(written, c.names) << "the document holds the lists in their order";
  }
}

}  // namespace
}  // namespace diz::plugins::travel::personal_store_test
