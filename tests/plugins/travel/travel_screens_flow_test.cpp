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
// and its store is gone from the account. Two members on their own devices and screens: Bernd
// ticks, marks paid and swipes in a trip Anna attached to their encrypted chat, and Anna's page
// shows it; after Anna raised the packing list's level his tick is refused with the snack; Anna
// deletes the trip behind the code, her superseded versions are cleaned up by her alone, the server
// holds only ciphertext and Bernd's planner reads "Noch keine Reise".

#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/room_store_registry.h"
#include "plugins/framework/history/timeline_record_store.h"
#include "plugins/travel/personal_travel_store.h"
#include "plugins/travel/travel_room_store.h"
#include "plugins/travel/travel_screens.h"
#include "run_task.h"
#include "shots.h"
#include "ui/snack_bar.h"

#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QQuickItem>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace diz::app::travel_screens_flow {
namespace {

class TravelScreensFlow : public PluginScreensFlow {
 protected:
  nlohmann::json get(const std::string& path) {
    httplib::Client client("127.0.0.1", servers.homeserver().port());
    const httplib::Headers headers{{"Authorization", "Bearer " + annaToken()}};
    const httplib::Result answer = client.Get(path, headers);
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
  }
  nlohmann::json state(const QString& room, const std::string& type, const std::string& key = "") {
    return get("/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + type + "/" + key);
  }
  // The trip screen shown on the store of `roomId` (empty: the personal one).
  plugins::travel::TripDetailController* tripScreenOn(const QString& roomId) {
    plugins::travel::TripDetailController* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* screen = find("tripDetailScreen");
          if (!screen || !screen->isVisible()) return false;
          found = screen->property("controller").value<plugins::travel::TripDetailController*>();
          return found && found->roomId() == roomId && found->found();
        },
        kWait))
        << "no trip screen on the store of \"" << roomId.toStdString() << "\"";
    if (!found) {
      QList<QQuickItem*> all{m_window->contentItem()};
      for (qsizetype i = 0; i < all.size(); ++i) all.append(all[i]->childItems());
      for (QQuickItem* item : all) {
        const QString error = item->property("errorText").toString();
        if (!error.isEmpty()) ADD_FAILURE() << error.toStdString();
      }
    }
    return found;
  }
  // Whether the room's member sheet stands in the window's overlay.
  bool inviteSheetOpen() const {
    for (QQuickItem* item : m_window->contentItem()->childItems()) {
      for (QQuickItem* child : item->childItems()) {
        if (child->isVisible() && child->parent() &&
            child->parent()->objectName() == QStringLiteral("inviteMemberSheet")) {
          return true;
        }
      }
    }
    return false;
  }
  // "Reiseplaner" from the tools hub, loaded.
  void openOwnPlanner(plugins::travel::TripScreenController*& trips) {
    Router::instance().go(QStringLiteral("/solo-plugins"));
    if (!QTest::qWaitFor([&] { return find("toolTile_travel_planner") != nullptr; }, 3000)) {
      tap(shown("toolSectionHeader_productivity"));
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return find("toolTile_travel_planner") && find("toolTile_travel_planner")->isVisible(); }, kWait));
    tap(find("toolTile_travel_planner"));
    QQuickItem* planner = shown("tripScreen");
    ASSERT_NE(planner, nullptr);
    trips = planner->property("controller").value<plugins::travel::TripScreenController*>();
    ASSERT_NE(trips, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !trips->loading(); }, kWait));
  }
  // "+" on the own planner, the name typed and the arrival picked in the month after the end.
  void addTrip(const QString& name, const QString& destination = {}) {
    tap(shown("tripScreenAdd"));
    ASSERT_NO_FATAL_FAILURE(type(shown("tripNameField"), name));
    if (!destination.isEmpty()) ASSERT_NO_FATAL_FAILURE(type(shown("tripDestinationField"), destination));
    tap(find("tripEndFieldButton"));
    tap(shown("datePickerNext"));
    // The picker opens on the end, seven days ahead; the 28th of the month after it.
    const QDate day = QDate::currentDate().addDays(7).addMonths(1);
    const QByteArray cell = QStringLiteral("datePickerDay_%1_%2_28").arg(day.year()).arg(day.month()).toUtf8();
    tap(shown(cell.constData()));
    tap(find("datePickerOk"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return textOf(find("tripEndFieldButton")) ==
                 QDate(day.year(), day.month(), 28).toString(QStringLiteral("dd.MM.yyyy"));
        },
        kWait));
    tap(find("tripDialogConfirm"));
  }
  // The first visible item of that name, also inside an open popup, once there is one.
  QQuickItem* visibleNamed(const QString& name) {
    QQuickItem* item = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* candidate : findItems(windowRoot(), name)) {
            if (candidate->isVisible()) {
              item = candidate;
              return true;
            }
          }
          return false;
        },
        kWait))
        << name.toStdString();
    return item;
  }
  // The window's items with those of its popups.
  QQuickItem* windowRoot() const {
    QQuickItem* content = m_window->contentItem();
    return content->parentItem() ? content->parentItem() : content;
  }
  // The text of the first visible item of that name now; empty without one.
  QString visibleText(const QString& name) const {
    for (QQuickItem* candidate : findItems(windowRoot(), name)) {
      if (candidate->isVisible()) return textOf(candidate);
    }
    return {};
  }
  bool noneVisible(const QString& name) const {
    for (QQuickItem* candidate : findItems(windowRoot(), name)) {
      if (candidate->isVisible()) return false;
    }
    return true;
  }
  // An editor closed by the back key.
  void escapeFrom(const QString& field) {
    press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noneVisible(field); }, kWait)) << field.toStdString();
  }
  QString tripIdNamed(plugins::travel::TripScreenController* trips, const QString& name) {
    for (plugins::KeyedRowModel* model : {trips->upcoming(), trips->shared()}) {
      for (const QVariantMap& row : model->rows()) {
        if (row.value(QStringLiteral("name")).toString() == name) return row.value(QStringLiteral("tripId")).toString();
      }
    }
    return {};
  }
};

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
    EXPECT_TRUE(expense.paidBy.startsWith(QStringLiteral("@anna-tabs:"))) << expense.paidBy.toStdString();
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

