// Two members of a trip in the app as its start composes it, each on his own device with his own
// screens, with the real native library against the local servers and ordinary sync. Anna plans
// "Lissabon 2026" with a record of every kind; her second device, its account-data cache empty,
// opens it with the same records. She attaches it to her encrypted chat with Bernd, who accepted
// its invitation above his chat list; Bernd's planner lists it, its five tabs show the same, and
// he ticks "Adapter", marks "Taxi" paid, swipes the ticket away and renames the trip; Anna's
// planner lists it under "Geteilte Reisen" with 2 members and her page shows all of it. After
// Anna raised the packing list's level to 50 Bernd's tick of "Pass" is refused with "Keine
// Berechtigung für diese Aktion" and the box shows the stored state again. Anna deletes the trip
// behind the shown code: her superseded versions are cleaned up by her alone, the server holds
// only ciphertext and Bernd's planner reads "Noch keine Reise". A trip shared into a group made
// for it: Bernd, invited from the member sheet after the share, accepts the invitation above his
// chat list, reads its first version and its new name from his room's planner with the leave
// button, follows its deletion there and leaves the room, his store gone from the account.

#include "travel_screens_flow.h"

#include "member_devices.h"

#include "backend/state/room_state_access.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/room_store_registry.h"
#include "plugins/framework/history/timeline_record_store.h"
#include "run_task.h"
#include "shots.h"
#include "ui/snack_bar.h"

#include <QDateTime>
#include <QQuickItem>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace diz::app::trip_members_flow {
namespace {

using travel_screens_flow::TravelScreensFlow;

// Two members of one trip, each on his own device with his own screens. Both devices exist before
// the first record is sent, so the room's keys reach both.
class TripMembersFlow : public MemberDevices<TravelScreensFlow> {
 protected:
  // The earlier member's screens are left first.
  void leaveScreens() override {
    Router::instance().go(QStringLiteral("/"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !find("tripDetailScreen") && !find("travelPlannerScreen"); }, kWait));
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
  // The room's planner from its tool strip, once it lists only the trip of that name.
  plugins::travel::TravelPlannerController* roomPlannerListing(const QString& chat, const QString& name) {
    EXPECT_NO_FATAL_FAILURE(openChat(chat, QStringLiteral("travel")));
    QQuickItem* planner = nullptr;
    EXPECT_NO_FATAL_FAILURE(openTool("travelPlannerScreen", planner));
    auto* trips =
        planner ? planner->property("controller").value<plugins::travel::TravelPlannerController*>() : nullptr;
    if (!trips) return nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const QList<QVariantMap> rows = trips->upcoming()->rows();
          return rows.size() == 1 && rows.first().value(QStringLiteral("name")).toString() == name;
        },
        kWait))
        << name.toStdString();
    return trips;
  }
  // The room's events on the server, newest first, as the member sees them.
  nlohmann::json serverEvents(const QString& room, const std::string& token) {
    httplib::Client client = homeserverClient();
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    const httplib::Result answer =
        client.Get("/_matrix/client/v3/rooms/" + escaped(room) + "/messages?dir=b&limit=1000", headers);
    if (!answer || answer->status != 200) return nlohmann::json::array();
    return nlohmann::json::parse(answer->body).value("chunk", nlohmann::json::array());
  }
  // The invitation's row above the chat list ("lädt dich in die Gruppe „<name>" ein") and its
  // "Annehmen", until the device holds the room as joined.
  void acceptInvitationTo(const QString& room, const QString& name) {
    Router::instance().go(QStringLiteral("/"));
    const QString subtitle = QStringLiteral("lädt dich in die Gruppe „") + name + QStringLiteral("\" ein");
    QQuickItem* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          row = nullptr;
          for (QQuickItem* candidate : findItems(windowRoot(), QStringLiteral("inboxRow"))) {
            if (candidate->isVisible() && textOf(findItem(candidate, QStringLiteral("inboxSubtitle"))) == subtitle) {
              row = candidate;
            }
          }
          return row != nullptr;
        },
        kWait))
        << visibleTexts("inboxSubtitle").join(u'|').toStdString();
    saveShot(m_window, QStringLiteral("travel-member-invitation"));
    tap(findItem(row, QStringLiteral("inboxAccept")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const std::optional<backend::DizRoom> known = graph->roomsFacade().room(room);
          return known && known->membership == backend::DizMembership::join;
        },
        kWait))
        << "the accepted invitation joins the room";
  }
  bool checkedBox(const QString& itemId) {
    QQuickItem* box = visibleNamed(QStringLiteral("packingCheck_") + itemId);
    return box && box->property("checked").toBool();
  }
};

