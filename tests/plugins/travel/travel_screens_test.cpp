// The travel screens' rules and controllers: upcoming and past at one reading of now, the card's
// counters, the planner's empty view, the trip dialogs' dates and trimmed texts, the chats a
// personal trip may go into, the room planner over a fed room store (create, leave, the leave
// button), one trip's actions on either store (edit, the share or member choice, the chooser,
// a share's replacement and failure, delete), and the own planner's sections, its refresh on a
// changed set of travel rooms and a room that fails to load.

#include "plugins/travel/travel_screens.h"

#include "coroutine_gate.h"
#include "dev_log_capture.h"
#include "language_scope.h"
#include "list_test_room.h"
#include "run_task.h"
#include "travel_screen_fixtures.h"

#include "backend/base/backend_errors.h"
#include "ui/snack_bar.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace diz::plugins::travel::screens_test {
namespace {

using testing::eventRecord;
using testing::kMe;
using testing::kRoom;
using testing::ListTestRoom;
using testing::runTask;

// The fixtures add nothing to German, under which the tests compare German texts word for word.
// Two of them bear the names of the controllers they test and hide these inside this namespace, so
// the tests write travel::TravelPlannerController and travel::TripScreenController when they mean
// the controller.
struct TravelScreenRules : German {};
struct TravelPlannerController : German {};
struct TripScreenController : German {};

// Sets just what the split and its order depend on, plus an id to recognise the trip by; the
// remaining fields keep their defaults.
TravelTrip tripAt(const char* id, const QDateTime& start, const QDateTime& end, const char* name = "Reise") {
  TravelTrip trip;
  trip.id = s(id);
  trip.name = s(name);
  trip.startDate = RecordTime{start, 0};
  trip.endDate = RecordTime{end, 0};
  return trip;
}

// Keeps the order of the list, so that a comparison checks the sorting as well as the membership.
QStringList idsOf(const QList<TravelTrip>& trips) {
  QStringList ids;
  for (const TravelTrip& trip : trips) ids << trip.id;
  return ids;
}

TEST_F(TravelScreenRules, SplitsUpcomingAndPastAtOneReadingOfNow) {
  const QDateTime now = local(2026, 5, 8, 12, 0);
  struct Case {
    const char* what;
    QDateTime end;
    bool upcoming;
  };
  // The bound is strict: a trip is upcoming while its end lies after now, and an end equal to now
  // is already past. With now at noon on 8 May, an end at 00:00 that day is twelve hours gone,
  // while 00:00 on 9 May is still twelve hours ahead.
  const std::vector<Case> cases = {
      {"ends a second later", now.addSecs(1), true},
      {"ends now", now, false},
      {"ended yesterday", now.addDays(-1), false},
      {"ends at the local midnight of its last day, which began", local(2026, 5, 8), false},
      {"ends at tomorrow's midnight", local(2026, 5, 9), true},
  };
  for (const Case& c : cases) {
    // A list of one trip makes both sizes tell: the trip must be in exactly one of the two lists,
    // so a trip lost or listed twice fails as well. The start three days back lies before the end
    // in each case.
    const TripSplit split = splitTrips({tripAt("t", now.addDays(-3), c.end)}, now);
    EXPECT_EQ(split.upcoming.size() == 1, c.upcoming) << c.what;
    EXPECT_EQ(split.past.size() == 1, !c.upcoming) << c.what;
  }

  // Upcoming by start, earliest first; past by start, latest first.
  const TripSplit split = splitTrips(
      {tripAt("spät", now.addDays(20), now.addDays(25)), tripAt("bald", now.addDays(2), now.addDays(4)),
       tripAt("alt", now.addDays(-40), now.addDays(-35)), tripAt("jüngst", now.addDays(-10), now.addDays(-5))},
      now);
  // The trips are passed in the reverse of the expected order within both groups, so an unsorted
  // split would fail. "bald" starts in 2 days and "spät" in 20; "jüngst" started 10 days ago and
  // "alt" 40.
  EXPECT_EQ(idsOf(split.upcoming), (QStringList{s("bald"), s("spät")}));
  EXPECT_EQ(idsOf(split.past), (QStringList{s("jüngst"), s("alt")}));
}

TEST_F(TravelScreenRules, CountsLegsStaysAndPackedItemsOnTheCard) {
  Personal personal;
  // One trip for each kind of card: trip_a has no records, trip_b only packing items, trip_c a
  // leg, two stays and one item. "Hut" and "Schuhe" carry no "checked" value, which must count as
  // not packed.
  personal.document = Json{
      {"trips", Json::array({tripJson("trip_a", "Leer", "2026-05-01T00:00:00.000", "2026-05-08T00:00:00.000"),
                             tripJson("trip_b", "Packen", "2026-06-01T00:00:00.000", "2026-06-08T00:00:00.000"),
                             tripJson("trip_c", "Alles", "2026-07-01T00:00:00.000", "2026-07-08T00:00:00.000")})},
      {"legs", Json::array({ofTrip("leg_1", "trip_c", {{"dep_time", "2026-07-01T08:00:00.000"}})})},
      {"stays", Json::array({ofTrip("stay_1", "trip_c"), ofTrip("stay_2", "trip_c")})},
      {"documents", Json::array()},
      {"packing",
       Json::array({ofTrip("pack_1", "trip_b", {{"name", "Pass"}, {"checked", true}}),
                    ofTrip("pack_2", "trip_b", {{"name", "Hut"}}), ofTrip("pack_3", "trip_c", {{"name", "Schuhe"}})})},
      {"expenses", Json::array()},
      {"agenda", Json::array()}};
  runTask(personal.store.load());
  struct Case {
    const char* trip;
    bool counters;
    int legs;
    int stays;
    int packed;
    int packing;
  };
  for (const Case& c :
       std::vector<Case>{{"trip_a", false, 0, 0, 0, 0}, {"trip_b", true, 0, 0, 1, 2}, {"trip_c", true, 1, 2, 0, 1}}) {
    // The counters show as soon as one kind of record exists: trip_b has neither leg nor stay, yet
    // its two packing items switch them on, with 1 of 2 packed. Called without a room, the row
    // describes a personal trip.
    const QVariantMap row = tripCardRow(personal.store, *personal.store.tripById(s(c.trip)));
    EXPECT_EQ(row.value(s("counters")).toBool(), c.counters) << c.trip;
    EXPECT_EQ(row.value(s("legs")).toInt(), c.legs) << c.trip;
    EXPECT_EQ(row.value(s("stays")).toInt(), c.stays) << c.trip;
    EXPECT_EQ(row.value(s("packed")).toInt(), c.packed) << c.trip;
    EXPECT_EQ(row.value(s("packing")).toInt(), c.packing) << c.trip;
    EXPECT_FALSE(row.value(s("shared")).toBool()) << c.trip;
  }
  // The room id makes the row a shared one, not the member count: the same trip from the personal
  // store turns shared here although the count is 0.
  const QVariantMap shared = tripCardRow(personal.store, *personal.store.tripById(s("trip_a")), kRoom, 0);
  EXPECT_TRUE(shared.value(s("shared")).toBool());
  EXPECT_EQ(shared.value(s("members")).toLongLong(), 0) << "a shared trip of an unknown room shows 0";
  // The expected text is built with the same default locale as the running test, so the
  // abbreviated month names are not fixed here. What is checked is the pattern, the dash between
  // the days and that both days are the local ones.
  const QLocale locale;
  EXPECT_EQ(shared.value(s("dates")).toString(), locale.toString(local(2026, 5, 1), s("dd. MMM yyyy")) + s(" – ") +
                                                     locale.toString(local(2026, 5, 8), s("dd. MMM yyyy")));
}

TEST_F(TravelScreenRules, ChoosesTheEmptyViewByTheUnreadableCount) {
  // The arguments are the entries loaded, those belonging to the planner and those not readable.
  // The last one alone decides: 0 gives the plain empty view and leaves the third count out of the
  // line, while 3 locks the view and names the 3 in both texts.
  const PlannerEmptyView none = plannerEmptyView(12, 0, 0);
  EXPECT_FALSE(none.locked);
  EXPECT_EQ(none.title, s("Noch keine Reise"));
  EXPECT_EQ(none.counts, s("Verlauf: 12 Einträge geladen, davon 0 zum Reiseplaner."));
  const PlannerEmptyView locked = plannerEmptyView(9, 4, 3);
  EXPECT_TRUE(locked.locked);
  EXPECT_EQ(locked.title, s("Reisen noch nicht lesbar"));
  EXPECT_TRUE(locked.text.startsWith(s("Dieses Gerät hat die Schlüssel für 3 Einträge noch nicht.")));
  EXPECT_EQ(locked.counts, s("Verlauf: 9 Einträge geladen, davon 4 zum Reiseplaner, 3 nicht lesbar."));
}

TEST_F(TravelScreenRules, TheDialogsWaitForANameAndMoveTheEndWithALaterStart) {
  const QDateTime now = local(2026, 3, 10, 9, 30);
  TripDraft draft = TripDraft::fresh(now);
  EXPECT_EQ(draft.start, now);
  EXPECT_EQ(draft.end, local(2026, 3, 17, 9, 30)) << "seven days later at the same time of day";
  for (const char* blank : {"", " ", "\t  "}) {
    draft.name = s(blank);
    EXPECT_FALSE(draft.confirmable()) << '"' << blank << '"';
  }
  // The draft keeps the name as typed and only asks whether something is left besides blanks. The
  // trimming happens in toTrip, so the field does not change under the user while typing.
  draft.name = s("  Rom ");
  EXPECT_TRUE(draft.confirmable());

  // 12 March at 00:00 is still before the end of 17 March 09:30, so only the start moves. The
  // later pick of 2 April lies behind that end and pulls it along to 2 April 00:00; the former
  // length of the trip is not kept, but the end never comes before the start.
  draft.pickStart(QDate(2026, 3, 12));
  EXPECT_EQ(draft.start, local(2026, 3, 12)) << "a picked day is its local midnight";
  EXPECT_EQ(draft.end, local(2026, 3, 17, 9, 30)) << "an end after the start stays";
  draft.pickStart(QDate(2026, 4, 2));
  EXPECT_EQ(draft.end, local(2026, 4, 2)) << "a start after the end moves the end to it";
  draft.pickEnd(QDate(2026, 4, 9));
  EXPECT_EQ(draft.end, local(2026, 4, 9));

  draft.destination = s(" Italien ");
  draft.notes = s("   ");
  const TravelTrip trip = draft.toTrip(s("trip_1"));
  EXPECT_EQ(trip.name, s("Rom"));
  EXPECT_EQ(trip.destination, s("Italien"));
  EXPECT_EQ(trip.notes, QString()) << "notes of blanks are saved empty";

  TripFormController form;
  // The clock has to be set before reset, which takes the default days from it; otherwise the
  // expected dates would depend on the day the test runs.
  form.setClock([now] { return now; });
  form.reset();
  EXPECT_EQ(form.startDay(), s("2026-03-10"));
  EXPECT_EQ(form.firstDay(), s("2020-01-01"));
  EXPECT_EQ(form.lastDay(), s("2100-01-01"));
  EXPECT_EQ(form.startText(), s("10.03.2026"));
  EXPECT_EQ(form.endText(), s("17.03.2026"));
  EXPECT_FALSE(form.confirmable());
  form.setName(s("Rom"));
  // The form follows the draft's rule: 20 March is later than the default end of 17 March, so the
  // end moves to the same day.
  form.pickStart(2026, 3, 20);
  EXPECT_EQ(form.endText(), s("20.03.2026"));
}

TEST_F(TravelScreenRules, OffersThePostableChatsWhereTheToolMayBeAttached) {
  const auto room = [](const char* id, const char* name, bool direct, qint64 members, bool space = false) {
    backend::DizRoom made;
    made.roomId = s(id);
    made.name = s(name);
    made.isDirect = direct;
    made.isSpace = space;
    made.joinedMemberCount = members;
    return made;
  };
  // Each room that must be left out fails for one reason only: "!fremd" may not get the tool,
  // "!reise" has it already and "!space" is a space although both callbacks would let it through.
  // Dropping one of the three checks therefore makes the list longer than two.
  const QList<backend::DizRoom> postable = {
      room("!fremd", "Fremde Gruppe", false, 8), room("!reise", "Hat schon Reisen", false, 3),
      room("!gruppe", "Wandergruppe", false, 2), room("!space", "Verein", false, 40, true),
      room("!direkt", "Bernd", true, 2)};
  const QList<ShareCandidate> found = shareCandidates(
      postable, [](const QString& id) { return id != s("!fremd"); },
      [](const QString& id) { return id == s("!reise"); });
  ASSERT_EQ(found.size(), 2);
  // The candidates keep the order of the postable chats, so the positions can be compared
  // directly.
  EXPECT_EQ(found[0].roomId, s("!gruppe"));
  EXPECT_EQ(shareCandidateLine(found[0]), s("2 Mitglieder"));
  EXPECT_EQ(found[1].roomId, s("!direkt"));
  // Both remaining rooms have 2 members; the direct flag alone decides between the count and
  // "1:1-Chat".
  EXPECT_EQ(shareCandidateLine(found[1]), s("1:1-Chat"));
  // Six characters cover the opening quote, the three letters of the name, the closing quote and
  // the blank. This pins the unequal quotes, a low German one in front and a straight one behind,
  // and leaves the rest of the message open.
  EXPECT_EQ(sharedTripDeleteMessage(s("Rom")).left(6), s("„Rom\" "));
  EXPECT_EQ(personalTripDeleteQuestion(s("Rom")), s("\"Rom\"?"));
}

TEST_F(TravelPlannerController, ShowsTheRoomsTripsCreatesOneAndLeavesARoomMadeForTrips) {
  ListTestRoom room;
  room.history = {
      eventRecord("$t1", kTripType, kMe,
                  tripJson("trip_1", "Rom", "2026-05-01T00:00:00.000", "2026-05-08T00:00:00.000"), 1000),
      eventRecord("$t2", kTripType, kMe,
                  tripJson("trip_2", "Wien", "2025-05-01T00:00:00.000", "2025-05-08T00:00:00.000"), 1000),
  };
  travel::TravelPlannerController planner;
  // The fixed clock comes before the store, so the split of the loaded trips is made against 1
  // January 2026: "Rom" in May 2026 lies ahead and "Wien" in May 2025 is over.
  planner.setClock([] { return local(2026, 1, 1); });
  bool dedicated = false;
  // The test captures the flag by reference. Setting it later changes the next answer of showLeave
  // without a new store, which shows that the planner asks again rather than keeping the first
  // answer.
  planner.setDedicatedTest([&dedicated](const QString&) { return dedicated; });
  planner.setStore(storeOver(room));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !planner.loading(); }, 5000));
  EXPECT_EQ(column(*planner.upcoming(), "name"), QStringList{s("Rom")});
  EXPECT_EQ(column(*planner.past(), "name"), QStringList{s("Wien")});
  EXPECT_FALSE(planner.empty());
  EXPECT_FALSE(planner.showLeave()) << "an ordinary chat with the tool";
  dedicated = true;
  EXPECT_TRUE(planner.showLeave());

  // Another member's trip arrives: only its row is inserted.
  room.add(eventRecord("$t3", kTripType, s("@andere:fake.test"),
                       tripJson("trip_3", "Oslo", "2026-02-01T00:00:00.000", "2026-02-03T00:00:00.000"), 2000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return planner.upcoming()->rowCountValue() == 2; }, 5000));
  // Oslo starts on 1 February and Rom on 1 May, so the new row goes in front of the one already
  // shown instead of being appended.
  EXPECT_EQ(column(*planner.upcoming(), "name"), (QStringList{s("Oslo"), s("Rom")}));
  EXPECT_EQ(planner.upcoming()->lastChanges(), (KeyedRowModel::Changes{1, 0, 0, 0}));

  // "Anlegen" sends the trip with the trimmed texts.
  TripDraft draft = TripDraft::fresh(local(2026, 1, 1, 10));
  draft.name = s(" Lissabon ");
  const std::optional<TravelTrip> created = runTask(planner.runCreate(draft));
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(created->name, s("Lissabon"));
  ASSERT_EQ(room.sent.size(), 1);
  EXPECT_EQ(room.sent[0].first, kTripType);
  EXPECT_EQ(room.sent[0].second["name"], "Lissabon");

  // A refused send shows its text and creates nothing.
  room.failSendAt = room.sendAttempts;
  // The refusal is set for the attempt that comes next, since attempts are counted from zero. The
  // draft is used again and only its name changes, so a row "Nie" could only come from the refused
  // trip.
  draft.name = s("Nie");
  EXPECT_FALSE(runTask(planner.runCreate(draft)).has_value());
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
  EXPECT_EQ(column(*planner.upcoming(), "name").count(s("Nie")), 0);

  // The spy has to be connected before the leave runs, because it records only signals sent after
  // that. A successful leave asks for the screen to close exactly once.
  QSignalSpy closing(&planner, &travel::TravelPlannerController::closeRequested);
  EXPECT_TRUE(runTask(planner.runLeave()));
  EXPECT_EQ(closing.size(), 1);
}