// Two members of one trip, each on his own device with his own screens: the app is started over
// the device of the member who acts, with the session that device keeps, as when one phone after
// the other is picked up. Both devices exist before the first record is sent, so the room's keys
// reach both.
class TripMembersFlow : public TravelScreensFlow {
 protected:
  struct Device {
    std::shared_ptr<backend::SecureStore> secure;
    std::shared_ptr<backend::PreferencesStore> preferences;
    QString store;
    std::string token;
    QString userId;
  };

  void adjustGraph(backend::AccountGraph::Options& options) override {
    if (!m_store.isEmpty()) options.storePath = m_store;
  }
  // The app started over the device: the earlier member's screens are left first.
  void startOn(const Device& device) {
    if (m_window) {
      Router::instance().go(QStringLiteral("/"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return !find("tripDetailScreen") && !find("travelPlannerScreen"); }, kWait));
    }
    deviceSecureStore = device.secure;
    preferences = device.preferences;
    m_store = device.store;
    launch();
  }
  // The first sign-in of the account on the device.
  void signInOn(Device& device, const std::string& localpart) {
    ASSERT_NO_FATAL_FAILURE(startOn(device));
    registered(localpart);
    ASSERT_TRUE(diz::testing::runTask(
        composition->controller().signInWithPassword(q(localpart), QString::fromLatin1(kPassword)), 120000));
    ASSERT_NO_FATAL_FAILURE(awaitAccount());
    device.token = annaToken();
    device.userId = graph->mirrorService().userId().value_or(QString());
  }
  // A later start of the device: the session it keeps, its rooms synced.
  void resumeOn(const Device& device) {
    ASSERT_NO_FATAL_FAILURE(startOn(device));
    diz::testing::runTask(signInAtLaunch(session, {}, {}), 120000);
    ASSERT_EQ(graph->mirrorService().userId().value_or(QString()), device.userId);
    ASSERT_NO_FATAL_FAILURE(awaitAccount());
  }
  void awaitAccount() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([this] { return plugins::AccountPlugins::find(*graph) != nullptr; }, kWait));
  }
  Device makeDevice(const char* name) {
    Device device;
    device.secure = std::make_shared<backend::InMemorySecureStore>();
    device.preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(q(name) + QStringLiteral(".json")));
    device.store = dir.filePath(q(name) + QStringLiteral("_store"));
    return device;
  }
  // The trip's screen from the chat's planner in its tool strip.
  plugins::travel::TripDetailController* openTripInChat(const QString& chat, const QString& tripId) {
    EXPECT_NO_FATAL_FAILURE(openChat(chat, QStringLiteral("travel")));
    QQuickItem* planner = nullptr;
    EXPECT_NO_FATAL_FAILURE(openTool("travelPlannerScreen", planner));
    if (!planner) return nullptr;
    const QByteArray card = (QStringLiteral("tripCard_") + tripId).toUtf8();
    tap(shown(card.constData()));
    return tripScreenOn(chat);
  }
  // The room's events on the server, newest first, as the member sees them.
  nlohmann::json serverEvents(const QString& room, const std::string& token) {
    httplib::Client client("127.0.0.1", servers.homeserver().port());
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    const httplib::Result answer =
        client.Get("/_matrix/client/v3/rooms/" + escaped(room) + "/messages?dir=b&limit=1000", headers);
    if (!answer || answer->status != 200) return nlohmann::json::array();
    return nlohmann::json::parse(answer->body).value("chunk", nlohmann::json::array());
  }
  bool checkedBox(const QString& itemId) {
    QQuickItem* box = visibleNamed(QStringLiteral("packingCheck_") + itemId);
    return box && box->property("checked").toBool();
  }

  QString m_store;
};

