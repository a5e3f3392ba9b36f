// Availability and hour bookings end to end in the app as its start composes it, with the real
// native library against the local servers, the vault on. Anna (level 100) has the planning "Q1"
// with "Sprint 1" from Monday 2 March 2026 to Sunday 15 March 2026 and the item "Flyer" (3 h,
// remaining unset); Bea (level 0, an account on the client API only) keeps 1 h on Saturdays for
// "Q1". Anna opens the module "Zeiten" from its route before any planning exists (the text where
// plannings come from); "Q1" appears there on its change notice, and from its card her weekly
// profile is empty. She types "4,5" for Monday to Friday ("22,5h pro Woche"), adds the exception 2–3 March
// 2026 with empty hours ("Abwesend") through the dialog and its date pickers and saves
// ("Gespeichert"). The assignee sheet of "Flyer" reads "Noch 36h frei in „Sprint 1“" for her
// (ten working days of 4,5 h less the two days off) and "Noch 2h frei" for Bea; once Bea has
// "Flyer", hers reads "1h überbucht". Bea's record under the key "x@example" adds no member to the
// capacity, and the server refuses her record under Anna's user id. Anna books 2 h on "Flyer" in
// "Sprint 1" ("Gesamt: 2h", the card "Flyer"): the item's remaining is 1; the booking deleted, it
// is 3 again. All seven fields emptied and saved, her record keeps no entry for "Q1". The server
// held her records only as vault envelopes. Every screen, tab and dialog is photographed.