TEST_F(TravelPlannerController, TellsAnEmptyRoomFromOneItCannotReadYet) {
  ListTestRoom room;
  // A chat message counts as loaded but not as a planner entry, which is how the line comes to 1
  // and 0. The room is empty for the planner although its history is not.
  room.history = {eventRecord("$m1", s("m.room.message"), kMe, Json{{"body", "hallo"}}, 1000)};
  travel::TravelPlannerController planner;
  planner.setStore(storeOver(room));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !planner.loading(); }, 5000));
  EXPECT_TRUE(planner.empty());
  EXPECT_FALSE(planner.emptyLocked());
  EXPECT_EQ(planner.emptyTitle(), s("Noch keine Reise"));
  EXPECT_EQ(planner.emptyCounts(), s("Verlauf: 1 Einträge geladen, davon 0 zum Reiseplaner."));

  // Events this device cannot open yet: the lock and all three counts.
  room.add(eventRecord("$u1", s("m.room.encrypted"), kMe, Json::object(), 1100));
  // The flag is set on the event after it was added, so the refresh is needed for the store to
  // look at it again. The encrypted event raises the loaded count to 2 and the unreadable one to
  // 1, but not the planner's share, as its own type is not a travel type.
  room.history.last().undecryptable = true;
  room.refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return planner.emptyLocked(); }, 5000));
  EXPECT_EQ(planner.emptyTitle(), s("Reisen noch nicht lesbar"));
  EXPECT_EQ(planner.emptyCounts(), s("Verlauf: 2 Einträge geladen, davon 0 zum Reiseplaner, 1 nicht lesbar."));
}