TEST_F(TripMembersFlow, ASecondDeviceReadsTheTripTheSecondMemberEditsItIsRefusedAfterTheRaiseAndSeesTheDeletion) {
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
  // Bernd accepts above his chat list.
  ASSERT_NO_FATAL_FAILURE(resumeOn(bernds));
  ASSERT_NO_FATAL_FAILURE(acceptInvitationTo(chat, QStringLiteral("Lissabon-Gruppe")));
  ASSERT_NO_FATAL_FAILURE(resumeOn(annas));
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

  // 3. Anna's second device, its account-data cache empty, opens the trip with the same records.
  Device annasSecond = makeDevice("anna-zweites-geraet");
  ASSERT_NO_FATAL_FAILURE(signInOn(annasSecond, "anna-mit", false));
  ASSERT_NO_FATAL_FAILURE(openOwnPlanner(trips));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tripIdNamed(trips, QStringLiteral("Lissabon 2026")) == tripId; }, kWait));
  const QByteArray card = (QStringLiteral("tripCard_") + tripId).toUtf8();
  tap(shown(card.constData()));
  tr::TripDetailController* secondTrip = tripScreenOn(QString());
  ASSERT_NE(secondTrip, nullptr);
  tr::TravelStore* secondStore = secondTrip->store();
  EXPECT_EQ(secondStore->legsOfTrip(tripId).size(), 1);
  EXPECT_EQ(secondStore->staysOfTrip(tripId).size(), 1);
  EXPECT_EQ(secondStore->documentsOfTrip(tripId).size(), 1);
  EXPECT_EQ(secondStore->agendaOfTrip(tripId).size(), 1);
  ASSERT_NE(visibleNamed(QStringLiteral("timelineRow_leg:") + leg.id), nullptr);
  EXPECT_EQ(visibleTexts("timelineSubtitle", visibleNamed(QStringLiteral("timelineRow_arrival"))),
            QStringList{QStringLiteral("Lissabon · Hotel Alfama: Check-in ab 15:00")});
  tap(shown("tripTab_3"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("packingProgressText")) == QStringLiteral("1 / 2 Packliste"); }, kWait));
  tap(shown("tripTab_4"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText(QStringLiteral("budgetTotalAmount")) == QStringLiteral("15.50 €"); }, kWait));
  EXPECT_EQ(visibleText(QStringLiteral("budgetPaidAmount")), QStringLiteral("5.50 €"));
  saveShot(m_window, QStringLiteral("travel-second-device"));

  // Back on her first device, attached to the chat through the trip screen's share.
  ASSERT_NO_FATAL_FAILURE(resumeOn(annas));
  ASSERT_NO_FATAL_FAILURE(openOwnPlanner(trips));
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
  for (const tr::TravelPackingItem& item : store->packingOfTrip(tripId)) {
    EXPECT_TRUE(item.checked) << item.name.toStdString();
  }
  // And his new name of the trip.
  tap(shown("tripEdit"));
  ASSERT_NO_FATAL_FAILURE(type(shown("tripNameField"), QStringLiteral("Lissabon und Porto")));
  tap(find("tripDialogConfirm"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("tripTitle")) == QStringLiteral("Lissabon und Porto"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("tripNameField") || !find("tripNameField")->isVisible(); }, kWait));

  // Anna's device: her planner lists the trip under "Geteilte Reisen" with 2 members by its new
  // name, and her page of the trip shows all four after its sync.
  ASSERT_NO_FATAL_FAILURE(resumeOn(annas));
  ASSERT_NO_FATAL_FAILURE(openOwnPlanner(trips));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QVariantMap& row : trips->shared()->rows()) {
          if (row.value(QStringLiteral("tripId")).toString() == tripId) {
            return row.value(QStringLiteral("name")).toString() == QStringLiteral("Lissabon und Porto") &&
                   row.value(QStringLiteral("members")).toLongLong() == 2;
          }
        }
        return false;
      },
      kWait));
  saveShot(m_window, QStringLiteral("travel-member-shared-list"));
  annasTrip = openTripInChat(chat, tripId);
  ASSERT_NE(annasTrip, nullptr);
  EXPECT_EQ(textOf(find("tripTitle")), QStringLiteral("Lissabon und Porto"));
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
  ASSERT_NO_FATAL_FAILURE(deleteWithShownCode());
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
        return own >= 5;
      },
      kWait))
      << "Anna's versions of the leg, the stay, \"Pass\", \"Museum\" and the appointment are cleaned up; the"
         " first versions of the records Bernd wrote to stay";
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
    // Only texts with a space, a hyphen or a quote, which no ciphertext's Base64 can hold by chance.
    for (const char* clear : {"Lissabon 2026", "Lissabon und Porto", "Hotel Alfama", "Fado-Abend", R"("pin":"4711")",
                              R"("ref":"ABC123")", R"("name":"Adapter")", R"("desc":"Taxi")", R"("trip_id")"}) {
      EXPECT_EQ(dump.find(clear), std::string::npos) << clear;
    }
  }
  EXPECT_GE(redactions, 5);

  // Bernd's planner: "Noch keine Reise".
  ASSERT_NO_FATAL_FAILURE(resumeOn(bernds));
  ASSERT_NO_FATAL_FAILURE(openChat(chat, QStringLiteral("travel")));
  QQuickItem* planner = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTool("travelPlannerScreen", planner));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("travelEmptyTitle")) == QStringLiteral("Noch keine Reise"); }, kWait));
  saveShot(m_window, QStringLiteral("travel-member-deleted"));
}