#include "backend/state/room_state_access.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/sprint/sprint_capacity.h"
#include "plugins/sprint/sprint_records.h"
#include "plugins/sprint/sprint_screens.h"
#include "plugins/sprint/sprint_service.h"
#include "plugins/sprint/sprint_time_records.h"
#include "plugins/sprint/sprint_time_screens.h"
#include "plugins/sprint/sprint_time_service.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "time_screens_steps.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QDate>
#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::time_flow {
namespace {

using diz::testing::runTask;

constexpr int kShotWait = 5000;

class TimeFlow : public TimeScreensFlow {
 protected:
  std::optional<Json> state(const QString& room, const QString& type, const QString& key) {
    return graph->roomStateAccess().readState(room, type, key);
  }
  std::string path(const QString& room, const QString& type, const QString& key) {
    return "/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + type.toStdString() + "/" + escaped(key);
  }
  nlohmann::json serverState(const QString& room, const QString& type, const QString& key, const std::string& token) {
    httplib::Client client = homeserverClient();
    const httplib::Result answer =
        client.Get(path(room, type, key), httplib::Headers{{"Authorization", "Bearer " + token}});
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
  }
  int putServerState(const QString& room, const QString& type, const QString& key, const nlohmann::json& content,
                     const std::string& token) {
    httplib::Client client = homeserverClient();
    const httplib::Result answer =
        client.Put(path(room, type, key), httplib::Headers{{"Authorization", "Bearer " + token}}, content.dump(),
                   "application/json");
    return answer ? answer->status : 0;
  }
  // The dialog or sheet that holds the item fully opened (its enter transition over), for its
  // photograph only: the flow goes on when the transition is not seen to end.
  void settled(const char* name) {
    static_cast<void>(QTest::qWaitFor(
        [&] {
          QQuickItem* item = find(name);
          if (!item || !item->isVisible()) return false;
          for (; item; item = item->parentItem()) {
            if (item->opacity() < 1.0 || item->scale() != 1.0) return false;
          }
          return true;
        },
        kShotWait));
  }
  bool snackIs(const char* text) { return ui::SnackBarHost::instance().text() == QString::fromUtf8(text); }
  static plugins::RecordTime midnight(const QDate& day) { return plugins::RecordTime{QDateTime(day, QTime(0, 0)), 0}; }
  // The editor of the item in the sprint, opened from the planning's "Sprints" tab of the module
  // "Sprint Planning"; its controller once it found the item.
  sprint::SprintItemEditorController* openItem(const QString& space, const QString& planningId, const QString& sprintId,
                                               const QString& itemId) {
    Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/sprint"));
    tap(shownNamed(QStringLiteral("sprintPlanning_") + planningId));
    if (!shown("sprintPlanningScreen")) return nullptr;
    tap(shown("sprintSprintsTabButton"));
    tap(shownNamed(QStringLiteral("sprintSprintItem_") + sprintId + QStringLiteral("_") + itemId));
    QQuickItem* editorScreen = shown("sprintItemEditor");
    if (!editorScreen) return nullptr;
    auto* editor = editorScreen->property("controller").value<sprint::SprintItemEditorController*>();
    if (!QTest::qWaitFor([&] { return editor && editor->found(); }, kWait)) return nullptr;
    return editor;
  }
};

TEST_F(TimeFlow, AvailabilityAndBookingsOfAPlanning) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bea;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-time", "bea-time", bea));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Agentur"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bea.token).is_null());
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("time")), kWait);
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("sprint")), kWait);

  // Without a planning "Zeiten" says where plannings come from.
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/time"));
  QQuickItem* emptyScreen = shown("availabilityScreen");
  ASSERT_NE(emptyScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* empty = emptyScreen->property("controller").value<sprint::AvailabilityScreenController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return empty && !empty->loading(); }, kWait));
  ASSERT_NE(shown("timeEmpty"), nullptr);
  EXPECT_TRUE(empty->emptyText().startsWith(QStringLiteral("Noch keine Sprint-Planungen.\n")));
  saveShot(m_window, QStringLiteral("time-empty"));

  // Anna's planning "Q1" with "Sprint 1" and "Flyer".
  sprint::SprintService& sprints = sprint::SprintService::of(*graph);
  const plugins::SpaceBoard q1 = runTask(
      sprints.createSprintPlanning(space, QString(), QStringLiteral("Q1"), space, plugins::PlaceKind::channel), kWait);
  const sprint::Sprint sprint1 =
      runTask(sprints.createSprint(space, q1.id, QStringLiteral("Sprint 1"), QString(), midnight(QDate(2026, 3, 2)),
                                   midnight(QDate(2026, 3, 15))),
              kWait);
  runTask(sprints.startSprint(space, sprint1), kWait);
  sprint::SprintItem flyer = runTask(sprints.createItem(space, q1.id, QStringLiteral("Flyer"), sprint1.id), kWait);
  flyer.estimatedHours = 3.0;
  flyer = runTask(sprints.saveItem(space, flyer), kWait);
  // Bea keeps 1 h on Saturdays for "Q1".
  ASSERT_EQ(
      putServerState(space, sprint::kAvailabilityType, bea.userId,
                     {{"plannings", {{q1.id.toStdString(), {{"weekly_minutes", {0, 0, 0, 0, 0, 60, 0}}}}}}}, bea.token),
      200);

  // 1. "Zeiten" shows the new planning "Q1" on its change notice; its tabs, the weekly profile empty.
  sprint::AvailabilityScreenController* times = empty;
  ASSERT_TRUE(QTest::qWaitFor([&] { return times->plannings()->rowCountValue() == 1; }, kWait));
  ASSERT_TRUE(gone("timeEmpty"));
  EXPECT_NE(shown("timeHelp"), nullptr);
  saveShot(m_window, QStringLiteral("time-plannings"));
  tap(shownNamed(QStringLiteral("timePlanning_") + q1.id));
  QQuickItem* planningScreen = shown("planningTimesScreen");
  ASSERT_NE(planningScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QQuickItem* availabilityTab = shown("availabilityTab");
  ASSERT_NE(availabilityTab, nullptr);
  auto* availability = availabilityTab->property("controller").value<sprint::AvailabilityTabController*>();
  ASSERT_NE(availability, nullptr);
  EXPECT_EQ(availability->initialFields(), QStringList(7));
  EXPECT_EQ(textOf(shown("availabilityWeekTotal")), QStringLiteral("0h pro Woche"));
  EXPECT_NE(shown("availabilityNoExceptions"), nullptr);
  EXPECT_TRUE(gone("availabilitySave"));

  // 2. "4,5" Monday to Friday, the exception 2–3 March without hours, saved.
  for (int weekday = 0; weekday < 5; ++weekday) {
    ASSERT_NO_FATAL_FAILURE(type(shownNamed(QStringLiteral("availabilityDay_%1").arg(weekday)), QStringLiteral("4,5")));
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(find("availabilityWeekTotal")) == QStringLiteral("22,5h pro Woche"); }, kWait))
      << textOf(find("availabilityWeekTotal")).toStdString();
  tap(shown("availabilityAddException"));
  QQuickItem* add = shown("exceptionAdd");
  ASSERT_NE(add, nullptr);
  EXPECT_FALSE(add->isEnabled());
  const QDate today = QDate::currentDate();
  tap(shown("exceptionFrom"));
  ASSERT_NO_FATAL_FAILURE(pickDayFrom(today, QDate(2026, 3, 2)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("exceptionTo")) == QStringLiteral("02.03.2026"); }, kWait));
  tap(shown("exceptionTo"));
  ASSERT_NO_FATAL_FAILURE(pickDayFrom(QDate(2026, 3, 2), QDate(2026, 3, 3)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("exceptionTo")) == QStringLiteral("03.03.2026"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return add->isEnabled(); }, kWait));
  settled("exceptionAdd");
  saveShot(m_window, QStringLiteral("time-exception-dialog"));
  tap(add);
  ASSERT_TRUE(QTest::qWaitFor([&] { return availability->exceptions()->rowCountValue() == 1; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("exceptionAdd"); }, kWait));
  EXPECT_EQ(textOf(shown("availabilityExceptionText_0")), QStringLiteral("Abwesend"));
  saveShot(m_window, QStringLiteral("time-availability"));
  tap(shown("availabilitySave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return snackIs("Gespeichert"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("availabilitySave"); }, kWait));
  const QString anna = sprint::SprintTimeService::of(*graph).ownUser();
  const std::optional<Json> saved = state(space, sprint::kAvailabilityType, anna);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->at("plannings").at(q1.id.toStdString()).dump(),
            R"({"weekly_minutes":[270,270,270,270,270,0,0],"exceptions":[{"from":"2026-03-02","to":"2026-03-03",)"
            R"("minutes":0,"note":""}]})");

  // 5. Bea's record under "x@example" counts for nobody; under Anna's id the server refuses it.
  ASSERT_EQ(putServerState(space, sprint::kAvailabilityType, QStringLiteral("x@example"),
                           {{"plannings", {{q1.id.toStdString(), {{"weekly_minutes", {600, 600, 600, 600, 600}}}}}}},
                           bea.token),
            200);
  EXPECT_NE(putServerState(space, sprint::kAvailabilityType, anna,
                           {{"plannings", {{q1.id.toStdString(), {{"weekly_minutes", {600}}}}}}}, bea.token),
            200);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return graph->roomStateAccess()
                   .readStatesWithSender(space, sprint::kAvailabilityType)
                   .contains(QStringLiteral("x@example")) &&
               graph->roomStateAccess().readStatesWithSender(space, sprint::kAvailabilityType).contains(bea.userId);
      },
      kWait));
  const QList<sprint::MemberCapacity> capacities =
      sprint::sprintCapacities(sprints.loadItems(space, q1.id), sprint1, q1.id,
                               graph->roomStateAccess().readStatesWithSender(space, sprint::kAvailabilityType),
                               graph->roomStateAccess().readStatesWithSender(space, sprint::kBookingType));
  QStringList members;
  for (const sprint::MemberCapacity& row : capacities) members << row.userId;
  EXPECT_EQ(members, (QStringList{anna, bea.userId}));
  ASSERT_EQ(capacities.size(), 2);
  EXPECT_DOUBLE_EQ(capacities.first().capacity, 36.0);
  EXPECT_DOUBLE_EQ(capacities.last().capacity, 2.0);

  // 3. The assignee sheet of "Flyer", reached from the sprint module: the hour lines.
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/sprint"));
  tap(shownNamed(QStringLiteral("sprintPlanning_") + q1.id));
  ASSERT_NE(shown("sprintPlanningScreen"), nullptr);
  // The sprint's items are on the page's "Sprints" tab.
  tap(shown("sprintSprintsTabButton"));
  tap(shownNamed(QStringLiteral("sprintSprintItem_") + sprint1.id + QStringLiteral("_") + flyer.id));
  QQuickItem* editorScreen = shown("sprintItemEditor");
  ASSERT_NE(editorScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* editor = editorScreen->property("controller").value<sprint::SprintItemEditorController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor && editor->found(); }, kWait));
  tap(shown("sprintItemAssignee"));
  QQuickItem* annaRow = shownNamed(QStringLiteral("sprintAssign_") + anna);
  QQuickItem* beaRow = shownNamed(QStringLiteral("sprintAssign_") + bea.userId);
  ASSERT_NE(annaRow, nullptr);
  ASSERT_NE(beaRow, nullptr);
  EXPECT_TRUE(textOf(annaRow).endsWith(QStringLiteral("\nNoch 36h frei in „Sprint 1“")))
      << textOf(annaRow).toStdString();
  EXPECT_TRUE(textOf(beaRow).endsWith(QStringLiteral("\nNoch 2h frei in „Sprint 1“"))) << textOf(beaRow).toStdString();
  settled("sprintAssignNobody");
  saveShot(m_window, QStringLiteral("time-assignee-sheet"));
  tap(beaRow);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return state(space, sprint::kItemType, flyer.id)->at("assignee") == bea.userId.toStdString(); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintAssignNobody"); }, kWait));
  tap(shown("sprintItemAssignee"));
  beaRow = shownNamed(QStringLiteral("sprintAssign_") + bea.userId);
  ASSERT_NE(beaRow, nullptr);
  EXPECT_TRUE(textOf(beaRow).endsWith(QStringLiteral("\n1h überbucht in „Sprint 1“"))) << textOf(beaRow).toStdString();
  tap(shown("sprintAssignNobody"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return state(space, sprint::kItemType, flyer.id)->at("assignee") == ""; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintAssignNobody"); }, kWait));

  // 4. 2 h booked on "Flyer" in "Sprint 1": the total, the card, the remaining 1; deleted: 3.
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/time"));
  tap(shownNamed(QStringLiteral("timePlanning_") + q1.id));
  ASSERT_NE(shown("planningTimesScreen"), nullptr);
  tap(shown("timeTabBookings"));
  QQuickItem* bookingsTab = shown("bookingsTab");
  ASSERT_NE(bookingsTab, nullptr);
  auto* bookings = bookingsTab->property("controller").value<sprint::BookingsTabController*>();
  ASSERT_NE(bookings, nullptr);
  EXPECT_NE(shown("bookingsEmpty"), nullptr);
  saveShot(m_window, QStringLiteral("time-bookings-empty"));
  tap(shown("bookingsBook"));
  QQuickItem* confirm = shown("bookingConfirm");
  ASSERT_NE(confirm, nullptr);
  EXPECT_FALSE(confirm->isEnabled());
  EXPECT_EQ(textOf(shown("bookingDate")), today.toString(QStringLiteral("dd.MM.yyyy")));
  ASSERT_NO_FATAL_FAILURE(type(shown("bookingHours"), QStringLiteral("2")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return confirm->isEnabled(); }, kWait));
  tap(shown("bookingSprint"));
  tap(shownNamed(QStringLiteral("bookingSprint_") + sprint1.id));
  tap(shown("bookingItem"));
  tap(shownNamed(QStringLiteral("bookingItem_") + flyer.id));
  ASSERT_NO_FATAL_FAILURE(type(shown("bookingComment"), QStringLiteral("Satz")));
  settled("bookingConfirm");
  saveShot(m_window, QStringLiteral("time-booking-dialog"));
  tap(confirm);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bookings->bookings()->rowCountValue() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("bookingConfirm"); }, kWait));
  EXPECT_EQ(textOf(shown("bookingsTotal")), QStringLiteral("Gesamt: 2h"));
  const QString bookingId = bookings->bookings()->rows().first().value(QStringLiteral("key")).toString();
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("bookingLabel_") + bookingId)), QStringLiteral("Flyer"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return state(space, sprint::kItemType, flyer.id)->at("remaining_minutes") == 60; }, kWait));
  saveShot(m_window, QStringLiteral("time-bookings"));
  tap(shownNamed(QStringLiteral("bookingDelete_") + bookingId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bookings->bookings()->rowCountValue() == 0; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return state(space, sprint::kItemType, flyer.id)->at("remaining_minutes") == 180; },
                              kWait));
  EXPECT_TRUE(gone("bookingsTotal"));

  // 6. All seven fields emptied: the record keeps no entry for "Q1"; the server held envelopes.
  tap(shown("timeTabAvailability"));
  availability = shown("availabilityTab")->property("controller").value<sprint::AvailabilityTabController*>();
  ASSERT_NE(availability, nullptr);
  for (int weekday = 0; weekday < 5; ++weekday) {
    QQuickItem* field = shownNamed(QStringLiteral("availabilityDay_%1").arg(weekday));
    ASSERT_EQ(textOf(field), QStringLiteral("4,5"));
    tap(field);
    QTest::keyClick(m_window, Qt::Key_End);
    for (int key = 0; key < 3; ++key) QTest::keyClick(m_window, Qt::Key_Backspace);
  }
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("availabilityWeekTotal")) == QStringLiteral("0h pro Woche"); }, kWait))
      << textOf(find("availabilityWeekTotal")).toStdString();
  tap(shown("availabilityExceptionDelete_0"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return availability->exceptions()->rowCountValue() == 0; }, kWait));
  tap(shown("availabilitySave"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return state(space, sprint::kAvailabilityType, anna)->dump() == R"({"plannings":{}})"; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("availabilitySave"); }, kWait));
  for (const QString& type : {sprint::kAvailabilityType, sprint::kBookingType}) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const nlohmann::json read = serverState(space, type, anna, bea.token);
          return !read.is_null() && read.contains("ct") && !read.contains("plannings");
        },
        kWait))
        << type.toStdString() << " " << serverState(space, type, anna, bea.token).dump();
  }
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
}