// A trip screen on the personal trip trip_p, with a room at hand as the target of a share. The
// controller gets a plain pointer to the personal store and is declared after it, so it is
// destroyed first and never outlives the store.
struct TripDetail : German {
  Personal personal;
  ListTestRoom room;
  TripDetailController detail;
  int replans = 0;

  void SetUp() override {
    // One leg and one expense are enough to see in which order a share sends the records. The
    // expense names no payer, which the share has to fill in.
    personal.document =
        Json{{"trips", Json::array({tripJson("trip_p", "Rom", "2026-05-01T00:00:00.000", "2026-05-08T00:00:00.000")})},
             {"legs", Json::array({ofTrip("leg_1", "trip_p", {{"dep_time", "2026-05-01T08:00:00.000"}})})},
             {"stays", Json::array()},
             {"documents", Json::array()},
             {"packing", Json::array()},
             {"expenses", Json::array({ofTrip("exp_1", "trip_p", {{"amount", 1250}, {"category", "food"}})})},
             {"agenda", Json::array()}};
    // The store is loaded before the controller gets it, so the trip is found at once and the
    // tests need not wait. Without a room store the trip counts as personal.
    runTask(personal.store.load());
    detail.setReplan([this] { ++replans; });
    detail.setTripId(s("trip_p"));
    detail.setStores(&personal.store, nullptr);
  }
};

