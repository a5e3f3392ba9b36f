// The shared store of a travel room over a timeline the test feeds: the fold of all seven types
// (newest version, tombstone, a save after it, another member's version, a winner still sending,
// a winner that does not decode), the own superseded versions redacted with the reason, the
// counts and the one key request per room and account, the writes (sent first, the store changed
// only after; a refused tombstone keeps the stay), a trip's deletion with all its records, a
// failed history page that leaves the store not loaded, a history beyond the page bound that
// counts as loaded only at its start, a record the room's levels forbid refused before it is sent,
// and the registry's sweep on a hand-moved clock with the catalog's name of the store.

#include "plugins/travel/travel_room_store.h"

#include "dev_log_capture.h"
#include "list_test_room.h"
#include "run_task.h"

#include "backend/base/backend_clock.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "plugins/framework/history/room_store_families.h"
#include "plugins/framework/history/room_store_registry.h"
#include "plugins/travel/travel_family.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace diz::plugins::travel::room_store_test {
namespace {

using namespace std::chrono_literals;
using testing::eventRecord;
using testing::kMe;
using testing::kOther;
using testing::kRoom;
using testing::ListTestRoom;
using testing::runTask;

QString s(const char* text) { return QString::fromUtf8(text); }

// A complete trip with fixed dates, so that two versions of one trip differ in their name alone.
Json trip(const char* id, const char* name) {
  return Json{{"id", id},
              {"name", name},
              {"destination", "Italien"},
              {"start_date", "2026-05-01T00:00:00.000"},
              {"end_date", "2026-05-08T00:00:00.000"},
              {"notes", ""}};
}
// Starts with the two ids and then adds or overwrites the given keys. What a test doesn't name is
// missing from the content, so the decoder's defaults apply.
Json ofTrip(const char* id, const char* tripId, Json extra = Json::object()) {
  Json content{{"id", id}, {"trip_id", tripId}};
  for (auto it = extra.begin(); it != extra.end(); ++it) content[it.key()] = it.value();
  return content;
}
// The content is the id and the flag, without a trip_id. The deletion test further down expects
// exactly these two keys in what the store sends.
Json tombstone(const char* id) { return Json{{"id", id}, {"deleted", true}}; }

// Makes the store directly, without a registry, and runs the load to its end. The tests that need
// a failing or partial load change the parts and call ensureLoaded themselves.
std::shared_ptr<TravelRoomStore> loadedStore(TimelineStoreParts parts) {
  auto store = std::make_shared<TravelRoomStore>(kRoom, std::move(parts));
  runTask(store->ensureLoaded());
  return store;
}
std::shared_ptr<TravelRoomStore> loadedStore(ListTestRoom& room) { return loadedStore(room.parts()); }

TEST(TravelRoomStore, FoldsTheSevenTypesToTheirNewestLiveVersions) {
  ListTestRoom room;
  // The last number is the event's time, and the newest version of an id wins whoever sent it. For
  // trip_2 the tombstone at 1500 beats the save at 1000, so the trip is absent; for pack_1 the
  // other member's version at 2000 beats the own one at 1000, so it is checked.
  room.history = {
      eventRecord("$t1", kTripType, kMe, trip("trip_1", "Rom"), 1000),
      eventRecord("$t2", kTripType, kOther, trip("trip_1", "Rom und Neapel"), 2000),
      eventRecord("$t3", kTripType, kOther, trip("trip_2", "Wien"), 1000),
      eventRecord("$t4", kTripType, kOther, tombstone("trip_2"), 1500),
      eventRecord("$l1", kLegType, kMe, ofTrip("leg_2", "trip_1", {{"dep_time", "2026-05-03T08:00:00.000"}}), 1000),
      eventRecord("$l2", kLegType, kMe, ofTrip("leg_1", "trip_1", {{"dep_time", "2026-05-01T08:00:00.000"}}), 1100),
      eventRecord("$s1", kStayType, kOther, ofTrip("stay_1", "trip_1", {{"name", "Pension"}}), 1000),
      eventRecord("$d1", kDocumentType, kOther, ofTrip("doc_1", "trip_1", {{"type", "visa"}}), 1000),
      eventRecord("$p1", kPackingType, kMe, ofTrip("pack_1", "trip_1", {{"name", "Pass"}}), 1000),
      eventRecord("$p2", kPackingType, kOther, ofTrip("pack_1", "trip_1", {{"name", "Pass"}, {"checked", true}}), 2000),
      eventRecord("$e1", kExpenseType, kOther, ofTrip("exp_1", "trip_1", {{"amount", 1250}}), 1000),
      eventRecord("$e2", kExpenseType, kOther, ofTrip("exp_2", "trip_1", {{"amount", 12.5}}), 1000),
      eventRecord("$a1", kAgendaType, kMe, ofTrip("ag_1", "trip_1", {{"title", "Museum"}}), 1000),
      eventRecord("$m1", s("m.room.message"), kOther, Json{{"body", "hallo"}}, 1000),
  };
  // Has to start before the load, because the load already folds the records and writes the line
  // about exp_2.
  backend::testing::DevLogCapture log;
  const auto store = loadedStore(room);
  EXPECT_TRUE(store->isLoaded());
  ASSERT_EQ(store->tripList().size(), 1) << "the deleted trip is absent";
  EXPECT_EQ(store->tripList().first().name, s("Rom und Neapel")) << "another member's newer version wins";
  const QList<TravelLeg> legs = store->legsOf(s("trip_1"));
  // leg_2 stands first in the history but departs on 3 May, leg_1 on 1 May, so this order can't
  // come from the order of arrival.
  ASSERT_EQ(legs.size(), 2);
  EXPECT_EQ(legs[0].id, s("leg_1")) << "by departure";
  EXPECT_EQ(store->staysOf(s("trip_1")).size(), 1);
  EXPECT_EQ(store->documentsOfTrip(s("trip_1")).first().type, s("visa"));
  ASSERT_EQ(store->packingOf(s("trip_1")).size(), 1);
  EXPECT_TRUE(store->packingOf(s("trip_1")).first().checked);
  ASSERT_EQ(store->expensesOfTrip(s("trip_1")).size(), 1) << "12.5 does not decode";
  // The unreadable exp_2 adds nothing: the sum is the 1250 of exp_1, and it isn't paid yet.
  EXPECT_EQ(store->expenseTotal(s("trip_1")), 1250);
  EXPECT_EQ(store->paidExpenseSum(s("trip_1")), 0);
  EXPECT_EQ(store->agendaOfTrip(s("trip_1")).first().title, s("Museum"));
  EXPECT_TRUE(store->legsOf(s("unbekannt")).isEmpty());
  const QStringList unreadable = log.lines().filter(s("[SharedTravel] Event exp_2 nicht lesbar: "));
  EXPECT_EQ(unreadable.size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
  // All 14 events are counted as loaded. The chat message is no travel event, which leaves 13;
  // exp_2 stays among them, since the count goes by the type and not by whether the content
  // decodes.
  EXPECT_EQ(store->loadedEventCount(), 14);
  EXPECT_EQ(store->travelEventCount(), 13);
  EXPECT_EQ(store->undecryptableCount(), 0);

  // A save after the tombstone brings the trip back; a version still sending shows at once.
  room.add(eventRecord("$t5", kTripType, kOther, trip("trip_2", "Wien wieder"), 3000));
  // At 4000 this version is newer than the one at 1000 and wins although it is still on its way.
  // The failed one at 5000 is newer still, but it must not hide a version that has a chance to
  // reach the room.
  room.add(eventRecord("$a2", kAgendaType, kMe, ofTrip("ag_1", "trip_1", {{"title", "Museum 10 Uhr"}}), 4000,
                       bridge::DizSendezustand::unterwegs));
  // A failed send and an id that is no text take no part.
  room.add(eventRecord("$a3", kAgendaType, kMe, ofTrip("ag_1", "trip_1", {{"title", "Nie"}}), 5000,
                       bridge::DizSendezustand::gescheitert));
  // Its id can't be matched with other versions, so it is passed over before decoding and leaves
  // no log line either.
  room.add(eventRecord("$x1", kTripType, kOther, Json{{"id", 5}, {"name", "Zahl"}}, 5000));
  store->rebuild();
  EXPECT_EQ(store->tripList().size(), 2);
  EXPECT_EQ(store->tripById(s("trip_2"))->name, s("Wien wieder"));
  EXPECT_EQ(store->agendaOfTrip(s("trip_1")).first().title, s("Museum 10 Uhr"));
  // One line came from the load and one from the rebuild, both about exp_2. The filter names no
  // id, so a line about the event with the numeric id would raise the count and fail this.
  EXPECT_EQ(log.lines().filter(s("nicht lesbar")).size(), 2) << "one line per rebuild";
}

TEST(TravelRoomStore, OwnSupersededVersionsAreRedactedOnceOthersStay) {
  ListTestRoom room;
  // Trip: $t3 wins, so $t1 and $t2 go. Leg: both versions belong to the other member and stay.
  // Stay: the tombstone $s2 wins and remains, so that the deletion can still be read, and $s1
  // goes. Packing: the winner $w2 is still sending, so $w1 stays; if it were redacted and the send
  // then failed, the room would be left with no version at all.
  room.history = {
      eventRecord("$t1", kTripType, kMe, trip("trip_1", "Rom"), 1000),
      eventRecord("$t2", kTripType, kMe, trip("trip_1", "Rom!"), 2000),
      eventRecord("$t3", kTripType, kMe, trip("trip_1", "Rom!!"), 3000),
      eventRecord("$o1", kLegType, kOther, ofTrip("leg_1", "trip_1"), 1000),
      eventRecord("$o2", kLegType, kOther, ofTrip("leg_1", "trip_1", {{"notes", "Gleis 3"}}), 2000),
      eventRecord("$s1", kStayType, kMe, ofTrip("stay_1", "trip_1"), 1000),
      eventRecord("$s2", kStayType, kMe, tombstone("stay_1"), 2000),
      eventRecord("$w1", kPackingType, kMe, ofTrip("pack_1", "trip_1"), 1000),
      eventRecord("$w2", kPackingType, kMe, ofTrip("pack_1", "trip_1", {{"checked", true}}), 2000,
                  bridge::DizSendezustand::unterwegs),
  };
  const auto store = loadedStore(room);
  // A second fold finds the same superseded versions again. The list below holds each id once, so
  // the store has to remember what it has already asked to redact.
  store->rebuild();
  QStringList redacted;
  for (const auto& entry : room.redactions) {
    redacted.append(entry.first);
    EXPECT_EQ(entry.second, s("com.diz.plugin.cleanup"));
  }
  // The order of the redactions is not part of what is checked.
  redacted.sort();
  EXPECT_EQ(redacted, (QStringList{s("$s1"), s("$t1"), s("$t2")}))
      << "once per store; another member's versions stay, a winner still sending cleans up nothing";
  EXPECT_TRUE(store->staysOf(s("trip_1")).isEmpty());
}

TEST(TravelRoomStore, CountsAndOneKeyRequestPerRoomAndAccount) {
  ListTestRoom room;
  room.history = {eventRecord("$t1", kTripType, kOther, trip("trip_1", "Rom"), 1000),
                  eventRecord("$u1", s("m.room.encrypted"), kOther, Json::object(), 1100),
                  eventRecord("$u2", s("m.room.encrypted"), kOther, Json::object(), 1200)};
  // The flag is set on the finished records. Such events count as loaded and as undecryptable but
  // not as travel events, because their real type can't be read.
  room.history[1].undecryptable = true;
  room.history[2].undecryptable = true;
  QStringList asked;
  bool failRequest = true;
  TimelineStoreParts parts = room.parts();
  // The set remembers for which rooms keys were requested. Copies of the parts share it through
  // the pointer, which is how a store made later for the same account knows of the request.
  parts.keyRequestedRooms = std::make_shared<QSet<QString>>();
  // The co_return makes this lambda a coroutine, so the error ends up in the returned task instead
  // of leaving the call itself. The room is noted before the throw, so a failed request is counted
  // too.
  parts.requestMissingKeys = [&asked, &failRequest](QString roomId) -> QCoro::Task<void> {
    asked.append(roomId);
    if (failRequest) throw DizError(QStringLiteral("kein Schlüssel"));
    co_return;
  };
  backend::testing::DevLogCapture log;
  const auto store = loadedStore(parts);
  EXPECT_EQ(store->undecryptableCount(), 2);
  EXPECT_EQ(store->loadedEventCount(), 3);
  EXPECT_EQ(store->travelEventCount(), 1);
  // The load does not promise that the request has ended, so the test waits for its log line. The
  // failure shows in the log alone: the load itself succeeded.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return log.contains(s("[SharedTravel] Schlüsselanfrage !raum:fake.test: kein Schlüssel"));
  })) << log.lines().join(QLatin1Char('\n')).toStdString();
  store->rebuild();
  // A store made again for the same account asks no more; another account's store asks.
  store->dispose();
  // Made from the same parts and so with the same set. The earlier request counts although it
  // failed, and the list still has one entry.
  const auto again = loadedStore(parts);
  EXPECT_EQ(asked, QStringList{kRoom});
  failRequest = false;
  TimelineStoreParts otherAccount = parts;
  // A set of its own stands for a second account on the device. Sharing the first one would keep
  // this account from ever asking for its keys in this room.
  otherAccount.keyRequestedRooms = std::make_shared<QSet<QString>>();
  const auto other = loadedStore(otherAccount);
  EXPECT_EQ(asked, (QStringList{kRoom, kRoom})) << "a second account on the device asks too";
  // The one line is from the first request. The second store made none and the third one's
  // succeeded.
  EXPECT_EQ(log.lines().filter(s("Schlüsselanfrage")).size(), 1);
}

