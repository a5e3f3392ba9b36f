// A sprint's detail, its workload and the planning's timeline in the app as its start composes it,
// with the real native library against the local servers, the vault on. Anna (level 100) has the
// planning "Q3" with "S1" from Monday 2 March to Friday 13 March 2026 and "S2" without dates;
// "Login" (6 h, assigned to Bea) and "Flyer" (4 h, assigned to Anna) each have a share of 0 hours
// in S1. Bea (an account on the client API only) enters 8 h Monday to Friday with an exception of
// 2–3 March at 0 and books 3 h on "Login"; Anna enters 2 h Monday to Friday and books 1 h on
// "Flyer" through her time service. Anna opens S1 from its card: "Offen (2)", starts it from the
// menu, opens "Auslastung · S1" (the team's and each member's planned against available hours),
// cycles "Login" to "Erledigt", adds an item, then opens the "Zeitleiste": one bar for S1 in the
// columns of 2 to 13 March with "10h/84h" and "Ohne Zeitraum: S2". From the bar she completes S1
// ("Flyer" back in the backlog, "Login" keeps its share; the detail closes), then deletes S2 from
// its card's detail. The server holds Anna's records only as vault envelopes. With S1 deleted too
// the timeline says it has no dated sprint. Every view and question is photographed.

#include "backend/state/room_state_access.h"
#include "plugin_flow_fixture.h"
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