TEST_F(TripDetail, EditsAPersonalTripAndDeletesItWithAPlainQuestion) {
  ASSERT_TRUE(detail.found());
  EXPECT_FALSE(detail.shared());
  EXPECT_EQ(detail.tabs().size(), 5);
  EXPECT_EQ(detail.deleteQuestion(), s("\"Rom\"?"));
  TripFormController form;
  // The form receives a copy of the trip's values. Editing it changes nothing in the store until
  // runSave is given the draft, which is why the blank name below does no harm.
  detail.fillEdit(&form);
  EXPECT_EQ(form.name(), s("Rom"));
  form.setName(s("  "));
  EXPECT_FALSE(form.confirmable());
  form.setName(s(" Rom 2027 "));
  form.setNotes(s("  Pass mitnehmen \n"));
  EXPECT_TRUE(runTask(detail.runSave(form.draft())));
  EXPECT_EQ(detail.name(), s("Rom 2027"));
  EXPECT_EQ(personal.store.tripById(s("trip_p"))->notes, s("Pass mitnehmen"));

  // A failed save keeps the trip as it was and says so.
  personal.failWrite = true;
  form.setName(s("Nie"));
  // The result is false and the name shown is still that of the last successful save, so a refused
  // write does not leave the new text in the store.
  EXPECT_FALSE(runTask(detail.runSave(form.draft())));
  EXPECT_EQ(detail.name(), s("Rom 2027"));
  personal.failWrite = false;

  QSignalSpy closing(&detail, &TripDetailController::closeRequested);
  // Deleting asks once for the screen to close, but the controller lives on and must cope with a
  // trip that is gone: found turns false.
  EXPECT_TRUE(runTask(detail.runDelete()));
  EXPECT_EQ(closing.size(), 1);
  EXPECT_FALSE(detail.found()) << "the missing trip shows its empty view";
}