// The same run with each member on his own screens of the composed app (the device signs the one
// out and the other in, both holding the space's ring): Anna (level 100) has "Q1" with "Sprint 1"
// from 2 to 15 March 2026 and "Flyer" (3 h, remaining unset) and finds her weekly profile empty.
// Bea (level 0) types "4,5" for Monday to Friday ("22,5h pro Woche"), adds the absence 2–3 March
// with empty hours ("Abwesend") and saves. Anna's assignee sheet of "Flyer" reads "Noch 36h frei
// in „Sprint 1“" on Bea's row. Bea books 2 h on "Flyer" in "Sprint 1" ("Gesamt: 2h", the card
// "Flyer"): Anna's reopened item has a remaining of 1. Bea deletes the booking, writes an
// availability under "x@example" through her composed state access (the server refuses one under
// Anna's id) and saves her profile empty: her record keeps no entry for "Q1". Anna's item has a
// remaining of 3 again, her capacity of "Sprint 1" has no member "x@example", and the server held
// both of Bea's records only as vault envelopes.
TEST_F(TimeFlow, TheMemberEntersAndBooksHerHoursOnHerScreens) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bea;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-hours", "bea-hours", bea));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Agentur"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bea.token).is_null());
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("time")), kWait);
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("sprint")), kWait);
  const QString anna = sprint::SprintTimeService::of(*graph).ownUser();
  sprint::SprintService& sprints = sprint::SprintService::of(*graph);
  const plugins::SpaceBoard q1 = runTask(
      sprints.createSprintPlanning(space, QString(), QStringLiteral("Q1"), space, plugins::PlaceKind::channel), kWait);
  const sprint::Sprint sprint1 =
      runTask(sprints.createSprint(space, q1.id, QStringLiteral("Sprint 1"), QString(), midnight(QDate(2026, 3, 2)),
                                   midnight(QDate(2026, 3, 15))),
              kWait);
  sprint::SprintItem flyer = runTask(sprints.createItem(space, q1.id, QStringLiteral("Flyer"), sprint1.id), kWait);
  flyer.estimatedHours = 3.0;
  flyer = runTask(sprints.saveItem(space, flyer), kWait);

  // 1. Anna's "Zeiten", "Q1": the weekly profile empty.
  ASSERT_NO_FATAL_FAILURE(openPlanningTimes(space, q1.id));
  auto* availability = shown("availabilityTab")->property("controller").value<sprint::AvailabilityTabController*>();
  ASSERT_NE(availability, nullptr);
  EXPECT_EQ(availability->initialFields(), QStringList(7));
  EXPECT_EQ(textOf(shown("availabilityWeekTotal")), QStringLiteral("0h pro Woche"));

  // 2. Bea: "4,5" Monday to Friday, absent 2–3 March, saved.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bea-hours", space));
  ASSERT_NO_FATAL_FAILURE(openPlanningTimes(space, q1.id));
  for (int weekday = 0; weekday < 5; ++weekday) {
    ASSERT_NO_FATAL_FAILURE(type(shownNamed(QStringLiteral("availabilityDay_%1").arg(weekday)), QStringLiteral("4,5")));
  }
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(find("availabilityWeekTotal")) == QStringLiteral("22,5h pro Woche"); }, kWait))
      << textOf(find("availabilityWeekTotal")).toStdString();
  ASSERT_NO_FATAL_FAILURE(enterAvailability({}, {{QDate(2026, 3, 2), QDate(2026, 3, 3)}}));
  EXPECT_EQ(textOf(shown("availabilityExceptionText_0")), QStringLiteral("Abwesend"));
  saveShot(m_window, QStringLiteral("time-availability-bea"));
  EXPECT_EQ(state(space, sprint::kAvailabilityType, bea.userId)->at("plannings").at(q1.id.toStdString()).dump(),
            R"({"weekly_minutes":[270,270,270,270,270,0,0],"exceptions":[{"from":"2026-03-02","to":"2026-03-03",)"
            R"("minutes":0,"note":""}]})");

  // 3. Anna's assignee sheet of "Flyer": Bea has 36 h free in "Sprint 1".
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("anna-hours", space));
  sprint::SprintItemEditorController* editor = openItem(space, q1.id, sprint1.id, flyer.id);
  ASSERT_NE(editor, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  tap(shown("sprintItemAssignee"));
  QQuickItem* beaRow = shownNamed(QStringLiteral("sprintAssign_") + bea.userId);
  ASSERT_NE(beaRow, nullptr);
  EXPECT_TRUE(textOf(beaRow).endsWith(QStringLiteral("\nNoch 36h frei in „Sprint 1“"))) << textOf(beaRow).toStdString();
  settled("sprintAssignNobody");
  saveShot(m_window, QStringLiteral("time-assignee-sheet-anna"));

  // 4. Bea books 2 h on "Flyer" in "Sprint 1": her total and card; Anna's item has 1 h left.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bea-hours", space));
  ASSERT_NO_FATAL_FAILURE(openPlanningTimes(space, q1.id));
  ASSERT_NO_FATAL_FAILURE(bookHours(QStringLiteral("2"), sprint1.id, flyer.id));
  auto* bookings = shown("bookingsTab")->property("controller").value<sprint::BookingsTabController*>();
  ASSERT_NE(bookings, nullptr);
  EXPECT_EQ(textOf(shown("bookingsTotal")), QStringLiteral("Gesamt: 2h"));
  const QString bookingId = bookings->bookings()->rows().first().value(QStringLiteral("key")).toString();
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("bookingLabel_") + bookingId)), QStringLiteral("Flyer"));
  saveShot(m_window, QStringLiteral("time-bookings-bea"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("anna-hours", space));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return state(space, sprint::kItemType, flyer.id)->at("remaining_minutes") == 60; }, kWait));
  editor = openItem(space, q1.id, sprint1.id, flyer.id);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(textOf(shown("sprintItemRemaining")), QStringLiteral("1"));

  // Bea deletes the booking (the remaining is 3 again on her device) and writes under "x@example"
  // through her composed state access; the server refuses her record under Anna's id.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bea-hours", space));
  ASSERT_NO_FATAL_FAILURE(openPlanningTimes(space, q1.id));
  tap(shown("timeTabBookings"));
  bookings = shown("bookingsTab")->property("controller").value<sprint::BookingsTabController*>();
  ASSERT_NE(bookings, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bookings->bookings()->rowCountValue() == 1; }, kWait));
  tap(shownNamed(QStringLiteral("bookingDelete_") + bookingId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bookings->bookings()->rowCountValue() == 0; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return state(space, sprint::kItemType, flyer.id)->at("remaining_minutes") == 180; },
                              kWait));
  // 5. The forged key and the refused one.
  runTask(graph->roomStateAccess().writeState(space, sprint::kAvailabilityType, QStringLiteral("x@example"),
                                              Json::parse(R"({"plannings":{")" + q1.id.toStdString() +
                                                          R"(":{"weekly_minutes":[600,600,600,600,600]}}})")),
          kWait);
  EXPECT_EQ(putServerState(space, sprint::kAvailabilityType, anna,
                           {{"plannings", {{q1.id.toStdString(), {{"weekly_minutes", {600}}}}}}}, bea.token),
            403);

  // 6. All seven fields emptied, the absence deleted, saved: no entry for "Q1" is left.
  tap(shown("timeTabAvailability"));
  availability = shown("availabilityTab")->property("controller").value<sprint::AvailabilityTabController*>();
  ASSERT_NE(availability, nullptr);
  for (int weekday = 0; weekday < 5; ++weekday) {
    QQuickItem* field = shownNamed(QStringLiteral("availabilityDay_%1").arg(weekday));
    ASSERT_EQ(textOf(field), QStringLiteral("4,5"));
    tap(field);
    QTest::keyClick(m_window, Qt::Key_End);
    for (int key = 0; key < 3; ++key) QTest::keyClick(m_window, Qt::Key_Backspace);
  }
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("availabilityWeekTotal")) == QStringLiteral("0h pro Woche"); }, kWait))
      << textOf(find("availabilityWeekTotal")).toStdString();
  tap(shown("availabilityExceptionDelete_0"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return availability->exceptions()->rowCountValue() == 0; }, kWait));
  tap(shown("availabilitySave"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return state(space, sprint::kAvailabilityType, bea.userId)->dump() == R"({"plannings":{}})"; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));

  // Anna: the remaining of 3, no member "x@example" in her capacity, Bea's records sealed.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("anna-hours", space));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return graph->roomStateAccess()
            .readStatesWithSender(space, sprint::kAvailabilityType)
            .contains(QStringLiteral("x@example"));
      },
      kWait));
  editor = openItem(space, q1.id, sprint1.id, flyer.id);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(textOf(shown("sprintItemRemaining")), QStringLiteral("3"));
  QStringList members;
  for (const sprint::MemberCapacity& row :
       sprint::sprintCapacities(sprint::SprintService::of(*graph).loadItems(space, q1.id), sprint1, q1.id,
                                graph->roomStateAccess().readStatesWithSender(space, sprint::kAvailabilityType),
                                graph->roomStateAccess().readStatesWithSender(space, sprint::kBookingType))) {
    members << row.userId;
  }
  EXPECT_FALSE(members.contains(QStringLiteral("x@example"))) << members.join(u',').toStdString();
  const std::string annaToken = this->annaToken();
  for (const QString& type : {sprint::kAvailabilityType, sprint::kBookingType}) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const nlohmann::json read = serverState(space, type, bea.userId, annaToken);
          return !read.is_null() && read.contains("ct") && !read.contains("plannings");
        },
        kWait))
        << type.toStdString() << " " << serverState(space, type, bea.userId, annaToken).dump();
  }
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace diz::app::time_flow