class SprintViewsFlow : public PluginScreensFlow {
 protected:
  QQuickItem* shownNamed(const QString& name) { return shown(name.toUtf8().constData()); }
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
  bool gone(const char* name) const {
    QQuickItem* item = find(name);
    return !item || !item->isVisible();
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

TEST_F(SprintViewsFlow, DetailWorkloadAndTimelineOfAPlanning) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bea;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-views", "bea-views", bea));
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
  flyer.assignee = sprints.ownUser();
  flyer = runTask(sprints.saveItem(space, flyer), kWait);

  // 2. Bea: 8 h Monday to Friday, 2–3 March at 0, and 3 h booked on "Login"; Anna: 2 h Monday to
  // Friday and 1 h on "Flyer".
  const std::string planningKey = q3.id.toStdString();
  ASSERT_FALSE(
      call("PUT",
           "/_matrix/client/v3/rooms/" + escaped(space) + "/state/com.diz.time.availability/" + escaped(bea.userId),
           bea.token,
           {{"plannings",
             {{planningKey,
               {{"weekly_minutes", {480, 480, 480, 480, 480, 0, 0}},
                {"exceptions", {{{"from", "2026-03-02"}, {"to", "2026-03-03"}, {"minutes", 0}, {"note", ""}}}}}}}}})
          .is_null());
  ASSERT_FALSE(call("PUT",
                    "/_matrix/client/v3/rooms/" + escaped(space) + "/state/com.diz.time.booking/" + escaped(bea.userId),
                    bea.token,
                    {{"plannings",
                      {{planningKey,
                        {{{"id", "tb_bea"},
                          {"date", "2026-03-04"},
                          {"minutes", 180},
                          {"sprint_id", s1.id.toStdString()},
                          {"item_id", login.id.toStdString()},
                          {"comment", ""}}}}}}})
                   .is_null());
  sprint::SprintTimeService& times = sprint::SprintTimeService::of(*graph);
  sprint::PlanningAvailability twoHours;
  twoHours.weeklyHours = {2, 2, 2, 2, 2, 0, 0};
  runTask(times.saveOwnAvailability(space, q3.id, twoHours), kWait);
  runTask(times.createBooking(space, q3.id, QDate(2026, 3, 3), 1.0, s1.id, flyer.id, QString()), kWait);
  EXPECT_EQ(state(space, sprint::kItemType, flyer.id)->at("remaining_minutes"), 180);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return graph->roomStateAccess().readStatesWithSender(space, sprint::kBookingType).contains(bea.userId) &&
               graph->roomStateAccess().readStatesWithSender(space, sprint::kAvailabilityType).contains(bea.userId);
      },
      kWait));

  // 3. The planning from its list, S1 from its card: "Offen (2)"; "Sprint starten" from the menu.
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps/sprint"));
  QQuickItem* listScreen = shown("sprintPlanningListScreen");
  ASSERT_NE(listScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  tap(shownNamed(QStringLiteral("sprintPlanning_") + q3.id));
  QQuickItem* planningScreen = shown("sprintPlanningScreen");
  ASSERT_NE(planningScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* planning = planningScreen->property("controller").value<sprint::SprintPlanningController*>();
  ASSERT_NE(planning, nullptr);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return planning->canManage() && planning->sprints()->rowCountValue() == 2; }, kWait));
  tap(shown("sprintSprintsTabButton"));
  ASSERT_NO_FATAL_FAILURE(openSprintCard(s1.id));
  QQuickItem* detailScreen = shown("sprintDetailScreen");
  ASSERT_NE(detailScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* detail = detailScreen->property("controller").value<sprint::SprintDetailController*>();
  ASSERT_NE(detail, nullptr);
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

  // 4. "Auslastung · S1": 10h of 84h planned; Bea 6h of 64h with her 3h booked, Anna 4h of 20h.
  tap(shown("sprintDetailWorkload"));
  QQuickItem* workloadScreen = shown("sprintWorkloadScreen");
  ASSERT_NE(workloadScreen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(textOf(shown("workloadTitle")), QStringLiteral("Auslastung · S1"));
  EXPECT_EQ(textOf(shown("workloadTeamLine")), QStringLiteral("10h von 84h verplant · 74h frei"));
  EXPECT_TRUE(gone("workloadNoDates"));
  EXPECT_TRUE(gone("workloadEmpty"));
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("workloadSummary_") + bea.userId)),
            QStringLiteral("6h von 64h verplant · 58h frei · 3h gebucht"));
  EXPECT_EQ(textOf(shownNamed(QStringLiteral("workloadSummary_") + sprints.ownUser())),
            QStringLiteral("4h von 20h verplant · 16h frei · 1h gebucht"));
  tap(shownNamed(QStringLiteral("workloadMemberHead_") + bea.userId));
  QQuickItem* loginRow = shownNamed(QStringLiteral("workloadItem_") + bea.userId + QStringLiteral("_") + login.id);
  ASSERT_NE(loginRow, nullptr);
  shotOnceShown("sprintWorkloadScreen", QStringLiteral("sprint-workload"));
  tap(loginRow);
  QQuickItem* editorScreen = shown("sprintItemEditor");
  ASSERT_NE(editorScreen, nullptr);
  EXPECT_EQ(textOf(shown("sprintItemTitle")), QStringLiteral("Login"));
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintItemEditor"); }, kWait));
  ASSERT_NO_FATAL_FAILURE(back());
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("sprintWorkloadScreen"); }, kWait));

  // 5. "Login" cycled to "Erledigt"; "Item hinzufügen" adds "Extra" under "Offen".
  tap(shownNamed(QStringLiteral("sprintDetailItemStatus_") + login.id));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(find("sprintSectionLabel_doing")) == QStringLiteral("In Arbeit (1)"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  tap(shownNamed(QStringLiteral("sprintDetailItemStatus_") + login.id));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return textOf(find("sprintSectionLabel_done")) == QStringLiteral("Erledigt (1)"); }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_EQ(state(space, sprint::kItemType, login.id)->at("status"), "done");
  EXPECT_TRUE(
      shownNamed(QStringLiteral("sprintDetailItemTitle_") + login.id)->property("font").value<QFont>().strikeOut());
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

  // Anna's records are held by the server only as vault envelopes.
  for (const auto& entry : {std::pair{sprint::kItemType, flyer.id}, std::pair{sprint::kSprintType, s1.id},
                            std::pair{sprint::kAvailabilityType, sprints.ownUser()}}) {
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