TEST_F(TripDetail, OffersSharingForAPersonalTripAndTheMembersOrTheSnackForASharedOne) {
  QSignalSpy sheet(&detail, &TripDetailController::shareSheetRequested);
  detail.shareOrMembers();
  EXPECT_EQ(sheet.size(), 1);

  // No chat fits: the snack, no chooser.
  detail.setChatSources({[] { return QList<backend::DizRoom>{}; }, [](const QString&) { return true; },
                         [](const QString&) { return false; }});
  QSignalSpy chooser(&detail, &TripDetailController::chooserRequested);
  detail.chooseChat();
  EXPECT_EQ(chooser.size(), 0);
  EXPECT_TRUE(ui::SnackBarHost::instance().text().startsWith(s("Kein passender Chat gefunden.")));
  backend::DizRoom group;
  group.roomId = s("!gruppe");
  group.name = s("Wandergruppe");
  group.joinedMemberCount = 2;
  detail.setChatSources({[group] { return QList<backend::DizRoom>{group}; }, [](const QString&) { return true; },
                         [](const QString&) { return false; }});
  detail.chooseChat();
  EXPECT_EQ(chooser.size(), 1);
  EXPECT_EQ(column(*detail.chats(), "subtitle"), QStringList{s("2 Mitglieder")});

  // A shared trip: the member sheet in a room made for trips, else the snack.
  room.history = {eventRecord("$t1", kTripType, kMe,
                              tripJson("trip_p", "Rom", "2026-05-01T00:00:00.000", "2026-05-08T00:00:00.000"), 1000)};
  const std::shared_ptr<TravelRoomStore> shared = storeOver(room);
  runTask(shared->ensureLoaded());
  bool dedicated = true;
  detail.setDedicatedTest([&dedicated](const QString&) { return dedicated; });
  // Both stores now hold a trip with the id trip_p. The room's store takes precedence as soon as
  // it is given, so the trip counts as shared although the personal copy still exists.
  detail.setStores(&personal.store, shared);
  ASSERT_TRUE(detail.shared());
  QSignalSpy members(&detail, &TripDetailController::membersRequested);
  detail.shareOrMembers();
  EXPECT_EQ(members.size(), 1);
  dedicated = false;
  // The member count of the spy stays at 1 from the call before; in an ordinary chat the same
  // action leads to the snack instead of the sheet.
  detail.shareOrMembers();
  EXPECT_EQ(members.size(), 1);
  EXPECT_TRUE(ui::SnackBarHost::instance().text().startsWith(s("Alle Mitglieder dieses Chats planen mit.")));
}