TEST_F(TripMembersFlow, TheSecondMemberTicksPaysAndSwipesOnHisScreensIsRefusedAfterTheRaiseAndSeesTheDeletion) {
  namespace tr = plugins::travel;
  Device annas = makeDevice("anna-geraet");
  Device bernds = makeDevice("bernd-geraet");
  // Bernd's device first, so that it holds keys before anything is sent.
  ASSERT_NO_FATAL_FAILURE(signInOn(bernds, "bernd-mit"));
  ASSERT_NO_FATAL_FAILURE(signInOn(annas, "anna-mit"));
  showRouterView(480, 900);

  // Anna's encrypted group chat with Bernd, where she is admin.
  const nlohmann::json created = call(
      "POST", "/_matrix/client/v3/createRoom", annas.token,
      {{"name", "Lissabon-Gruppe"},
       {"preset", "private_chat"},
       {"invite", {bernds.userId.toStdString()}},
       {"initial_state",
        {{{"type", "m.room.encryption"}, {"state_key", ""}, {"content", {{"algorithm", "m.megolm.v1.aes-sha2"}}}}}}});
  ASSERT_FALSE(created.is_null());
  const QString chat = q(created["room_id"].get<std::string>());
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(chat) + "/join", bernds.token).is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> known = graph->roomsFacade().room(chat);
        return known && known->joinedMemberCount == 2 && graph->roomsFacade().isAdmin(chat);
      },
      kWait));

  // Anna's personal trip with one record of every kind, "Pass" ticked and "Museum" paid.
  tr::TripScreenController* trips = nullptr;
  ASSERT_NO_FATAL_FAILURE(openOwnPlanner(trips));
  ASSERT_NO_FATAL_FAILURE(addTrip(QStringLiteral("Lissabon 2026"), QStringLiteral("Lissabon")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tripIdNamed(trips, QStringLiteral("Lissabon 2026")).isEmpty(); }, kWait));
  const QString tripId = tripIdNamed(trips, QStringLiteral("Lissabon 2026"));
  tr::PersonalTravelStore& personal = tr::PersonalTravelStore::of(*graph);
  const qint64 tomorrow = (QDateTime::currentMSecsSinceEpoch() + 24LL * 3600 * 1000) * 1000;
  tr::TravelLeg leg;
  leg.tripId = tripId;
  leg.type = QStringLiteral("flight");
  leg.depLoc = QStringLiteral("Berlin");
  leg.depTime = plugins::RecordTime::fromMicrosLocal(tomorrow);
  leg.arrLoc = QStringLiteral("Lissabon");
  leg.arrTime = plugins::RecordTime::fromMicrosLocal(tomorrow + 4LL * 3600 * 1000 * 1000);
  leg = diz::testing::runTask(personal.addLeg(leg), kWait);
  tr::TravelStay stay;
  stay.tripId = tripId;
  stay.name = QStringLiteral("Hotel Alfama");
  stay.checkIn = plugins::RecordTime::fromMicrosLocal(tomorrow);
  stay.checkOut = plugins::RecordTime::fromMicrosLocal(tomorrow + 3LL * 24 * 3600 * 1000 * 1000);
  stay.earliestCheckin = 15 * 60;
  stay.pin = QStringLiteral("4711");
  stay = diz::testing::runTask(personal.addStay(stay), kWait);
  tr::TravelDocument ticket;
  ticket.tripId = tripId;
  ticket.type = QStringLiteral("flight_ticket");
  ticket.ref = QStringLiteral("ABC123");
  ticket = diz::testing::runTask(personal.addDocument(ticket), kWait);
  diz::testing::runTask(personal.addPackingItem(tripId, QStringLiteral("Pass")), kWait);
  diz::testing::runTask(personal.addPackingItem(tripId, QStringLiteral("Adapter")), kWait);
  QString pass;
  QString adapter;
  for (const tr::TravelPackingItem& item : personal.packingOfTrip(tripId)) {
    (item.name == QStringLiteral("Pass") ? pass : adapter) = item.id;
  }
  diz::testing::runTask(personal.togglePackingItem(pass), kWait);
  const tr::TravelExpense taxi = diz::testing::runTask(
      personal.addExpense(tripId, QStringLiteral("transport"), 1000, QStringLiteral("Taxi")), kWait);
  const tr::TravelExpense museum =
      diz::testing::runTask(personal.addExpense(tripId, QStringLiteral("other"), 550, QStringLiteral("Museum")), kWait);
  diz::testing::runTask(personal.toggleExpensePaid(museum.id), kWait);
  tr::TravelAgendaItem fado;
  fado.tripId = tripId;
  fado.title = QStringLiteral("Fado-Abend");
  fado.start = plugins::RecordTime::fromMicrosLocal(tomorrow + 8LL * 3600 * 1000 * 1000);
  fado = diz::testing::runTask(personal.addAgendaItem(fado), kWait);

  // Attached to the chat through the trip screen's share.
  const QByteArray card = (QStringLiteral("tripCard_") + tripId).toUtf8();
  tap(shown(card.constData()));
  ASSERT_NE(tripScreenOn(QString()), nullptr);
  tap(shown("tripShare"));
  tap(shown("tripShareExisting"));
  const QByteArray chatRow = (QStringLiteral("tripChat_") + chat).toUtf8();
  tap(shown(chatRow.constData()));
  tr::TripDetailController* annasTrip = tripScreenOn(chat);
  ASSERT_NE(annasTrip, nullptr);
  const std::shared_ptr<tr::TravelRoomStore> annasRoom = tr::TravelRoomStore::of(*graph, chat);
  ASSERT_NE(annasRoom, nullptr);
  ASSERT_EQ(annasRoom->packingOfTrip(tripId).size(), 2);
  ASSERT_EQ(annasRoom->expensesOfTrip(tripId).size(), 2);

  // 5. Bernd's device: his chat's planner lists the trip, its five tabs show the same.
  ASSERT_NO_FATAL_FAILURE(resumeOn(bernds));
  tr::TripDetailController* berndsTrip = openTripInChat(chat, tripId);
  ASSERT_NE(berndsTrip, nullptr);
  tr::TravelStore* store = berndsTrip->store();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return store->legsOfTrip(tripId).size() == 1 && store->staysOfTrip(tripId).size() == 1 &&
               store->documentsOfTrip(tripId).size() == 1 && store->packingOfTrip(tripId).size() == 2 &&
               store->expensesOfTrip(tripId).size() == 2 && store->agendaOfTrip(tripId).size() == 1;
      },
      kWait))
      << "Bernd's store folds every record Anna's share sent";
  ASSERT_NE(visibleNamed(QStringLiteral("timelineRow_leg:") + leg.id), nullptr);
  ASSERT_NE(visibleNamed(QStringLiteral("timelineRow_agenda:") + fado.id), nullptr);
  EXPECT_EQ(visibleTexts("timelineSubtitle", visibleNamed(QStringLiteral("timelineRow_arrival"))),
            QStringList{QStringLiteral("Lissabon · Hotel Alfama: Check-in ab 15:00")});
  saveShot(m_window, QStringLiteral("travel-member-schedule"));
  tap(shown("tripTab_1"));
  ASSERT_NE(visibleNamed(QStringLiteral("stayRow_") + stay.id), nullptr);
  EXPECT_EQ(store->staysOfTrip(tripId).first().pin, QStringLiteral("4711"));
  tap(shown("tripTab_2"));
  ASSERT_NE(visibleNamed(QStringLiteral("documentRow_") + ticket.id), nullptr);
  tap(shown("tripTab_3"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("packingProgressText")) == QStringLiteral("1 / 2 Packliste"); }, kWait));
  tap(shown("tripTab_4"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("budgetTotalAmount")) == QStringLiteral("15.50 €"); }, kWait));
  EXPECT_EQ(visibleText(QStringLiteral("budgetPaidAmount")), QStringLiteral("5.50 €"));

  // His tick of "Adapter", his paid mark of "Taxi" and his swipe of the ticket.
  tap(visibleNamed(QStringLiteral("expensePaid_") + taxi.id));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->paidExpenseSum(tripId) == 1550; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("budgetPaidAmount")) == QStringLiteral("15.50 €"); }, kWait));
  saveShot(m_window, QStringLiteral("travel-member-budget"));
  tap(shown("tripTab_3"));
  tap(visibleNamed(QStringLiteral("packingCheck_") + adapter));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("packingProgressText")) == QStringLiteral("2 / 2 Packliste"); }, kWait));
  tap(shown("tripTab_2"));
  ASSERT_TRUE(diz::testing::swipeToStart(m_window, visibleNamed(QStringLiteral("documentRow_") + ticket.id), kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->documentsOfTrip(tripId).isEmpty(); }, kWait));
  ASSERT_NE(visibleNamed(QStringLiteral("documentsEmpty")), nullptr);
  for (const tr::TravelPackingItem& item : store->packingOfTrip(tripId))
    EXPECT_TRUE(item.checked) << item.name.toStdString();

  // Anna's device: her page of the trip shows all three after its sync.
  ASSERT_NO_FATAL_FAILURE(resumeOn(annas));
  annasTrip = openTripInChat(chat, tripId);
  ASSERT_NE(annasTrip, nullptr);
  tap(shown("tripTab_3"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("packingProgressText")) == QStringLiteral("2 / 2 Packliste"); }, kWait));
  tap(shown("tripTab_4"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("budgetPaidAmount")) == QStringLiteral("15.50 €"); }, kWait));
  EXPECT_EQ(visibleText(QStringLiteral("budgetRemainingAmount")), QStringLiteral("0.00 €"));
  tap(shown("tripTab_2"));
  ASSERT_NE(visibleNamed(QStringLiteral("documentsEmpty")), nullptr);
  saveShot(m_window, QStringLiteral("travel-member-seen-by-owner"));

  // 6. Anna raises the packing list's level to 50.
  nlohmann::json levels = state(chat, "m.room.power_levels");
  ASSERT_TRUE(levels.is_object());
  levels["events"][tr::kPackingType.toStdString()] = 50;
  ASSERT_FALSE(
      call("PUT", "/_matrix/client/v3/rooms/" + escaped(chat) + "/state/m.room.power_levels/", annas.token, levels)
          .is_null());

  // Bernd's untick of "Pass" is refused: the snack, and the box shows the stored state again.
  ASSERT_NO_FATAL_FAILURE(resumeOn(bernds));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<nlohmann::json> held =
            graph->roomStateAccess().readState(chat, QStringLiteral("m.room.power_levels"), QString());
        return held && held->value("events", nlohmann::json::object()).value(tr::kPackingType.toStdString(), 0) == 50;
      },
      kWait))
      << "Bernd's device knows the raised level";
  berndsTrip = openTripInChat(chat, tripId);
  ASSERT_NE(berndsTrip, nullptr);
  tap(shown("tripTab_3"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return checkedBox(pass); }, kWait));
  tap(visibleNamed(QStringLiteral("packingCheck_") + pass));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ui::SnackBarHost::instance().text() == QStringLiteral("Keine Berechtigung für diese Aktion"); },
      kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return checkedBox(pass); }, kWait)) << "the box shows the stored state again";
  for (const tr::TravelPackingItem& item : berndsTrip->store()->packingOfTrip(tripId)) {
    if (item.id == pass) EXPECT_TRUE(item.checked);
  }
  saveShot(m_window, QStringLiteral("travel-member-refused"));

  // 7. Anna deletes the trip behind the shown code.
  ASSERT_NO_FATAL_FAILURE(resumeOn(annas));
  annasTrip = openTripInChat(chat, tripId);
  ASSERT_NE(annasTrip, nullptr);
  tr::TravelStore* annasStore = annasTrip->store();
  tap(shown("tripDelete"));
  QQuickItem* field = shown("codeConfirmField");
  ASSERT_NE(field, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(field, textOf(find("codeConfirmCode"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("codeConfirmOk")->isEnabled(); }, kWait));
  tap(find("codeConfirmOk"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return annasStore->trips().isEmpty(); }, kWait));
  // Her superseded versions are redacted by her with the clean-up reason, Bernd's are not.
  std::map<std::string, std::string> senders;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        int own = 0;
        for (const nlohmann::json& event : serverEvents(chat, annas.token)) {
          senders[event.value("event_id", std::string())] = event.value("sender", std::string());
          if (event.value("type", std::string()) == "m.room.redaction") ++own;
        }
        return own >= 6;
      },
      kWait))
      << "Anna's versions of the trip's records are cleaned up";
  int redactions = 0;
  for (const nlohmann::json& event : serverEvents(chat, annas.token)) {
    const std::string type = event.value("type", std::string());
    const std::string dump = event.dump();
    if (type == "m.room.redaction") {
      ++redactions;
      const std::string redacts = event.value("redacts", event.at("content").value("redacts", std::string()));
      EXPECT_EQ(event.at("content").value("reason", std::string()), plugins::kCleanupReason);
      EXPECT_EQ(event.value("sender", std::string()), annas.userId.toStdString());
      EXPECT_EQ(senders[redacts], annas.userId.toStdString()) << "never a version of Bernd's";
    }
    EXPECT_NE(type.rfind("com.diz.travel.", 0), 0u) << "the server holds no record in the clear";
    for (const char* clear : {"Lissabon 2026", "Hotel Alfama", "4711", "ABC123", "Adapter", "Fado-Abend", "Taxi"}) {
      EXPECT_EQ(dump.find(clear), std::string::npos) << clear;
    }
  }
  EXPECT_GE(redactions, 6);

  // Bernd's planner: "Noch keine Reise".
  ASSERT_NO_FATAL_FAILURE(resumeOn(bernds));
  ASSERT_NO_FATAL_FAILURE(openChat(chat, QStringLiteral("travel")));
  QQuickItem* planner = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTool("travelPlannerScreen", planner));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("travelEmptyTitle")) == QStringLiteral("Noch keine Reise"); }, kWait));
  saveShot(m_window, QStringLiteral("travel-member-deleted"));
}

}  // namespace
}  // namespace diz::app::travel_screens_flow
