// The travel planner's screens end to end in the app as its start composes it, with the real
// native library against the local servers over HTTPS, through the app's own openers: Anna opens
// "Reiseplaner" from the tools hub, adds "Rom" with its arrival through the date picker, opens it
// and shares it into a new group; the server holds "Reise: Rom" with its shared history and the
// dedicated travel planner, and the trip's screen comes back on the room's store with the member
// sheet open. Bernd is invited and joins; Anna renames the trip "Rom 2027" and her planner lists
// it under "Geteilte Reisen" with 2 members. A second personal trip goes into the group chat with
// Bernd, where the chooser names "2 Mitglieder"; the chat's tool strip opens its planner without
// a leave button, and "Mitreisende" there shows the snack. "Rom 2027" is deleted behind the shown
// code; the trip room's planner then reads "Noch keine Reise" and is left through its leave button,
// and its store is gone from the account.

#include "travel_screens_flow.h"

namespace diz::app::travel_screens_flow {
namespace {

TEST_F(TravelScreensFlow, APersonalTripIsSharedRenamedAttachedToAChatDeletedAndItsRoomLeft) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-reise", "bernd-reise", bernd));

  // 1. The own planner from the tools hub: "Rom" under "Bevorstehende Reisen".
  plugins::travel::TripScreenController* trips = nullptr;
  ASSERT_NO_FATAL_FAILURE(openOwnPlanner(trips));
  EXPECT_NE(shown("tripScreenEmpty"), nullptr);
  saveShot(m_window, QStringLiteral("travel-own-empty"));
  ASSERT_NO_FATAL_FAILURE(addTrip(QStringLiteral("Rom")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tripIdNamed(trips, QStringLiteral("Rom")).isEmpty(); }, kWait));
  const QString rome = tripIdNamed(trips, QStringLiteral("Rom"));
  EXPECT_TRUE(shown("tripUpcomingHeader")->isVisible());
  saveShot(m_window, QStringLiteral("travel-own-planner"));