TEST_F(TripDetail, ASharedTripGivesWayToItsRoomAndAFailureKeepsThePersonalOne) {
  const std::shared_ptr<TravelRoomStore> target = storeOver(room);
  QList<backend::NewRoomOptions> made;
  QStringList attached;
  // Read through a reference each time the share waits for its room, so one set of steps serves
  // both the failed attempt and the retry.
  bool shows = true;
  detail.setShareSteps([&] {
    TripShareSteps steps;
    steps.createRoom = [&made](backend::NewRoomOptions options) -> QCoro::Task<QString> {
      made.append(options);
      co_return kRoom;
    };
    steps.waitForRoom = [&shows](QString) -> QCoro::Task<bool> { co_return shows; };
    steps.attachTravel = [&attached](QString roomId) -> QCoro::Task<void> {
      attached.append(roomId);
      co_return;
    };
    steps.storeFor = [target](QString) { return target; };
    steps.personal = &personal.store;
    steps.ownUserId = kMe;
    return steps;
  });
  QSignalSpy replaced(&detail, &TripDetailController::replaced);

  // The room does not show in time: the error, the personal trip stays.
  shows = false;
  // No room id means a new room. The room is made, but the wait for it ends with false, so the
  // share stops before sending a record or touching the personal trip.
  EXPECT_FALSE(runTask(detail.runShare(std::nullopt)));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Reise-Raum konnte nicht angelegt werden"));
  EXPECT_TRUE(personal.store.tripById(s("trip_p")).has_value());
  EXPECT_EQ(replaced.size(), 0);

  // The retry goes into the room the failed attempt made, never into a second one.
  shows = true;
  EXPECT_TRUE(runTask(detail.runShare(std::nullopt)));
  // Still one creation after two attempts: the controller remembers the room of the failed attempt
  // and continues there, so a retry leaves no second, empty room behind.
  ASSERT_EQ(made.size(), 1);
  EXPECT_EQ(made[0].name, s("Reise: Rom"));
  ASSERT_EQ(made[0].initialState.size(), 2);
  // With shared history, members who join later can read what was sent before they came. The
  // trip's records are sent right after the room is made, so invited members would otherwise miss
  // them.
  EXPECT_EQ(made[0].initialState[0].content["history_visibility"], "shared");
  EXPECT_EQ(made[0].initialState[1].stateKey, s("travel"));
  EXPECT_EQ(made[0].initialState[1].content["dedicated"], true);
  EXPECT_TRUE(made[0].invitees.isEmpty());
  QStringList types;
  for (const auto& sent : room.sent) types << sent.first;
  // The trip goes first and its records follow. The personal copy is removed only after the last
  // one has been sent, so an interruption cannot lose data.
  EXPECT_EQ(types, (QStringList{kTripType, kLegType, kExpenseType}));
  EXPECT_EQ(room.sent[2].second["paid_by"], kMe.toStdString()) << "an expense without payer is the own";
  EXPECT_FALSE(personal.store.tripById(s("trip_p")).has_value()) << "the personal copy goes";
  EXPECT_TRUE(personal.store.legsOfTrip(s("trip_p")).isEmpty());
  ASSERT_EQ(replaced.size(), 1);
  EXPECT_EQ(replaced[0][0].toString(), kRoom);
  EXPECT_TRUE(replaced[0][1].toBool()) << "the member sheet opens after a new group";
  // A new room carries the tool in its initial state, so the separate step that attaches it is not
  // used.
  EXPECT_TRUE(attached.isEmpty());
}

TEST_F(TripDetail, AShareThatFailedPartWayIsRetriedIntoTheRoomItMade) {
  const std::shared_ptr<TravelRoomStore> target = storeOver(room);
  QStringList made;
  detail.setShareSteps([&] {
    TripShareSteps steps;
    steps.createRoom = [&made](backend::NewRoomOptions options) -> QCoro::Task<QString> {
      made.append(options.name.value_or(QString()));
      co_return kRoom;
    };
    steps.waitForRoom = [](QString) -> QCoro::Task<bool> { co_return true; };
    steps.attachTravel = [](QString) -> QCoro::Task<void> { co_return; };
    steps.storeFor = [target](QString) { return target; };
    steps.personal = &personal.store;
    steps.ownUserId = kMe;
    return steps;
  });
  // The leg is refused: half a trip in the room, the personal one as it was.
  room.failSendAt = 1;
  // Send attempts are counted from zero: the trip is attempt 0 and goes through, the leg is
  // attempt 1 and is refused. The expense is not sent any more, and the personal trip keeps its
  // leg.
  EXPECT_FALSE(runTask(detail.runShare(std::nullopt)));
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
  EXPECT_TRUE(personal.store.tripById(s("trip_p")).has_value());
  EXPECT_EQ(personal.store.legsOfTrip(s("trip_p")).size(), 1);
  // No attempt has the number -1, so the sends go through again.
  room.failSendAt = -1;
  EXPECT_TRUE(runTask(detail.runShare(std::nullopt)));
  EXPECT_EQ(made, QStringList{s("Reise: Rom")}) << "one room for both attempts";
  QStringList types;
  for (const auto& sent : room.sent) types << sent.first;
  // Only accepted sends are listed. The first trip entry is from the failed attempt; the retry
  // starts over and sends trip, leg and expense, which makes four. Since the ids are kept, the
  // second trip entry replaces the first instead of adding another trip.
  EXPECT_EQ(types, (QStringList{kTripType, kTripType, kLegType, kExpenseType}));
  EXPECT_EQ(room.sent[0].second["id"], room.sent[1].second["id"]) << "the copy keeps the ids and replaces the half one";
  EXPECT_FALSE(personal.store.tripById(s("trip_p")).has_value());
}

