// A sprint's detail, its workload and the planning's timeline in the app as its start composes it,
// with the real native library against the local servers, the vault on (the space's ring held by
// both members), each member on his own screens: the device signs the one out and the other in.
// Anna (level 100) has the planning "Q3" with "S1" from Monday 2 March to Friday 13 March 2026 and
// "S2" without dates; "Login" (6 h, assigned to Bea) and "Flyer" (4 h, assigned to Anna) each have
// a share of 0 hours in S1. Bea enters 8 h Monday to Friday with the absence 2–3 March in "Zeiten";
// Anna enters 2 h Monday to Friday. Anna opens S1 from its card: "Offen (2)", starts it from the
// menu and opens "Auslastung · S1" (the team's and each member's planned against available hours).
// Bea books 3 h on "Login" in S1 and cycles it to "Erledigt" on her detail of S1. Anna's detail,
// opened again, shows "Erledigt (1)", her workload Bea's "3h gebucht" and "Login"'s remaining 3;
// she adds an item, then opens the "Zeitleiste": one bar for S1 in the columns of 2 to 13 March
// with "10h/84h" and "Ohne Zeitraum: S2". From the bar she completes S1 ("Flyer" back in the
// backlog, "Login" keeps its share; the detail closes), then deletes S2 from its card's detail.
// The server holds both members' records only as vault envelopes. With S1 deleted too the
// timeline says it has no dated sprint. Every view and question is photographed.

#include "backend/state/room_state_access.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/space_module_entries.h"
#include "plugins/sprint/sprint_records.h"
#include "plugins/sprint/sprint_screens.h"
#include "plugins/sprint/sprint_service.h"
#include "plugins/sprint/sprint_time_records.h"
#include "plugins/sprint/sprint_time_service.h"
#include "plugins/sprint/sprint_views.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "time_screens_steps.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QDate>
#include <QFont>
#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::sprint_views_flow {
namespace {

using diz::testing::runTask;

class SprintViewsFlow : public TimeScreensFlow {
 protected:
  std::optional<Json> state(const QString& room, const QString& type, const QString& key) {
    return graph->roomStateAccess().readState(room, type, key);
  }
  // The event as the server holds it, read with the token; null when it holds none.
  nlohmann::json heldByServer(const QString& room, const QString& type, const QString& key, const std::string& token) {
    httplib::Client client = homeserverClient();
    const httplib::Result answer =
        client.Get("/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + type.toStdString() + "/" + escaped(key),
                   httplib::Headers{{"Authorization", "Bearer " + token}});
    return answer && answer->status == 200 ? nlohmann::json::parse(answer->body) : nlohmann::json();
  }
  void back() {
    QQuickItem* arrow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          arrow = nullptr;
          for (QQuickItem* candidate : findItems(m_window->contentItem(), QStringLiteral("backArrow"))) {
            if (candidate->isVisible()) arrow = candidate;
          }
          return arrow != nullptr;
        },
        kWait));
    tap(arrow);
  }
  // A sprint card opened from its upper edge, where no button or item row lies.
  void openSprintCard(const QString& sprintId) {
    QQuickItem* area = shownNamed(QStringLiteral("sprintCardOpen_") + sprintId);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(diz::testing::clickThroughAt(m_window, area, QPointF(area->width() / 3, 6), Qt::LeftButton, kWait));
  }
  // The planning from the module's list, its sprints tab shown.
  void openPlanningSprints(const QString& space, const QString& planningId) {
    Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/sprint"));
    ASSERT_NE(shown("sprintPlanningListScreen"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    tap(shownNamed(QStringLiteral("sprintPlanning_") + planningId));
    QQuickItem* screen = shown("sprintPlanningScreen");
    ASSERT_NE(screen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    auto* planning = screen->property("controller").value<sprint::SprintPlanningController*>();
    ASSERT_NE(planning, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return planning->sprints()->rowCountValue() == 2; }, kWait));
    tap(shown("sprintSprintsTabButton"));
  }
  // The sprint's detail from its card on the planning's sprints tab.
  sprint::SprintDetailController* openDetail(const QString& sprintId) {
    EXPECT_NO_FATAL_FAILURE(openSprintCard(sprintId));
    QQuickItem* screen = shown("sprintDetailScreen");
    return screen ? screen->property("controller").value<sprint::SprintDetailController*>() : nullptr;
  }
  // The detail's "Auslastung", its member summaries once shown.
  QQuickItem* openWorkload() {
    tap(shown("sprintDetailWorkload"));
    return shown("sprintWorkloadScreen");
  }
  // The photograph once the named item shows with nothing around it fading or growing in.
  void shotOnceShown(const char* name, const QString& shot) {
    const auto still = [&] {
      QQuickItem* item = find(name);
      while (item && item->isVisible() && item->opacity() >= 1.0 && item->scale() == 1.0) item = item->parentItem();
      return item == nullptr && find(name) != nullptr;
    };
    static_cast<void>(QTest::qWaitFor(still, 5000));
    saveShot(m_window, shot);
  }
  static plugins::RecordTime midnight(const QDate& day) { return plugins::RecordTime{QDateTime(day, QTime(0, 0)), 0}; }
};