TEST(TravelRoomStore, WritesSendFirstAndChangeTheStoreAfterwards) {
  ListTestRoom room;
  // Gives the test a known moment to find again in the new trip's id.
  room.nowMicros = 1'740'848'645'123'456;
  const auto store = loadedStore(room);
  int heard = 0;
  QObject screen;
  store->onRevisionChanged(&screen, [&heard] { ++heard; });
  const TravelStore& asInterface = *store;

  const TravelTrip rome =
      runTask(store->createTrip(s("Rom"), s("Italien"), *parseRecordTime(s("2026-05-01T00:00:00.000")),
                                *parseRecordTime(s("2026-05-08T00:00:00.000"))));
  EXPECT_TRUE(rome.id.startsWith(s("trip_")));
  // mid(5) cuts off "trip_". Dividing both sides by 1000 compares milliseconds, here
  // 1740848645123, so the id may differ in its last three digits.
  EXPECT_EQ(rome.id.mid(5).toLongLong() / 1000, room.nowMicros / 1000) << "the prefix and the microseconds";
  ASSERT_EQ(room.sent.size(), 1);
  EXPECT_EQ(room.sent[0].first, kTripType);
  // Compares the whole text, so a changed key order or an additional key in what goes out is
  // noticed.
  EXPECT_EQ(room.sent[0].second.dump(),
            R"({"id":")" + rome.id.toStdString() +
                R"(","name":"Rom","destination":"Italien","start_date":"2026-05-01T00:00:00.000",)"
                R"("end_date":"2026-05-08T00:00:00.000","notes":""})");
  EXPECT_EQ(asInterface.trips(), QList<TravelTrip>{rome});
  // One write raises one notification, after the send. The listener was connected after the load,
  // so the load isn't counted.
  EXPECT_EQ(heard, 1);

  TravelLeg leg;
  leg.tripId = rome.id;
  leg.depLoc = s("München");
  const TravelLeg savedLeg = runTask(store->addLeg(leg));
  EXPECT_TRUE(savedLeg.id.startsWith(s("leg_")));
  TravelStay stay;
  stay.tripId = rome.id;
  stay.name = s("Pension");
  const TravelStay savedStay = runTask(store->addStay(stay));
  TravelDocument document;
  document.tripId = rome.id;
  document.url = s("https://nie.test");
  const TravelDocument savedDocument = runTask(store->addDocument(document));
  EXPECT_TRUE(savedDocument.url.isEmpty()) << "the editors set no url";
  runTask(store->addPackingItem(rome.id, s("Pass")));
  const TravelExpense expense = runTask(store->addExpense(rome.id, s("food"), 1250, s("Pizza")));
  EXPECT_EQ(expense.paidBy, kMe) << "paid by the own user";
  EXPECT_FALSE(expense.paid);
  TravelAgendaItem appointment;
  appointment.tripId = rome.id;
  appointment.title = s("Museum");
  runTask(store->addAgendaItem(appointment));
  // A copy from before the toggle; its id is needed for the call and for the expected text below.
  const TravelPackingItem item = store->packingOf(rome.id).first();
  EXPECT_EQ(room.sent.last().first, kAgendaType);
  runTask(store->togglePackingItem(item.id));
  EXPECT_TRUE(store->packingOf(rome.id).first().checked);
  // A toggle sends the complete record and not just the flag. The newest version replaces the
  // older ones as a whole, so a content with the flag alone would lose the name and the trip.
  EXPECT_EQ(room.sent.last().second.dump(), R"({"id":")" + item.id.toStdString() + R"(","trip_id":")" +
                                                rome.id.toStdString() + R"(","name":"Pass","checked":true})");
  runTask(store->toggleExpensePaid(expense.id));
  EXPECT_EQ(store->paidExpenseSum(rome.id), 1250);

  // An unknown id sends nothing and keeps the revision.
  const qsizetype sentBefore = room.sent.size();
  // Taken after all successful writes and used until the deletion below: unknown ids and refused
  // sends must leave it where it is.
  const int revisionBefore = store->revision();
  runTask(store->toggleExpensePaid(s("exp_unbekannt")));
  runTask(store->togglePackingItem(s("pack_unbekannt")));
  EXPECT_EQ(room.sent.size(), sentBefore);
  EXPECT_EQ(store->revision(), revisionBefore);

  // A refused tombstone keeps the stay; the error reaches the caller.
  room.failSendAt = room.sendAttempts;
  EXPECT_ANY_THROW(runTask(store->deleteStay(savedStay.id)));
  EXPECT_EQ(store->staysOf(rome.id).size(), 1);
  EXPECT_EQ(store->revision(), revisionBefore);
  room.failSendAt = room.sendAttempts;
  // The same rule for a creation: when the send fails, no trip appears in the list, and the caller
  // gets the error instead of a record.
  EXPECT_ANY_THROW(runTask(store->createTrip(s("Nie"), s(""), RecordTime{}, RecordTime{})));
  EXPECT_EQ(store->tripList().size(), 1);

  // Deleting the trip marks every record, the trip last, and raises the revision once.
  const qsizetype firstMarker = room.sent.size();
  runTask(store->deleteTrip(rome.id));
  EXPECT_EQ(store->revision(), revisionBefore + 1);
  QStringList markedTypes;
  // Starts behind everything sent so far, so that only the deletion's messages are looked at.
  for (qsizetype i = firstMarker; i < room.sent.size(); ++i) {
    markedTypes.append(room.sent[i].first);
    EXPECT_EQ(room.sent[i].second.size(), 2u);
    EXPECT_TRUE(room.sent[i].second.at("deleted").get<bool>());
  }
  // The trip's type is the first in travelRecordTypes, so mid(1) gives the other six in their
  // order. This trip has one record of each, which makes seven markers with the trip's own at the
  // end. A second record of a type would add another entry.
  EXPECT_EQ(markedTypes, travelRecordTypes().mid(1) + QStringList{kTripType});
  EXPECT_TRUE(store->tripList().isEmpty());
  EXPECT_TRUE(store->staysOf(rome.id).isEmpty());
  EXPECT_TRUE(store->packingOf(rome.id).isEmpty());
}