TEST_F(TripDetail, AnExistingChatGetsTheToolAndNoMemberSheet) {
  const std::shared_ptr<TravelRoomStore> target = storeOver(room, s("!gruppe:fake.test"));
  QStringList attached;
  detail.setShareSteps([&] {
    // The steps for creating a room and waiting for it are left unset, because a share into an
    // existing chat goes straight to attaching the tool and sending the records.
    TripShareSteps steps;
    steps.attachTravel = [&attached](QString roomId) -> QCoro::Task<void> {
      attached.append(roomId);
      co_return;
    };
    steps.storeFor = [target](QString) { return target; };
    steps.personal = &personal.store;
    steps.ownUserId = kMe;
    return steps;
  });
  QSignalSpy replaced(&detail, &TripDetailController::replaced);
  EXPECT_TRUE(runTask(detail.runShare(s("!gruppe:fake.test"))));
  EXPECT_EQ(attached, QStringList{s("!gruppe:fake.test")});
  ASSERT_EQ(replaced.size(), 1);
  // The second argument asks for the member sheet. It is false here, since the members of an
  // existing chat are already in it.
  EXPECT_FALSE(replaced[0][1].toBool());
  EXPECT_EQ(detail.replacedBy(), s("!gruppe:fake.test"));
}

TEST_F(TripDetail, PlansTheRemindersAnewWhenItCloses) {
  int closed = 0;
  {
    // The controller has neither trip nor store and still calls the callback once, on its
    // destruction at the end of this block. The counter lives outside the block so that it can be
    // read afterwards.
    TripDetailController other;
    other.setReplan([&closed] { ++closed; });
  }
  EXPECT_EQ(closed, 1);
}

TEST_F(TripScreenController, GathersTheTravelRoomsAndThePersonalTripsAndFollowsTheSetOfRooms) {
  Personal personal;
  personal.document =
      Json{{"trips", Json::array({tripJson("trip_u", "Bald", "2030-05-01T00:00:00.000", "2030-05-08T00:00:00.000"),
                                  tripJson("trip_v", "Vorbei", "2020-05-01T00:00:00.000", "2020-05-08T00:00:00.000")})},
           {"legs", Json::array()},
           {"stays", Json::array()},
           {"documents", Json::array()},
           {"packing", Json::array()},
           {"expenses", Json::array()},
           {"agenda", Json::array()}};
  ListTestRoom first;
  first.history = {eventRecord("$a", kTripType, kMe,
                               tripJson("trip_a", "Rom", "2026-05-01T00:00:00.000", "2026-05-08T00:00:00.000"), 1000)};
  ListTestRoom second;
  second.history = {eventRecord(
      "$b", kTripType, kMe, tripJson("trip_b", "Oslo", "2026-02-01T00:00:00.000", "2026-02-08T00:00:00.000"), 1000)};
  ListTestRoom broken;
  // Only the first opening fails, which is enough for the one load below.
  broken.openFailures = 1;
  const QString roomA = s("!a:fake.test");
  const QString roomB = s("!b:fake.test");
  const QString roomX = s("!x:fake.test");
  QHash<QString, std::shared_ptr<TravelRoomStore>> stores{{roomA, storeOver(first, roomA)},
                                                          {roomB, storeOver(second, roomB)},
                                                          {roomX, storeOver(broken, roomX)}};
  // The sources read this list by reference. The test changes the set of rooms by assigning to it,
  // and the controller learns of it through roomsChanged.
  QStringList travelRooms{roomA, roomX};

  travel::TripScreenController trips;
  // The last callback gives the number of members, with -1 for a room it does not know. That value
  // must not reach the card, where it is shown as 0.
  trips.setSources({&personal.store, [&travelRooms] { return travelRooms; },
                    [&stores](const QString& id) { return stores.value(id); },
                    [](const QString& id) { return id == s("!a:fake.test") ? 2 : -1; }});
  trips.setClock([] { return local(2026, 1, 1); });
  // The capture has to exist before the load, during which the failing room writes its line.
  backend::testing::DevLogCapture log;
  // One failing room does not end the load: the other shared trip and the personal ones appear as
  // usual.
  runTask(trips.runLoad());
  EXPECT_FALSE(trips.loading());
  EXPECT_EQ(column(*trips.shared(), "name"), QStringList{s("Rom")});
  EXPECT_EQ(column(*trips.shared(), "members"), QStringList{s("2")});
  EXPECT_EQ(column(*trips.upcoming(), "name"), QStringList{s("Bald")});
  EXPECT_EQ(column(*trips.past(), "name"), QStringList{s("Vorbei")});
  EXPECT_EQ(log.lines().filter(s("Reise-Raum !x:fake.test nicht ladbar: ")).size(), 1)
      << log.lines().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(trips.loadedRoomIds(), QStringList{roomA}) << "the failing room is skipped";

  // The same set: nothing is loaded again. A joined room: its trips join, sorted by start.
  trips.roomsChanged();
  // The set is compared by the rooms asked for, not by those loaded. The failing room is still in
  // it, so an unchanged set does not start another attempt for that room.
  EXPECT_FALSE(trips.refreshing());
  travelRooms = QStringList{roomA, roomB};
  trips.roomsChanged();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !trips.refreshing(); }, 5000));
  EXPECT_EQ(column(*trips.shared(), "name"), (QStringList{s("Oslo"), s("Rom")}));
  EXPECT_EQ(column(*trips.shared(), "members"), (QStringList{s("0"), s("2")})) << "an unknown room counts 0";
  // A left room: its trips go.
  travelRooms = QStringList{roomB};
  trips.roomsChanged();
  ASSERT_TRUE(QTest::qWaitFor([&] { return trips.shared()->rowCountValue() == 1; }, 5000));
  EXPECT_EQ(column(*trips.shared(), "name"), QStringList{s("Oslo")});

  // A personal trip added, then deleted after its question.
  TripDraft draft = TripDraft::fresh(local(2026, 1, 1));
  draft.name = s("  Paris ");
  EXPECT_TRUE(runTask(trips.runAdd(draft)));
  // The fresh draft runs from 1 to 8 January 2026, so at the fixed clock of 1 January it is
  // upcoming, and it sorts before "Bald" in 2030. Its row is therefore the first one, from which
  // the id is read.
  EXPECT_EQ(column(*trips.upcoming(), "name"), (QStringList{s("Paris"), s("Bald")}));
  const QString paris = trips.upcoming()->rowAt(0).value(s("tripId")).toString();
  EXPECT_EQ(trips.deleteQuestion(paris), s("\"Paris\"?"));
  personal.failWrite = true;
  EXPECT_FALSE(runTask(trips.runAdd(draft))) << "a failed save keeps the dialog";
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
  personal.failWrite = false;
  EXPECT_TRUE(runTask(trips.runDelete(paris)));
  EXPECT_EQ(column(*trips.upcoming(), "name"), QStringList{s("Bald")});
}