TEST_F(SprintViewsFlow, DetailWorkloadAndTimelineOfAPlanningWithBothMembersOnTheirScreens) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bea;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-views", "bea-views", bea));
  const QString anna = graph->mirrorService().userId().value_or(QString());
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Agentur"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bea.token).is_null());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizUser> member = graph->roomsFacade().member(space, bea.userId);
        return member && member->membership == backend::DizMembership::join;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("time")), kWait);
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, QStringLiteral("sprint")), kWait);

  // 1. "Q3" with "S1" (2–13 March 2026) and "S2" without dates; "Login" and "Flyer" in S1.
  sprint::SprintService& sprints = sprint::SprintService::of(*graph);
  const plugins::SpaceBoard q3 = runTask(
      sprints.createSprintPlanning(space, QString(), QStringLiteral("Q3"), space, plugins::PlaceKind::channel), kWait);
  const sprint::Sprint s1 = runTask(sprints.createSprint(space, q3.id, QStringLiteral("S1"), QString(),
                                                         midnight(QDate(2026, 3, 2)), midnight(QDate(2026, 3, 13))),
                                    kWait);
  const sprint::Sprint s2 =
      runTask(sprints.createSprint(space, q3.id, QStringLiteral("S2"), QString(), std::nullopt, std::nullopt), kWait);
  sprint::SprintItem login = runTask(sprints.createItem(space, q3.id, QStringLiteral("Login"), s1.id), kWait);
  login.estimatedHours = 6.0;
  login.assignee = bea.userId;
  login = runTask(sprints.saveItem(space, login), kWait);
  sprint::SprintItem flyer = runTask(sprints.createItem(space, q3.id, QStringLiteral("Flyer"), s1.id), kWait);
  flyer.estimatedHours = 4.0;
  flyer.assignee = anna;
  flyer = runTask(sprints.saveItem(space, flyer), kWait);
  // The admin's first opening of the planning gives members level 0 for items.
  ASSERT_NO_FATAL_FAILURE(openPlanningSprints(space, q3.id));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const Json levels = state(space, QStringLiteral("m.room.power_levels"), QString()).value_or(Json::object());
        return levels.contains("events") && levels["events"].value(sprint::kItemType.toStdString(), 100) == 0;
      },
      kWait));

  // 2. Bea on her screens: 8 h Monday to Friday, absent 2–3 March.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bea-views", space));
  ASSERT_NO_FATAL_FAILURE(openPlanningTimes(space, q3.id));
  const QString eight = QStringLiteral("8");
  ASSERT_NO_FATAL_FAILURE(
      enterAvailability({eight, eight, eight, eight, eight}, {{QDate(2026, 3, 2), QDate(2026, 3, 3)}}));
  EXPECT_EQ(state(space, sprint::kAvailabilityType, bea.userId)->at("plannings").at(q3.id.toStdString()).dump(),
            R"({"weekly_minutes":[480,480,480,480,480,0,0],"exceptions":[{"from":"2026-03-02","to":"2026-03-03",)"
            R"("minutes":0,"note":""}]})");
  saveShot(m_window, QStringLiteral("sprint-views-bea-availability"));

  // Anna on hers: 2 h Monday to Friday.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("anna-views", space));
  ASSERT_NO_FATAL_FAILURE(openPlanningTimes(space, q3.id));
  const QString two = QStringLiteral("2");
  ASSERT_NO_FATAL_FAILURE(enterAvailability({two, two, two, two, two}, {}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return graph->roomStateAccess().readStatesWithSender(space, sprint::kAvailabilityType).size() == 2; },
      kWait));

  // 3. S1 from its card: "Offen (2)"; "Sprint starten" from the menu.
  ASSERT_NO_FATAL_FAILURE(openPlanningSprints(space, q3.id));
  sprint::SprintDetailController* detail = openDetail(s1.id);
  ASSERT_NE(detail, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  QQuickItem* detailScreen = shown("sprintDetailScreen");
  EXPECT_EQ(detailScreen->property("title").toString(), QStringLiteral("S1"));
  EXPECT_EQ(textOf(shown("sprintSectionLabel_todo")), QStringLiteral("Offen (2)"));
  EXPECT_EQ(textOf(shown("sprintSectionLabel_done")), QStringLiteral("Erledigt (0)"));
  EXPECT_TRUE(gone("sprintDetailHeader"));
  EXPECT_TRUE(gone((QStringLiteral("sprintDetailItemStatus_") + login.id).toUtf8().constData()));
  shotOnceShown("sprintDetailScreen", QStringLiteral("sprint-detail-planned"));
  tap(shown("sprintDetailMenu"));
  ASSERT_NE(shown("sprintDetailMenu_delete"), nullptr);
  EXPECT_TRUE(gone("sprintDetailMenu_complete"));
  shotOnceShown("sprintDetailMenu_delete", QStringLiteral("sprint-detail-menu"));
  tap(shown("sprintDetailMenu_start"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return detail->status() == QStringLiteral("active"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(state(space, sprint::kSprintType, s1.id)->at("status"), "active");
  ASSERT_NE(shownNamed(QStringLiteral("sprintDetailItemStatus_") + login.id), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintDetailMenu_delete"); }, kWait));
  tap(shown("sprintDetailMenu"));
  ASSERT_NE(shown("sprintDetailMenu_complete"), nullptr);
  EXPECT_TRUE(gone("sprintDetailMenu_start"));
  QTest::keyClick(m_window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintDetailMenu_complete"); }, kWait));

  // 4. "Auslastung · S1": 10h of 84h planned; Bea 6h of 64h, Anna 4h of 20h, nothing booked yet.
  ASSERT_NE(openWorkload(), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(textOf(shown("workloadTitle")), QStringLiteral("Auslastung · S1"));
  EXPECT_EQ(textOf(shown("workloadTeamLine")), QStringLiteral("10h von 84h verplant · 74h frei"));
  EXPECT_TRUE(gone("workloadNoDates"));
  EXPECT_TRUE(gone("workloadEmpty"));
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("workloadSummary_") + bea.userId)),
            QStringLiteral("6h von 64h verplant · 58h frei"));
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("workloadSummary_") + anna)),
            QStringLiteral("4h von 20h verplant · 16h frei"));
  tap(shownNamed(QStringLiteral("workloadMemberHead_") + bea.userId));
  QQuickItem* loginRow = shownNamed(QStringLiteral("workloadItem_") + bea.userId + QStringLiteral("_") + login.id);
  ASSERT_NE(loginRow, nullptr);
  tap(loginRow);
  ASSERT_NE(shown("sprintItemEditor"), nullptr);
  EXPECT_EQ(textOf(shown("sprintItemTitle")), QStringLiteral("Login"));
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintItemEditor"); }, kWait));

  // Bea on her screens: 3 h booked on "Login" in S1, then "Login" cycled to "Erledigt" on her
  // detail of S1.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("bea-views", space));
  ASSERT_NO_FATAL_FAILURE(openPlanningTimes(space, q3.id));
  ASSERT_NO_FATAL_FAILURE(bookHours(QStringLiteral("3"), s1.id, login.id));
  EXPECT_EQ(textOf(shown("bookingsTotal")), QStringLiteral("Gesamt: 3h"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return state(space, sprint::kItemType, login.id)->at("remaining_minutes") == 180; }, kWait))
      << state(space, sprint::kItemType, login.id)->dump();
  saveShot(m_window, QStringLiteral("sprint-views-bea-booking"));
  ASSERT_NO_FATAL_FAILURE(openPlanningSprints(space, q3.id));
  detail = openDetail(s1.id);
  ASSERT_NE(detail, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(gone("sprintDetailMenu")) << "only an admin starts, completes and deletes";
  tap(shownNamed(QStringLiteral("sprintDetailItemStatus_") + login.id));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(find("sprintSectionLabel_doing")) == QStringLiteral("In Arbeit (1)"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  tap(shownNamed(QStringLiteral("sprintDetailItemStatus_") + login.id));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("sprintSectionLabel_done")) == QStringLiteral("Erledigt (1)"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(state(space, sprint::kItemType, login.id)->at("status"), "done");
  EXPECT_EQ(state(space, sprint::kItemType, login.id)->at("remaining_minutes"), 180);
  EXPECT_TRUE(
      shownNamed(QStringLiteral("sprintDetailItemTitle_") + login.id)->property("font").value<QFont>().strikeOut());
  shotOnceShown("sprintDetailScreen", QStringLiteral("sprint-views-bea-detail"));

  // 5. Anna's detail opened again: "Erledigt (1)"; her workload shows Bea's booking.
  ASSERT_NO_FATAL_FAILURE(signInAgainHoldingRing("anna-views", space));
  ASSERT_NO_FATAL_FAILURE(openPlanningSprints(space, q3.id));
  detail = openDetail(s1.id);
  ASSERT_NE(detail, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("sprintSectionLabel_done")) == QStringLiteral("Erledigt (1)"); }, kWait))
      << textOf(find("sprintSectionLabel_done")).toStdString();
  EXPECT_EQ(textOf(shown("sprintSectionLabel_todo")), QStringLiteral("Offen (1)"));
  ASSERT_NE(openWorkload(), nullptr);
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("workloadSummary_") + bea.userId)),
            QStringLiteral("6h von 64h verplant · 58h frei · 3h gebucht"));
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("workloadSummary_") + anna)),
            QStringLiteral("4h von 20h verplant · 16h frei"));
  tap(shownNamed(QStringLiteral("workloadMemberHead_") + bea.userId));
  ASSERT_NE(shownNamed(QStringLiteral("workloadItem_") + bea.userId + QStringLiteral("_") + login.id), nullptr);
  shotOnceShown("sprintWorkloadScreen", QStringLiteral("sprint-workload"));
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintWorkloadScreen"); }, kWait));

  // "Item hinzufügen" adds "Extra" under "Offen".
  tap(shown("sprintDetailAddItem"));
  ASSERT_NO_FATAL_FAILURE(type(shown("sprintItemTitleField"), QStringLiteral("Extra")));
  tap(shown("sprintItemTitleCreate"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("sprintSectionLabel_todo")) == QStringLiteral("Offen (2)"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintItemTitleField"); }, kWait));
  shotOnceShown("sprintDetailScreen", QStringLiteral("sprint-detail-active"));
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintDetailScreen"); }, kWait));
  QQuickItem* planningScreen = shown("sprintPlanningScreen");
  ASSERT_NE(planningScreen, nullptr);
  auto* planning = planningScreen->property("controller").value<sprint::SprintPlanningController*>();
  ASSERT_NE(planning, nullptr);

  // 6. "Zeitleiste": one bar for S1 from 2 to 13 March with "10h/84h", "Ohne Zeitraum: S2".
  tap(shown("sprintTimeline"));
  QQuickItem* timelineScreen = shown("sprintTimelineScreen");
  ASSERT_NE(timelineScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* timeline = timelineScreen->property("controller").value<sprint::SprintTimelineController*>();
  ASSERT_NE(timeline, nullptr);
  QQuickItem* bar = shownNamed(QStringLiteral("timelineBar_") + s1.id);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(timeline->bars()->rowCountValue(), 1);
  const QDate scaleStart = timeline->scaleStart();
  EXPECT_EQ(scaleStart, std::min(QDate(2026, 3, 2), QDate::currentDate()).addDays(-7));
  EXPECT_EQ(bar->x(), scaleStart.daysTo(QDate(2026, 3, 2)) * 18);
  EXPECT_EQ(bar->width(), 12 * 18);
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("timelineBarText_") + s1.id)), QStringLiteral("10h/84h"));
  EXPECT_EQ(textOf(shown("timelineUndated")), QStringLiteral("Ohne Zeitraum: S2"));
  EXPECT_NE(shown("timelineHeader"), nullptr);
  // The page below hides once the push is over.
  static_cast<void>(QTest::qWaitFor([&] { return gone("sprintPlanningScreen"); }, 5000));
  shotOnceShown("sprintTimelineScreen", QStringLiteral("sprint-timeline"));

  // 7. S1 completed from its bar's detail: "Flyer" and "Extra" back in the backlog, "Login" keeps
  // its share; the detail closes.
  tap(bar);
  detailScreen = shown("sprintDetailScreen");
  ASSERT_NE(detailScreen, nullptr);
  tap(shown("sprintDetailMenu"));
  tap(shown("sprintDetailMenu_complete"));
  ASSERT_NE(shown("sprintDetailCompleteConfirm"), nullptr);
  shotOnceShown("sprintDetailCompleteConfirm", QStringLiteral("sprint-detail-complete-question"));
  tap(shown("sprintDetailCompleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintDetailScreen"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  ASSERT_NE(shown("sprintTimelineScreen"), nullptr);
  EXPECT_EQ(state(space, sprint::kSprintType, s1.id)->at("status"), "done");
  EXPECT_TRUE(state(space, sprint::kItemType, flyer.id)->at("allocations").empty());
  EXPECT_EQ(state(space, sprint::kItemType, flyer.id)->at("status"), "todo");
  EXPECT_EQ(state(space, sprint::kItemType, login.id)->at("allocations").size(), 1U);
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintTimelineScreen"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return planning->backlog()->rowCountValue() == 2; }, kWait));

  // S2 deleted from its card's detail: the question, the tombstone, the detail closed.
  ASSERT_NO_FATAL_FAILURE(openSprintCard(s2.id));
  detailScreen = shown("sprintDetailScreen");
  ASSERT_NE(detailScreen, nullptr);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return detailScreen->property("title").toString() == QStringLiteral("S2"); }, kWait));
  ASSERT_NE(shown("sprintDetailAddItem"), nullptr);
  tap(shown("sprintDetailMenu"));
  tap(shown("sprintDetailMenu_delete"));
  ASSERT_NE(shown("sprintDetailDeleteConfirm"), nullptr);
  shotOnceShown("sprintDetailDeleteConfirm", QStringLiteral("sprint-detail-delete-question"));
  tap(shown("sprintDetailDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintDetailScreen"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(state(space, sprint::kSprintType, s2.id)->dump(), R"({"deleted":true})");
  ASSERT_TRUE(QTest::qWaitFor([&] { return planning->sprints()->rowCountValue() == 1; }, kWait));

  // Both members' records are held by the server only as vault envelopes.
  for (const auto& entry :
       {std::pair{sprint::kItemType, flyer.id}, std::pair{sprint::kSprintType, s1.id},
        std::pair{sprint::kAvailabilityType, anna}, std::pair{sprint::kAvailabilityType, bea.userId},
        std::pair{sprint::kBookingType, bea.userId}}) {
    const QString& eventType = entry.first;
    const QString& key = entry.second;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const nlohmann::json held = heldByServer(space, eventType, key, bea.token);
          return !held.is_null() && held.contains("ct") && !held.contains("title") && !held.contains("status") &&
                 !held.contains("plannings");
        },
        kWait))
        << eventType.toStdString() << " " << heldByServer(space, eventType, key, bea.token).dump();
  }

  // The completed S1 deleted as well: the timeline says it has no dated sprint.
  ASSERT_NO_FATAL_FAILURE(openSprintCard(s1.id));
  detailScreen = shown("sprintDetailScreen");
  ASSERT_NE(detailScreen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintDetailAddItem") && !gone("sprintDetailMenu"); }, kWait));
  tap(shown("sprintDetailMenu"));
  EXPECT_TRUE(gone("sprintDetailMenu_complete"));
  tap(shown("sprintDetailMenu_delete"));
  tap(shown("sprintDetailDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintDetailScreen"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_TRUE(state(space, sprint::kItemType, login.id)->at("allocations").empty());
  tap(shown("sprintTimeline"));
  QQuickItem* empty = shown("timelineEmpty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(textOf(empty),
            QStringLiteral("Keine Sprints mit Start- und Enddatum.\nDie Zeitleiste zeigt nur terminierte Sprints."));
  shotOnceShown("sprintTimelineScreen", QStringLiteral("sprint-timeline-empty"));
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace diz::app::sprint_views_flow