// A trip shared into a room made for it: Bernd, whom Anna knows from a chat, invited from the
// member sheet after the share, accepts the invitation's row above his chat list and reads the
// trip's first version (the invite handed his device the room's earlier keys) and then its new
// name; his planner there has the leave button, follows the deletion and leaves the room, and his
// store goes from the account.
TEST_F(TripMembersFlow,
       InARoomMadeForTheTripTheInvitedMemberReadsTheFirstVersionAndTheRenameFollowsTheDeletionAndLeaves) {
  namespace tr = plugins::travel;
  Device annas = makeDevice("anna-rom");
  Device bernds = makeDevice("bernd-rom");
  ASSERT_NO_FATAL_FAILURE(signInOn(bernds, "bernd-rom"));
  ASSERT_NO_FATAL_FAILURE(signInOn(annas, "anna-rom"));
  showRouterView(480, 900);

  // Anna and Bernd know each other from a chat, so that her search finds him.
  const nlohmann::json known =
      call("POST", "/_matrix/client/v3/createRoom", annas.token,
           {{"name", "Anna und Bernd"}, {"preset", "private_chat"}, {"invite", {bernds.userId.toStdString()}}});
  ASSERT_FALSE(known.is_null());
  const QString knownRoom = q(known["room_id"].get<std::string>());
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(knownRoom) + "/join", bernds.token).is_null());
  ASSERT_TRUE(QTest::qWaitFor([&] { return directoryLists(annas.token, account("bernd-rom"), bernds.userId); }, kWait));

  // Anna's "Rom" into a new group, Bernd invited.
  tr::TripScreenController* trips = nullptr;
  ASSERT_NO_FATAL_FAILURE(openOwnPlanner(trips));
  ASSERT_NO_FATAL_FAILURE(addTrip(QStringLiteral("Rom")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tripIdNamed(trips, QStringLiteral("Rom")).isEmpty(); }, kWait));
  const QString tripId = tripIdNamed(trips, QStringLiteral("Rom"));
  const QByteArray card = (QStringLiteral("tripCard_") + tripId).toUtf8();
  tap(shown(card.constData()));
  ASSERT_NE(tripScreenOn(QString()), nullptr);
  tap(shown("tripShare"));
  tap(shown("tripShareNew"));
  QString tripRoom;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QQuickItem* screen = find("tripDetailScreen");
        auto* shownTrip = screen ? screen->property("controller").value<tr::TripDetailController*>() : nullptr;
        if (!shownTrip || shownTrip->roomId().isEmpty() || !shownTrip->found()) return false;
        tripRoom = shownTrip->roomId();
        return true;
      },
      kWait));
  // The member sheet opens on the new room: Anna finds Bernd and invites him with one tap.
  ASSERT_TRUE(QTest::qWaitFor([&] { return inviteSheetOpen(); }, kWait));
  SnackLog snacks;
  ASSERT_NO_FATAL_FAILURE(type(shown("inviteSearchField"), q(account("bernd-rom"))));
  tap(shown("inviteResult"));
  ASSERT_TRUE(snacks.waitFor(QStringLiteral("Einladung gesendet"), kWait)) << snacks.take().join(u'|').toStdString();
  press(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !inviteSheetOpen(); }, kWait));

  // Bernd's device: the invitation waits above his chat list; he accepts it there.
  ASSERT_NO_FATAL_FAILURE(resumeOn(bernds));
  ASSERT_NO_FATAL_FAILURE(acceptInvitationTo(tripRoom, QStringLiteral("Reise: Rom")));
  saveShot(m_window, QStringLiteral("travel-member-accepted"));

  // The room's planner lists the trip as Anna shared it, before he was invited.
  ASSERT_NE(roomPlannerListing(tripRoom, QStringLiteral("Rom")), nullptr);
  tap(shown(card.constData()));
  ASSERT_NE(tripScreenOn(tripRoom), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("tripTitle")) == QStringLiteral("Rom"); }, kWait));

  // Anna renames it once Bernd is a member.
  ASSERT_NO_FATAL_FAILURE(resumeOn(annas));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> known = graph->roomsFacade().room(tripRoom);
        return known && known->joinedMemberCount == 2;
      },
      kWait));
  ASSERT_NE(openTripInChat(tripRoom, tripId), nullptr);
  tap(shown("tripEdit"));
  ASSERT_NO_FATAL_FAILURE(type(shown("tripNameField"), QStringLiteral("Rom 2027")));
  tap(find("tripDialogConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("tripTitle")) == QStringLiteral("Rom 2027"); }, kWait));

  // Bernd's device: the room's planner from its tool strip lists "Rom 2027" with the leave button.
  ASSERT_NO_FATAL_FAILURE(resumeOn(bernds));
  ASSERT_NE(roomPlannerListing(tripRoom, QStringLiteral("Rom 2027")), nullptr);
  EXPECT_TRUE(shown("travelLeave")->isVisible()) << "a room made for trips can be left";
  saveShot(m_window, QStringLiteral("travel-member-room-planner"));

  // Anna deletes it behind the shown code.
  ASSERT_NO_FATAL_FAILURE(resumeOn(annas));
  tr::TripDetailController* annasTrip = openTripInChat(tripRoom, tripId);
  ASSERT_NE(annasTrip, nullptr);
  tr::TravelStore* annasStore = annasTrip->store();
  ASSERT_NO_FATAL_FAILURE(deleteWithShownCode());
  ASSERT_TRUE(QTest::qWaitFor([&] { return annasStore->trips().isEmpty(); }, kWait));

  // Bernd's planner has no trip left; he leaves through its button and his store goes.
  ASSERT_NO_FATAL_FAILURE(resumeOn(bernds));
  ASSERT_NO_FATAL_FAILURE(openChat(tripRoom, QStringLiteral("travel")));
  QQuickItem* planner = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTool("travelPlannerScreen", planner));
  auto* roomTrips = planner->property("controller").value<tr::TravelPlannerController*>();
  ASSERT_NE(roomTrips, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !roomTrips->loading() && roomTrips->empty(); }, kWait));
  ASSERT_NE(shown("travelEmpty"), nullptr);
  // Every version of the trip was readable to him, the first one too: nothing is left unread.
  EXPECT_EQ(textOf(find("travelEmptyTitle")), QStringLiteral("Noch keine Reise"));
  saveShot(m_window, QStringLiteral("travel-member-room-empty"));
  const tr::TravelRoomStore* leftStore = roomTrips->store();
  tap(shown("travelLeave"));
  tap(shown("travelLeaveConfirm"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> known = graph->roomsFacade().room(tripRoom);
        return !known || known->membership != backend::DizMembership::join;
      },
      kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("travelPlannerScreen") || !find("travelPlannerScreen")->isVisible(); },
                              kWait));
  plugins::AccountTimelineStores* stores = plugins::AccountTimelineStores::find(*graph);
  ASSERT_NE(stores, nullptr);
  plugins::RoomStoreRegistry& registry = stores->registry(QStringLiteral("travel"));
  EXPECT_TRUE(!registry.has(tripRoom) || stores->listStore(QStringLiteral("travel"), tripRoom).get() != leftStore);
}

}  // namespace
}  // namespace diz::app::trip_members_flow