// A trip deletion that fails part-way keeps what was not marked and moves the revision once when
// anything was marked, so that a screen following the store shows what the room holds.
TEST(TravelRoomStore, APartlyFailedTripDeletionShowsWhatTheRoomStillHolds) {
  struct Case {
    const char* name;
    // Counts the sends within the deletion: leg 0, stay 1, packing item 2, trip 3. The number
    // depends on the records made below and on the order of the types.
    int failingTombstone;  // 0 the leg's, 1 the stay's, 3 the trip's
    qsizetype legs;
    qsizetype stays;
    qsizetype packing;
    int revisionStep;
  };
  // In the second row the leg's tombstone goes out and the stay's is refused. The deletion stops
  // there, so the stay and the packing item remain and the revision rises by one for the leg. In
  // the first row nothing was marked, so there is nothing to announce.
  const std::vector<Case> cases{
      {"the first tombstone refused: nothing marked, nothing redrawn", 0, 1, 1, 1, 0},
      {"the stay's tombstone refused: the leg is gone", 1, 0, 1, 1, 1},
      {"the trip's tombstone refused: only the trip is left", 3, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListTestRoom room;
    const auto store = loadedStore(room);
    const TravelTrip rome = runTask(store->createTrip(s("Rom"), s(""), RecordTime{}, RecordTime{}));
    TravelLeg leg;
    leg.tripId = rome.id;
    runTask(store->addLeg(leg));
    TravelStay stay;
    stay.tripId = rome.id;
    runTask(store->addStay(stay));
    runTask(store->addPackingItem(rome.id, s("Pass")));
    int heard = 0;
    QObject screen;
    // Connected after the records were made, so the counter sees the deletion's notifications
    // alone.
    store->onRevisionChanged(&screen, [&heard] { ++heard; });
    const int revisionBefore = store->revision();
    // With four sends behind it, the row with 1 lets attempt 4 pass and makes attempt 5 fail.
    room.failSendAt = room.sendAttempts + c.failingTombstone;
    EXPECT_ANY_THROW(runTask(store->deleteTrip(rome.id)));
    EXPECT_EQ(store->revision(), revisionBefore + c.revisionStep);
    EXPECT_EQ(heard, c.revisionStep);
    // Holds for every row, because the trip is marked last. After a partial failure it is still
    // listed, and the deletion can be started again from it.
    EXPECT_EQ(store->tripList().size(), 1) << "the trip stays";
    EXPECT_EQ(store->legsOfTrip(rome.id).size(), c.legs);
    EXPECT_EQ(store->staysOfTrip(rome.id).size(), c.stays);
    EXPECT_EQ(store->packingOfTrip(rome.id).size(), c.packing);
  }
}

// The room's levels are checked before a record goes out: the server of an encrypted room sees
// only the sealed type and cannot refuse it.
TEST(TravelRoomStore, ARecordTheRoomsLevelsForbidIsRefusedBeforeItIsSent) {
  const std::string packing = kPackingType.toStdString();
  const std::string legs = kLegType.toStdString();
  const std::string me = kMe.toStdString();
  struct Case {
    const char* name;
    Json levels;
    bool refused;
  };
  // The level a type needs comes from events and otherwise from events_default; the user's own
  // comes from users and otherwise from users_default. Row one needs 50 and has 0, so it is
  // refused; rows three and four reach 50 in these two ways. In row five only legs are raised,
  // which says nothing about packing items. Unknown levels refuse nothing, otherwise a store would
  // be blocked until they arrive.
  const std::vector<Case> cases{
      {"the packing list raised to 50", Json{{"events", {{packing, 50}}}, {"users_default", 0}}, true},
      {"every event raised to 50", Json{{"events_default", 50}, {"users_default", 0}}, true},
      {"the own level reaches it", Json{{"events", {{packing, 50}}}, {"users", {{me, 50}}}}, false},
      {"the members' default reaches it", Json{{"events", {{packing, 50}}}, {"users_default", 50}}, false},
      {"another type raised", Json{{"events", {{legs, 50}}}, {"users_default", 0}}, false},
      {"the levels not known", Json(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListTestRoom room;
    room.history = {
        eventRecord("$t1", kTripType, kMe, trip("trip_1", "Rom"), 1000),
        eventRecord("$p1", kPackingType, kMe, ofTrip("pack_1", "trip_1", {{"name", "Pass"}}), 1000),
    };
    // Set before the store is made, so the levels are in place from the start.
    room.powerLevels = c.levels;
    const auto store = loadedStore(room);
    const int revision = store->revision();
    QString refusal;
    // Only a DizError is taken as a refusal. Its text stays empty when the write succeeds, and the
    // check below relies on that.
    try {
      runTask(store->togglePackingItem(s("pack_1")));
    } catch (const DizError& error) {
      refusal = error.message();
    }
    EXPECT_EQ(!refusal.isEmpty(), c.refused) << refusal.toStdString();
    // The item starts unchecked, so the flag shows directly whether the write took effect in the
    // store.
    EXPECT_EQ(store->packingOf(s("trip_1")).first().checked, !c.refused);
    if (c.refused) {
      // M_FORBIDDEN is Matrix's code for a missing right. The local refusal carries it in its
      // text, so that callers can handle it like one from the server.
      EXPECT_TRUE(refusal.contains(s("[DIZ_ERRCODE=M_FORBIDDEN]"))) << "read as a missing right";
      EXPECT_TRUE(room.sent.isEmpty()) << "nothing went out";
      // A refusal changes nothing to draw, so screens are not notified.
      EXPECT_EQ(store->revision(), revision);
      // Deleting takes the same path as any write: the tombstone has the record's type and needs
      // the same level.
      EXPECT_ANY_THROW(runTask(store->deletePackingItem(s("pack_1"))));
      EXPECT_EQ(store->packingOf(s("trip_1")).size(), 1) << "a tombstone is refused as well";
      EXPECT_TRUE(room.sent.isEmpty());
    } else {
      ASSERT_EQ(room.sent.size(), 1);
      EXPECT_EQ(room.sent.first().first, kPackingType);
    }
  }
}

TEST(TravelRoomStore, AFailedHistoryPageLeavesItNotLoadedAndTheNextCallLoadsAgain) {
  ListTestRoom room;
  for (int i = 0; i < 60; ++i) {
    const std::string id = "pack_" + std::to_string(i);
    room.history.append(eventRecord(QString::fromStdString("$" + id), kPackingType, kOther,
                                    Json{{"id", id}, {"trip_id", "trip_1"}}, 10 + i));
  }
  // The timeline opens with 20 of the 60 events, and each page adds 20, so two good pages reach
  // the start.
  room.shown = 20;
  int pages = 0;
  TimelineStoreParts parts = room.parts();
  // The first page goes from 20 to 40 events, the second call throws, and the third, made by the
  // second load, reaches 60. Both captured variables are declared before the store and outlive it.
  parts.loadOlder = [&room, &pages](std::shared_ptr<backend::RoomTimeline> timeline) -> QCoro::Task<void> {
    if (pages++ == 1) throw DizError(QStringLiteral("Seite kaputt"));
    room.shown = std::min<int>(int(room.history.size()), room.shown + 20);
    timeline->applyWindow(room.window(), false);
    co_return;
  };
  auto store = std::make_shared<TravelRoomStore>(kRoom, parts);
  {
    backend::testing::DevLogCapture log;
    // The failed page does not throw out of ensureLoaded. The caller learns of it from isLoaded
    // and the log, and the records read so far can be shown.
    runTask(store->ensureLoaded());
    EXPECT_TRUE(log.contains(s("[SharedTravel] Historie unvollständig: Seite kaputt")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_FALSE(store->isLoaded());
  EXPECT_EQ(store->packingOf(s("trip_1")).size(), 40) << "what was read is shown";
  // Because the store isn't loaded, this call pages again instead of returning at once, and it
  // continues from the 40 events already there.
  runTask(store->ensureLoaded());
  EXPECT_TRUE(store->isLoaded());
  EXPECT_EQ(store->packingOf(s("trip_1")).size(), 60);
  // The second load went on with the timeline the first had opened. Opening another would have
  // started again from the newest events.
  EXPECT_EQ(room.opens, 1);
}

TEST(TravelRoomStore, AHistoryBeyondTheHundredPagesCountsAsLoadedOnlyAtItsStart) {
  ListTestRoom room;
  // The oldest event of all, so it comes into view only when paging has reached the very start.
  room.history.append(eventRecord("$t", kTripType, kOther, trip("trip_alt", "Alte Reise"), 1));
  for (int i = 0; i < 130; ++i) {
    room.history.append(
        eventRecord(QStringLiteral("$m%1").arg(i), s("m.room.message"), kOther, Json{{"body", "hallo"}}, 10 + i));
  }
  // There are 131 events and 5 are shown at first. At one per page the first load stops after 100
  // pages with 105 shown, and 26 are still missing.
  room.shown = 5;
  int pages = 0;
  TimelineStoreParts parts = room.parts();
  // One more event per page.
  parts.loadOlder = [&room, &pages](std::shared_ptr<backend::RoomTimeline> timeline) -> QCoro::Task<void> {
    ++pages;
    room.shown = std::min<int>(int(room.history.size()), room.shown + 1);
    timeline->applyWindow(room.window(), false);
    co_return;
  };
  const auto store = std::make_shared<TravelRoomStore>(kRoom, parts);
  runTask(store->ensureLoaded());
  // The bound ends a load that would otherwise page through a very long chat in one go. Stopping
  // there is no error, but it is not the start of the history either, so isLoaded stays false.
  EXPECT_EQ(pages, 100);
  EXPECT_FALSE(store->isLoaded());
  EXPECT_TRUE(store->tripList().isEmpty()) << "the trip lies further back";
  runTask(store->ensureLoaded());
  // The bound counts per call: the remaining 26 events fit well within the second load's hundred
  // pages.
  EXPECT_TRUE(store->isLoaded()) << "the next load pages on from where the first stopped";
  ASSERT_EQ(store->tripList().size(), 1);
  EXPECT_EQ(store->tripList().first().name, s("Alte Reise"));
}

// A clock the test moves; its delayed calls run when they fall due.
struct HandClock {
  qint64 nowMs = 1'700'000'000'000;
  struct Later {
    std::chrono::milliseconds delay;
    // Becomes null when the object is destroyed, so a call whose owner is gone is dropped instead
    // of run.
    QPointer<QObject> context;
    std::function<void()> action;
  };
  std::vector<Later> pending;

  backend::Clock clock() {
    return backend::Clock([this] { return QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC); },
                          [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
                            pending.push_back({delay, context, std::move(action)});
                          });
  }
  void advance(std::chrono::milliseconds step) {
    // The time moves before the calls run, so a sweep started by this step already sees the new
    // moment.
    nowMs += step.count();
    // The list is emptied first, because an action may schedule its next call while the loop runs.
    // That call goes into the new list and waits for a later step. A repeating call thus runs once
    // per step at most, and a step longer than its interval would skip rounds.
    std::vector<Later> due = std::exchange(pending, {});
    for (Later& later : due) {
      // A call due in 300 s has 240 s left after a step of 60 s. The next step of 240 s is not
      // shorter than that, so the call runs.
      if (later.delay > step) {
        later.delay -= step;
        pending.push_back(std::move(later));
      } else if (later.context) {
        later.action();
      }
    }
  }
};

TEST(TravelRoomStore, TheCatalogNamesTheStoreAndTheSweepDropsIdleStores) {
  PluginCatalog catalog;
  registerBuiltins(catalog, nullptr);
  FamilyRegistry families(catalog);
  registerFamily(families);
  // The catalog holds just a name for the store. The family supplies the maker under the same
  // name, and the two have to agree for a room to get its store.
  const auto tool = catalog.roomTools.byId(kTravelKey);
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->roomStore, kTravelKey);
  EXPECT_EQ(families.roomStoresOf(s("travel")), QStringList{kTravelKey});
  const RoomStoreMaker maker = families.roomStores()->maker(kTravelKey);
  ASSERT_TRUE(maker);

  HandClock time;
  ListTestRoom room;
  TimelineStoreParts parts = room.parts();
  parts.clock = time.clock();
  // Both the registry and the stores it makes use the hand-moved clock. With a real clock in
  // either, the idle times below would not be under the test's control.
  RoomStoreRegistry registry(time.clock(), [&](const QString& id) { return maker(id, parts); });
  const QString idle = s("!idle:x");
  const QString late = s("!late:x");
  const QString watched = s("!watched:x");
  std::shared_ptr<RoomStore> first = registry.getOrCreate(idle);
  EXPECT_TRUE(std::dynamic_pointer_cast<TravelRoomStore>(first));
  EXPECT_EQ(registry.getOrCreate(idle), first) << "two requests give one store";
  // A weak pointer lets the test see whether the store is really destroyed. A shared one held here
  // would keep it alive beyond its removal from the registry.
  std::weak_ptr<RoomStore> idleStore = first;
  first.reset();
  QObject screen;
  // The test keeps no pointer to this store. The connection to the screen is all that marks it as
  // in use, and it has to protect the store from every sweep.
  QObject::connect(registry.getOrCreate(watched).get(), &TimelineRecordStore::revisionChanged, &screen, [] {});
  // Handed out again one minute later: 14 minutes idle at the third sweep.
  time.advance(60s);
  // The sweeps come every five minutes from the start, not from this request. At the third one,
  // 900 s in, this store has been idle for 900 - 60 = 840 s, which is 14 minutes.
  std::weak_ptr<RoomStore> lateStore = registry.getOrCreate(late);
  // Completes the first 300 s, so the first sweep runs here. The following steps are one sweep
  // each.
  time.advance(240s);
  time.advance(300s);
  EXPECT_TRUE(registry.has(idle)) << "10 minutes idle: kept";
  time.advance(300s);
  // The limit itself already counts as idle long enough: at 900 s the store handed out at 0 goes.
  EXPECT_FALSE(registry.has(idle)) << "exactly 15 minutes idle: disposed";
  // The registry was the last owner, so dropping the store there also frees it.
  EXPECT_TRUE(idleStore.expired());
  EXPECT_TRUE(registry.has(late)) << "14 minutes idle: kept";
  EXPECT_TRUE(registry.has(watched)) << "a store a screen listens to stays";
  time.advance(300s);
  // At 1200 s this store has been idle for 19 minutes. It could not go earlier, because stores are
  // dropped at a sweep and not at the moment their time is up.
  EXPECT_FALSE(registry.has(late));
  EXPECT_TRUE(registry.has(watched));
  EXPECT_TRUE(lateStore.expired());
  // An explicit removal does not ask for listeners: the screen is still connected, and the store
  // goes all the same.
  registry.remove(watched);
  EXPECT_FALSE(registry.has(watched)) << "leaving takes the store out at once";
  EXPECT_TRUE(registry.isSweepRunning()) << "the timer keeps running with no store";
  // Ends the repeating sweep as well, which remove alone does not do even when it takes out the
  // last store.
  registry.disposeAll();
  EXPECT_FALSE(registry.isSweepRunning());
}

}  // namespace
}  // namespace diz::plugins::travel::room_store_test
