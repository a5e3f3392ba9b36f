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

#include "backend/services/rooms_facade.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/room_store_registry.h"
#include "plugins/travel/travel_screens.h"
#include "run_task.h"
#include "shots.h"
#include "ui/snack_bar.h"

#include <QDate>
#include <QQuickItem>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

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
  // "+" on the own planner, the name typed and the arrival picked in the month after the end.
  void addTrip(const QString& name) {
    tap(shown("tripScreenAdd"));
    ASSERT_NO_FATAL_FAILURE(type(shown("tripNameField"), name));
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
  Router::instance().go(QStringLiteral("/solo-plugins"));
  if (!QTest::qWaitFor([&] { return find("toolTile_travel_planner") != nullptr; }, 3000)) {
    tap(shown("toolSectionHeader_productivity"));
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return find("toolTile_travel_planner") && find("toolTile_travel_planner")->isVisible(); }, kWait));
  tap(find("toolTile_travel_planner"));
  QQuickItem* planner = shown("tripScreen");
  ASSERT_NE(planner, nullptr);
  auto* trips = planner->property("controller").value<plugins::travel::TripScreenController*>();
  ASSERT_NE(trips, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !trips->loading(); }, kWait));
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

}  // namespace
}  // namespace diz::app::travel_screens_flow