  // 2. Shared into a new group: the room on the server, the trip back on its store, the sheet.
  const QByteArray card = (QStringLiteral("tripCard_") + rome).toUtf8();
  tap(shown(card.constData()));
  ASSERT_NE(tripScreenOn(QString()), nullptr);
  saveShot(m_window, QStringLiteral("travel-trip-personal"));
  tap(shown("tripShare"));
  QQuickItem* choice = shown("tripShareNew");
  saveShot(m_window, QStringLiteral("travel-share-sheet"));
  tap(choice);
  QString tripRoom;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* screen = find("tripDetailScreen");
        auto* shownTrip =
            screen ? screen->property("controller").value<plugins::travel::TripDetailController*>() : nullptr;
        if (!shownTrip || shownTrip->roomId().isEmpty()) return false;
        tripRoom = shownTrip->roomId();
        return shownTrip->found();
      },
      kWait));
  EXPECT_TRUE(QTest::qWaitFor([&] { return inviteSheetOpen(); }, kWait)) << "the member sheet opens after a new group";
  saveShot(m_window, QStringLiteral("travel-trip-invite"));
  EXPECT_EQ(state(tripRoom, "m.room.name").value("name", ""), "Reise: Rom");
  EXPECT_EQ(state(tripRoom, "m.room.history_visibility").value("history_visibility", ""), "shared");
  EXPECT_EQ(state(tripRoom, "com.diz.room_plugin", "travel").value("dedicated", false), true);
  // A press outside the sheet closes it.
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !inviteSheetOpen(); }, kWait));

  // Bernd is invited and joins.
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(tripRoom) + "/invite", annaToken(),
                    {{"user_id", bernd.userId.toStdString()}})
                   .is_null());
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(tripRoom) + "/join", bernd.token).is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> known = graph->roomsFacade().room(tripRoom);
        return known && known->joinedMemberCount == 2;
      },
      kWait));

  // 3. Renamed on the room's store; the own planner lists it shared with 2 members.
  tap(shown("tripEdit"));
  ASSERT_NO_FATAL_FAILURE(type(shown("tripNameField"), QStringLiteral("Rom 2027")));
  saveShot(m_window, QStringLiteral("travel-trip-edit"));
  tap(find("tripDialogConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("tripTitle")) == QStringLiteral("Rom 2027"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("tripNameField") || !find("tripNameField")->isVisible(); }, kWait));
  saveShot(m_window, QStringLiteral("travel-trip-shared"));
  ASSERT_TRUE(Router::instance().back());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QVariantMap& row : trips->shared()->rows()) {
          if (row.value(QStringLiteral("name")).toString() == QStringLiteral("Rom 2027")) {
            return row.value(QStringLiteral("members")).toLongLong() == 2;
          }
        }
        return false;
      },
      kWait));
  EXPECT_TRUE(shown("tripSharedHeader")->isVisible());
  saveShot(m_window, QStringLiteral("travel-own-shared"));

  // 4. A second personal trip into the group chat with Bernd, where Anna is admin.
  const nlohmann::json created =
      call("POST", "/_matrix/client/v3/createRoom", annaToken(),
           {{"name", "Wandergruppe"}, {"preset", "private_chat"}, {"invite", {bernd.userId.toStdString()}}});
  ASSERT_FALSE(created.is_null());
  const QString group = q(created["room_id"].get<std::string>());
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(group) + "/join", bernd.token).is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> known = graph->roomsFacade().room(group);
        return known && known->joinedMemberCount == 2 && graph->roomsFacade().isAdmin(group);
      },
      kWait));
  ASSERT_NO_FATAL_FAILURE(addTrip(QStringLiteral("Alpen")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tripIdNamed(trips, QStringLiteral("Alpen")).isEmpty(); }, kWait));
  const QByteArray alps = (QStringLiteral("tripCard_") + tripIdNamed(trips, QStringLiteral("Alpen"))).toUtf8();
  tap(shown(alps.constData()));
  ASSERT_NE(tripScreenOn(QString()), nullptr);
  tap(shown("tripShare"));
  tap(shown("tripShareExisting"));
  const QByteArray row = (QStringLiteral("tripChat_") + group).toUtf8();
  QQuickItem* chatRow = shown(row.constData());
  ASSERT_NE(chatRow, nullptr);
  EXPECT_TRUE(visibleTexts("tripChoiceLine", chatRow).contains(QStringLiteral("2 Mitglieder")));
  saveShot(m_window, QStringLiteral("travel-chat-chooser"));
  tap(chatRow);
  plugins::travel::TripDetailController* inChat = tripScreenOn(group);
  ASSERT_NE(inChat, nullptr);
  EXPECT_FALSE(inChat->dedicated());
  tap(shown("tripShare"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ui::SnackBarHost::instance().text().startsWith(QStringLiteral("Alle Mitglieder dieses Chats")); },
      kWait));

  // The chat's tool strip opens its planner: no leave button in an ordinary chat.
  ASSERT_NO_FATAL_FAILURE(openChat(group, QStringLiteral("travel")));
  QQuickItem* chatPlanner = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTool("travelPlannerScreen", chatPlanner));
  auto* chatTrips = chatPlanner->property("controller").value<plugins::travel::TravelPlannerController*>();
  ASSERT_NE(chatTrips, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return chatTrips->upcoming()->rowCountValue() == 1; }, kWait));
  EXPECT_FALSE(find("travelLeave")->isVisible());
  saveShot(m_window, QStringLiteral("travel-chat-planner"));

  // 5. "Rom 2027" deleted behind the shown code from the trip room's planner.
  ASSERT_NO_FATAL_FAILURE(openChat(tripRoom, QStringLiteral("travel")));
  QQuickItem* roomPlanner = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTool("travelPlannerScreen", roomPlanner));
  auto* roomTrips = roomPlanner->property("controller").value<plugins::travel::TravelPlannerController*>();
  ASSERT_NE(roomTrips, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return roomTrips->upcoming()->rowCountValue() == 1; }, kWait));
  EXPECT_TRUE(shown("travelLeave")->isVisible()) << "a room made for trips can be left";
  saveShot(m_window, QStringLiteral("travel-room-planner"));
  tap(shown(card.constData()));
  ASSERT_NE(tripScreenOn(tripRoom), nullptr);
  tap(shown("tripDelete"));
  QQuickItem* field = shown("codeConfirmField");
  ASSERT_NE(field, nullptr);
  saveShot(m_window, QStringLiteral("travel-delete-code"));
  const QString code = textOf(find("codeConfirmCode"));
  ASSERT_NO_FATAL_FAILURE(type(field, code));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("codeConfirmOk")->isEnabled(); }, kWait));
  tap(find("codeConfirmOk"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(find("travelEmptyTitle")) == QStringLiteral("Noch keine Reise") && roomTrips->empty(); },
      kWait));
  saveShot(m_window, QStringLiteral("travel-room-empty"));

  // Left through the leave button: the store is gone from the account's registry (a later opener
  // of the room would get a new one).
  const plugins::travel::TravelRoomStore* leftStore = roomTrips->store();
  tap(shown("travelLeave"));
  tap(shown("travelLeaveConfirm"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> known = graph->roomsFacade().room(tripRoom);
        return !known || known->membership != backend::DizMembership::join;
      },
      kWait));
  // The planner closes once the leave has ended, the store's removal with it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("travelPlannerScreen") || !find("travelPlannerScreen")->isVisible(); },
                              kWait));
  plugins::AccountTimelineStores* stores = plugins::AccountTimelineStores::find(*graph);
  ASSERT_NE(stores, nullptr);
  plugins::RoomStoreRegistry& registry = stores->registry(QStringLiteral("travel"));
  EXPECT_TRUE(!registry.has(tripRoom) || stores->listStore(QStringLiteral("travel"), tripRoom).get() != leftStore);
}