// Two overlapping passes over the travel rooms: the second waits for the first, which runs once
// more for it, and each store is loaded once.
TEST_F(TripScreenController, OverlappingPassesShareOneLoadAndEndTogether) {
  Personal personal;
  ListTestRoom first;
  diz::testing::CoroutineGate gate;
  // The gate holds the opening of the first room, so the first pass stays unfinished until the
  // test opens it.
  first.openGate = &gate;
  ListTestRoom second;
  const QString roomA = s("!a:fake.test");
  const QString roomB = s("!b:fake.test");
  QHash<QString, std::shared_ptr<TravelRoomStore>> stores{{roomA, storeOver(first, roomA)},
                                                          {roomB, storeOver(second, roomB)}};
  QStringList travelRooms{roomA};
  travel::TripScreenController trips;
  trips.setSources({&personal.store, [&travelRooms] { return travelRooms; },
                    [&stores](const QString& id) { return stores.value(id); }, [](const QString&) { return 2; }});
  QCoro::Task<void> one = trips.loadTravelRooms();
  ASSERT_TRUE(gate.isWaiting());
  // The set grows while the first pass is stopped in the first room. That pass began with the old
  // set, so the second caller would miss the new room if it merely waited for its end.
  travelRooms = QStringList{roomA, roomB};
  QCoro::Task<void> two = trips.loadTravelRooms();
  EXPECT_FALSE(two.isReady()) << "the second call waits for the running pass";
  EXPECT_EQ(first.opens, 1);
  gate.open();
  runTask(std::move(two));
  QStringList loaded = trips.loadedRoomIds();
  // The order of the loaded rooms is not part of what is checked, so the ids are sorted before
  // comparing.
  loaded.sort();
  EXPECT_EQ(loaded, (QStringList{roomA, roomB})) << "the pass ran once more for the second call";
  // Both tasks are run to their end before the local rooms and the gate go out of scope. The
  // repeated round finds the first room loaded and opens only the second.
  runTask(std::move(one));
  EXPECT_EQ(first.opens, 1) << "one load of the first room";
  EXPECT_EQ(second.opens, 1);
  runTask(trips.loadTravelRooms());
  EXPECT_EQ(first.opens + second.opens, 2) << "loaded stores are not loaded again";
}

TEST_F(TripScreenController, ShowsTheEmptyViewWithoutTravelRoomsAndTrips) {
  Personal personal;
  travel::TripScreenController trips;
  // Without travel rooms there is no id to ask a store or a member count for, so those two
  // callbacks may stay empty.
  trips.setSources({&personal.store, [] { return QStringList{}; }, {}, {}});
  runTask(trips.runLoad());
  EXPECT_TRUE(trips.empty());
}

}  // namespace
}  // namespace diz::plugins::travel::screens_test