// A personal trip's five tabs filled through their editors with taps and keys, every editor
// opened again on its record, and the trip shared into a new group with all its records.
TEST_F(TravelScreensFlow, APersonalTripsTabsFillThroughTheirEditorsAndItsShareCarriesEveryRecord) {
  using plugins::travel::TravelStore;
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-tabs", "bernd-tabs", bernd));
  plugins::travel::TripScreenController* trips = nullptr;
  ASSERT_NO_FATAL_FAILURE(openOwnPlanner(trips));
  ASSERT_NO_FATAL_FAILURE(addTrip(QStringLiteral("Lissabon 2026"), QStringLiteral("Lissabon")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tripIdNamed(trips, QStringLiteral("Lissabon 2026")).isEmpty(); }, kWait));
  const QString tripId = tripIdNamed(trips, QStringLiteral("Lissabon 2026"));
  const QByteArray card = (QStringLiteral("tripCard_") + tripId).toUtf8();
  tap(shown(card.constData()));
  plugins::travel::TripDetailController* trip = tripScreenOn(QString());
  ASSERT_NE(trip, nullptr);
  TravelStore* store = trip->store();
  ASSERT_NE(store, nullptr);

  // "Ablauf": arrival and departure, each under its day's header.
  ASSERT_NE(visibleNamed(QStringLiteral("timelineRow_arrival")), nullptr);
  ASSERT_NE(visibleNamed(QStringLiteral("timelineRow_departure")), nullptr);
  EXPECT_EQ(visibleTexts("timelineHeader").size(), 2);
  saveShot(m_window, QStringLiteral("travel-tab-schedule-empty"));

  // An appointment and a leg through the add sheet.
  tap(visibleNamed(QStringLiteral("tripTimelineAdd")));
  saveShot(m_window, QStringLiteral("travel-add-sheet"));
  tap(visibleNamed(QStringLiteral("tripAddAgenda")));
  ASSERT_NO_FATAL_FAILURE(type(visibleNamed(QStringLiteral("agendaTitleField")), QStringLiteral("Fado-Abend")));
  saveShot(m_window, QStringLiteral("travel-editor-agenda"));
  tap(visibleNamed(QStringLiteral("editorSave")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->agendaOfTrip(tripId).size() == 1; }, kWait));
  tap(visibleNamed(QStringLiteral("tripTimelineAdd")));
  tap(visibleNamed(QStringLiteral("tripAddLeg")));
  ASSERT_NO_FATAL_FAILURE(type(visibleNamed(QStringLiteral("legFromField")), QStringLiteral("Berlin")));
  ASSERT_NO_FATAL_FAILURE(type(visibleNamed(QStringLiteral("legToField")), QStringLiteral("Lissabon")));
  saveShot(m_window, QStringLiteral("travel-editor-leg"));
  tap(visibleNamed(QStringLiteral("legSave")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->legsOfTrip(tripId).size() == 1; }, kWait));

  // "Unterkünfte": a stay with its check-in time and PIN.
  tap(shown("tripTab_1"));
  ASSERT_NE(visibleNamed(QStringLiteral("staysEmpty")), nullptr);
  tap(visibleNamed(QStringLiteral("tripStayAdd")));
  ASSERT_NO_FATAL_FAILURE(type(visibleNamed(QStringLiteral("stayNameField")), QStringLiteral("Hotel Alfama")));
  ASSERT_NO_FATAL_FAILURE(type(visibleNamed(QStringLiteral("stayPinField")), QStringLiteral("4711")));
  tap(visibleNamed(QStringLiteral("stayCheckInButton")));
  saveShot(m_window, QStringLiteral("travel-dialog-time"));
  tap(visibleNamed(QStringLiteral("timePickerOk")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("stayCheckInButton")) == QStringLiteral("15:00"); }, kWait));
  saveShot(m_window, QStringLiteral("travel-editor-stay"));
  tap(visibleNamed(QStringLiteral("staySave")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->staysOfTrip(tripId).size() == 1; }, kWait));
  const plugins::travel::TravelStay stay = store->staysOfTrip(tripId).first();
  EXPECT_EQ(stay.pin, QStringLiteral("4711"));
  EXPECT_EQ(stay.earliestCheckin, 15 * 60);
  saveShot(m_window, QStringLiteral("travel-tab-stays"));

  // "Dokumente": a flight ticket.
  tap(shown("tripTab_2"));
  tap(visibleNamed(QStringLiteral("tripDocumentAdd")));
  ASSERT_NO_FATAL_FAILURE(type(visibleNamed(QStringLiteral("documentRefField")), QStringLiteral("ABC123")));
  saveShot(m_window, QStringLiteral("travel-editor-document"));
  tap(visibleNamed(QStringLiteral("documentSave")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->documentsOfTrip(tripId).size() == 1; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return noneVisible(QStringLiteral("documentRefField")); }, kWait))
      << "the sheet closes after the write";
  const QString document = store->documentsOfTrip(tripId).first().id;
  EXPECT_EQ(store->documentsOfTrip(tripId).first().type, QStringLiteral("flight_ticket"));
  saveShot(m_window, QStringLiteral("travel-tab-documents"));

  // "Packliste": two items, one typed with the return key, "Pass" ticked.
  tap(shown("tripTab_3"));
  ASSERT_NO_FATAL_FAILURE(type(visibleNamed(QStringLiteral("packingField")), QStringLiteral("Pass")));
  press(Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->packingOfTrip(tripId).size() == 1; }, kWait));
  ASSERT_NO_FATAL_FAILURE(type(visibleNamed(QStringLiteral("packingField")), QStringLiteral("Adapter")));
  tap(visibleNamed(QStringLiteral("packingAdd")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->packingOfTrip(tripId).size() == 2; }, kWait));
  const QString pass = store->packingOfTrip(tripId).first().id;
  tap(visibleNamed(QStringLiteral("packingCheck_") + pass));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->packingOfTrip(tripId).first().checked; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("packingProgressText")) == QStringLiteral("1 / 2 Packliste"); }, kWait));
  saveShot(m_window, QStringLiteral("travel-tab-packing"));
  ASSERT_TRUE(diz::testing::holdThrough(
      m_window, visibleNamed(QStringLiteral("packingRow_") + pass),
      [&] { return !noneVisible(QStringLiteral("packingRenameField")); }, kWait));
  EXPECT_EQ(textOf(visibleNamed(QStringLiteral("packingRenameField"))), QStringLiteral("Pass"));
  saveShot(m_window, QStringLiteral("travel-dialog-packing-rename"));
  tap(visibleNamed(QStringLiteral("editorCancel")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return noneVisible(QStringLiteral("packingRenameField")); }, kWait));

  // "Budget": two expenses, "Museum" marked paid.
  tap(shown("tripTab_4"));
  ASSERT_NE(visibleNamed(QStringLiteral("budgetEmpty")), nullptr);
  for (const auto& [what, amount] : {std::pair{QStringLiteral("Taxi"), QStringLiteral("10,00")},
                                     std::pair{QStringLiteral("Museum"), QStringLiteral("5,50")}}) {
    const qsizetype before = store->expensesOfTrip(tripId).size();
    tap(visibleNamed(QStringLiteral("tripExpenseAdd")));
    ASSERT_NO_FATAL_FAILURE(type(visibleNamed(QStringLiteral("expenseDescField")), what));
    ASSERT_NO_FATAL_FAILURE(type(visibleNamed(QStringLiteral("expenseAmountField")), amount));
    if (before == 1) saveShot(m_window, QStringLiteral("travel-editor-expense"));
    tap(visibleNamed(QStringLiteral("expenseSave")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->expensesOfTrip(tripId).size() == before + 1; }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return noneVisible(QStringLiteral("expenseDescField")); }, kWait));
  }
  const QString museum = store->expensesOfTrip(tripId).last().id;
  tap(visibleNamed(QStringLiteral("expensePaid_") + museum));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->paidExpenseSum(tripId) == 550; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("budgetPaidAmount")) == QStringLiteral("5.50 €"); }, kWait));
  EXPECT_EQ(textOf(visibleNamed(QStringLiteral("budgetTotalAmount"))), QStringLiteral("15.50 €"));
  EXPECT_EQ(textOf(visibleNamed(QStringLiteral("budgetRemainingAmount"))), QStringLiteral("10.00 €"));
  saveShot(m_window, QStringLiteral("travel-tab-budget"));
  tap(visibleNamed(QStringLiteral("expenseRow_") + museum));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("expenseAmountField")) == QStringLiteral("5.50"); }, kWait));
  ASSERT_NO_FATAL_FAILURE(escapeFrom(QStringLiteral("expenseDescField")));

  // Every editor opens again on its record.
  tap(shown("tripTab_2"));
  tap(visibleNamed(QStringLiteral("documentRow_") + document));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("documentRefField")) == QStringLiteral("ABC123"); }, kWait));
  ASSERT_NO_FATAL_FAILURE(escapeFrom(QStringLiteral("documentRefField")));
  tap(shown("tripTab_1"));
  tap(visibleNamed(QStringLiteral("stayRow_") + stay.id));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleText(QStringLiteral("stayPinField")) == QStringLiteral("4711"); }, kWait));
  EXPECT_TRUE(visibleNamed(QStringLiteral("stayDelete"))->isVisible());
  ASSERT_NO_FATAL_FAILURE(escapeFrom(QStringLiteral("stayNameField")));
  tap(shown("tripTab_0"));
  const QString legRow = QStringLiteral("timelineRow_leg:") + store->legsOfTrip(tripId).first().id;
  tap(visibleNamed(legRow));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleText(QStringLiteral("legFromField")) == QStringLiteral("Berlin"); }, kWait));
  ASSERT_NO_FATAL_FAILURE(escapeFrom(QStringLiteral("legFromField")));
  const QString agendaRow = QStringLiteral("timelineRow_agenda:") + store->agendaOfTrip(tripId).first().id;
  tap(visibleNamed(agendaRow));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("agendaTitleField")) == QStringLiteral("Fado-Abend"); }, kWait));
  tap(visibleNamed(QStringLiteral("editorCancel")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return noneVisible(QStringLiteral("agendaTitleField")); }, kWait));
  EXPECT_EQ(visibleTexts("timelineSubtitle", visibleNamed(QStringLiteral("timelineRow_arrival"))),
            QStringList{QStringLiteral("Lissabon · Hotel Alfama: Check-in ab 15:00")});
  saveShot(m_window, QStringLiteral("travel-tab-schedule"));

  // Shared into a new group: the room's store holds every record, the personal one none.
  tap(shown("tripShare"));
  tap(shown("tripShareNew"));
  QString tripRoom;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* screen = find("tripDetailScreen");
        auto* shownTrip =
            screen ? screen->property("controller").value<plugins::travel::TripDetailController*>() : nullptr;
        if (!shownTrip || shownTrip->roomId().isEmpty() || !shownTrip->found()) return false;
        tripRoom = shownTrip->roomId();
        return true;
      },
      kWait));
  const std::shared_ptr<plugins::travel::TravelRoomStore> room = plugins::travel::TravelRoomStore::of(*graph, tripRoom);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->legsOfTrip(tripId).size(), 1);
  ASSERT_EQ(room->staysOfTrip(tripId).size(), 1);
  EXPECT_EQ(room->staysOfTrip(tripId).first().pin, QStringLiteral("4711"));
  EXPECT_EQ(room->documentsOfTrip(tripId).size(), 1);
  EXPECT_EQ(room->packingOfTrip(tripId).size(), 2);
  EXPECT_EQ(room->agendaOfTrip(tripId).size(), 1);
  ASSERT_EQ(room->expensesOfTrip(tripId).size(), 2);
  for (const plugins::travel::TravelExpense& expense : room->expensesOfTrip(tripId)) {
    EXPECT_TRUE(expense.paidBy.startsWith(userIdStart("anna-tabs"))) << expense.paidBy.toStdString();
  }
  EXPECT_EQ(room->paidExpenseSum(tripId), 550);
  plugins::travel::PersonalTravelStore& personal = plugins::travel::PersonalTravelStore::of(*graph);
  EXPECT_FALSE(personal.tripById(tripId).has_value());
  EXPECT_TRUE(personal.packingOfTrip(tripId).isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return inviteSheetOpen(); }, kWait)) << "the member sheet opens after a new group";
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !inviteSheetOpen(); }, kWait));
  tap(shown("tripTab_4"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("budgetTotalAmount")) == QStringLiteral("15.50 €"); }, kWait));
  saveShot(m_window, QStringLiteral("travel-tab-budget-shared"));
}

// A trip deletion the server refuses part-way: the snack shows the refusal, the trip screen stays
// and its tabs show what the room still holds (the leg marked before the refusal is gone, the
// stay whose marker was refused is there); a second deletion removes the rest.
TEST_F(TravelScreensFlow, APartlyFailedTripDeletionShowsWhatTheRoomStillHoldsAndASecondOneEndsIt) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  namespace tr = plugins::travel;
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-teil", "bernd-teil", bernd));
  QString chat;
  ASSERT_NO_FATAL_FAILURE(chatWithTool("Porto-Gruppe", bernd, QStringLiteral("travel"), chat));
  const std::shared_ptr<tr::TravelRoomStore> room = tr::TravelRoomStore::of(*graph, chat);
  ASSERT_NE(room, nullptr);
  diz::testing::runTask(room->ensureLoaded(), kWait);
  const QDateTime start = QDateTime::currentDateTime().addDays(3);
  const tr::TravelTrip porto =
      diz::testing::runTask(room->createTrip(QStringLiteral("Porto"), QStringLiteral("Porto"),
                                             plugins::RecordTime{start, 0}, plugins::RecordTime{start.addDays(2), 0}),
                            kWait);
  tr::TravelLeg leg;
  leg.tripId = porto.id;
  leg.type = QStringLiteral("train");
  leg.depLoc = QStringLiteral("Lissabon");
  leg.arrLoc = QStringLiteral("Porto");
  leg.depTime = plugins::RecordTime{start, 0};
  leg.arrTime = plugins::RecordTime{start.addSecs(3 * 3600), 0};
  leg = diz::testing::runTask(room->addLeg(leg), kWait);
  tr::TravelStay stay;
  stay.tripId = porto.id;
  stay.name = QStringLiteral("Casa Ribeira");
  stay.checkIn = plugins::RecordTime{start, 0};
  stay.checkOut = plugins::RecordTime{start.addDays(2), 0};
  stay = diz::testing::runTask(room->addStay(stay), kWait);

  // The trip's screen from the chat's planner.
  ASSERT_NO_FATAL_FAILURE(openChat(chat, QStringLiteral("travel")));
  QQuickItem* planner = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTool("travelPlannerScreen", planner));
  const QByteArray card = (QStringLiteral("tripCard_") + porto.id).toUtf8();
  tap(shown(card.constData()));
  tr::TripDetailController* trip = tripScreenOn(chat);
  ASSERT_NE(trip, nullptr);
  ASSERT_NE(visibleNamed(QStringLiteral("timelineRow_leg:") + leg.id), nullptr);

  // The stay's marker is refused: the leg's went out before it.
  servers.homeserver().failNext(
      "/_matrix/client/v3/rooms/" + chat.toStdString() + "/send/" + tr::kStayType.toStdString(), 403,
      R"({"errcode":"M_FORBIDDEN","error":"Power level too low"})");
  SnackLog snacks;
  ASSERT_NO_FATAL_FAILURE(deleteWithShownCode());
  ASSERT_TRUE(snacks.waitFor(QStringLiteral("Keine Berechtigung für diese Aktion"), kWait))
      << snacks.take().join(u'|').toStdString();
  // The store says what the room holds: the leg marked, the stay and the trip kept.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return room->legsOfTrip(porto.id).isEmpty() && room->staysOfTrip(porto.id).size() == 1 &&
               room->tripById(porto.id).has_value();
      },
      kWait))
      << room->legsOfTrip(porto.id).size() << " legs, " << room->staysOfTrip(porto.id).size() << " stays";
  ASSERT_NE(tripScreenOn(chat), nullptr) << "the trip screen stays";
  ASSERT_TRUE(QTest::qWaitFor([&] { return noneVisible(QStringLiteral("timelineRow_leg:") + leg.id); }, kWait))
      << "the marked leg is gone from the schedule";
  ASSERT_NE(visibleNamed(QStringLiteral("timelineRow_arrival")), nullptr);
  tap(shown("tripTab_1"));
  ASSERT_NE(visibleNamed(QStringLiteral("stayRow_") + stay.id), nullptr) << "the refused stay is still there";
  saveShot(m_window, QStringLiteral("travel-delete-partly-failed"));

  // The second deletion ends it: the planner reads "Noch keine Reise".
  ASSERT_NO_FATAL_FAILURE(deleteWithShownCode());
  ASSERT_TRUE(QTest::qWaitFor([&] { return room->trips().isEmpty(); }, kWait));
  EXPECT_TRUE(room->staysOfTrip(porto.id).isEmpty());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("travelEmptyTitle")) == QStringLiteral("Noch keine Reise"); }, kWait));
}

}  // namespace
}  // namespace diz::app::travel_screens_flow
