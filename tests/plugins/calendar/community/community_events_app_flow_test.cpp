// The community events in the app as its start composes it, with the real native library against
// the local servers, three members on one device, each signed in on a fresh start after the one
// before signed out: Anna (level 100) switches the module on in her space (vault on, its ring held
// by all) and opens it from the space's module page, which brings the space's levels for the three
// types. Bernd (level 0) proposes "Sommerfest" on his own screen, its end turned to 17:00 on the
// time picker's wheel from the keyboard, which waits for approval and ends the next day; his
// proposal in a room whose levels refuse it shows the server's refusal and does not stay listed.
// Carla proposes "Flohmarkt" on hers. Anna, after the change of account, sees both under
// "Zur Freigabe (2)" with their proposers and nothing of Bernd's refused one; Bernd, as a hostile
// client would write through the server, rewrites Carla's proposal in her name and clears it, and
// Anna still publishes Carla's version, also after a fresh start whose screen read the room before
// the ring was handed over, which the server holds sealed; with her level below the proposals'
// one, the publication goes out and the proposal's clearing is refused, shown in the snack bar, and
// the proposal stays, also one that Bernd had cleared in Carla's name before. Bernd's answers on
// his screen count, his answer under Anna's key does not, nor does an event he publishes himself
// in a room that lets him; what his own client seals with the space's ring, a rewrite of Carla's
// proposal in her name and an answer under her key, counts neither. Anna's own answer button
// fills and empties; her proposal through the form is published at once; she removes
// "Sommerfest" through the question, and it is gone on Bernd's screen too, where his answer to
// "Laternenumzug" and its taking back reach her counts; below level 50 her publications count no
// more. Pictures of the screen and the form are saved.

#include "plugin_flow_fixture.h"
#include "plugins/calendar/community/community_event_records.h"
#include "plugins/calendar/community/community_event_screens.h"
#include "plugins/calendar/community/community_event_service.h"
#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/snack_bar.h"

#include <QQuickItem>
#include <QTest>

#include <optional>
#include <utility>

namespace diz::app::community_events_app_flow {
namespace {

using diz::testing::runTask;

QString cs(const char* text) { return QString::fromUtf8(text); }

class CommunityEventsAppFlow : public PluginScreensFlow {
 protected:
  // The refusal slot as the start fills it.
  void adjustGraph(backend::AccountGraph::Options& options) override {
    options.startSlots.refusedWriteReport = [this](const QString& writeKey, const QString& error) {
      m_refusals << writeKey + QStringLiteral(" — ") + error;
      pluginWriteFailureHook(writeKey, error);
    };
  }
  // The writes the server refused, with its answer.
  QStringList m_refusals;
  QObject* popup(const char* name) const { return m_window->findChild<QObject*>(cs(name)); }
  bool popupShown(const char* name, bool open) {
    return QTest::qWaitFor([&] { return popup(name) && popup(name)->property("opened").toBool() == open; }, kWait);
  }
  void tapShown(const QString& name) {
    const QByteArray latin = name.toUtf8();
    QQuickItem* item = shown(latin.constData());
    ASSERT_NE(item, nullptr) << latin.constData();
    tap(item);
  }
  bool put(const Member& member, const QString& room, const QString& type, const QString& key,
           const nlohmann::json& content) {
    return !call("PUT",
                 "/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + type.toStdString() + "/" + escaped(key),
                 member.token, content)
                .is_null();
  }
  QString counts(const QString& eventId) {
    return textOf(find((cs("communityCounts_") + eventId).toUtf8().constData()));
  }
  QString textNamed(const QString& name) { return textOf(shown(name.toUtf8().constData())); }

  // The screen of the room through the space's module page (or, for a room of no space, its
  // route), once its controller names the room.
  void openScreen(const QString& room, bool throughModulePage, plugins::calendar::CommunityEventsController*& events) {
    events = nullptr;
    if (throughModulePage) {
      Router::instance().go(cs("/space/") + room + cs("/apps"));
      ASSERT_NO_FATAL_FAILURE(tapShown(cs("spaceModule_community_events")));
    } else {
      Router::instance().go(cs("/space/") + room + cs("/apps/community_events"));
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* screen = find("communityEventsScreen");
          events = screen && screen->isVisible()
                       ? screen->property("controller").value<plugins::calendar::CommunityEventsController*>()
                       : nullptr;
          return events && events->roomId() == room && events->roomFound() && events->inFlight() == 0;
        },
        kWait));
  }
  // The visible item named `name`, also in the open popups, among the hidden ones of the closed
  // popups of screens left open below; null when none shows in time.
  QQuickItem* visibleNamed(const QString& name) {
    QQuickItem* found = nullptr;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          QQuickItem* root = m_window->contentItem();
          if (root->parentItem()) root = root->parentItem();
          for (QQuickItem* item : findItems(root, name)) {
            if (item->isVisible()) found = item;
          }
          return found != nullptr;
        },
        kWait));
    return found;
  }
  // The form opened by the screen's button, the title typed (and the place, when given); the end's
  // hour, when given, turned on the time picker's hour wheel from the keyboard; submitted with the
  // button reading `submit`.
  void proposeThroughForm(const QString& title, const QString& place, const QString& submit,
                          std::optional<int> endHour = std::nullopt) {
    ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityPropose")));
    ASSERT_TRUE(popupShown("communityEventForm", true));
    QQuickItem* titleField = shown("communityFormTitle");
    ASSERT_NE(titleField, nullptr);
    EXPECT_TRUE(titleField->hasActiveFocus());
    EXPECT_EQ(textOf(shown("communityFormSubmit")), submit);
    EXPECT_EQ(textOf(shown("communityFormStart")), cs("Beginn: 18:00"));
    ASSERT_NO_FATAL_FAILURE(type(titleField, title));
    if (!place.isEmpty()) ASSERT_NO_FATAL_FAILURE(type(shown("communityFormLocation"), place));
    if (endHour) {
      ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityFormEnd")));
      QQuickItem* hours = visibleNamed(cs("timePickerHours"));
      ASSERT_NE(hours, nullptr);
      ASSERT_EQ(hours->property("currentIndex").toInt(), 20) << "the end offered at 20:00";
      ASSERT_TRUE(diz::testing::tabInto(m_window, hours));
      for (int hour = 20; hour > *endHour; --hour) diz::testing::pressKey(m_window, Qt::Key_Up);
      ASSERT_EQ(hours->property("currentIndex").toInt(), *endHour);
      QQuickItem* ok = visibleNamed(cs("timePickerOk"));
      ASSERT_NE(ok, nullptr);
      tap(ok);
      const QString endText = cs("Ende: ") + QString::number(*endHour) + cs(":00");
      ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("communityFormEnd")) == endText; }, kWait));
    }
    ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityFormSubmit")));
    ASSERT_TRUE(popupShown("communityEventForm", false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup("communityEventForm")->property("visible").toBool(); }, kWait));
  }
  // The key of the row titled `title` in the model; empty when none.
  static QString keyOf(const plugins::KeyedRowModel* model, const QString& title) {
    for (const QVariantMap& row : model->rows()) {
      if (row.value(cs("title")).toString() == title) return row.value(cs("key")).toString();
    }
    return QString();
  }
  // The titles of the proposals shown, for a failure's message.
  static std::string requestTitles(plugins::calendar::CommunityEventsController* events) {
    QStringList titles;
    for (const QVariantMap& row : events->requests()->rows()) titles << row.value(cs("title")).toString();
    return titles.join(u'|').toStdString();
  }
  static QVariantMap rowOf(const plugins::KeyedRowModel* model, const QString& key) {
    for (const QVariantMap& row : model->rows()) {
      if (row.value(cs("key")).toString() == key) return row;
    }
    return {};
  }
  // The snack bar's texts since the last call.
  QStringList snacksSince() { return m_snacks.take(); }
  bool snackShown(const QString& text) { return m_snacks.waitFor(text, kWait); }

  SnackLog m_snacks;
};

TEST_F(CommunityEventsAppFlow, ThreeMembersProposeApproveAndAnswerOnTheirOwnScreensOfTheComposedApp) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-gemeinde", "bernd-gemeinde", bernd));
  registered("space-bot");
  const nlohmann::json carlaAccount = registered("carla-gemeinde");
  const Member carla{carlaAccount["access_token"], cs(carlaAccount["user_id"].get<std::string>().c_str())};
  const QString annaId = graph->mirrorService().userId().value_or(QString());
  const QString space = runTask(rooms::createSpace(cs("Nachbarschaft"), std::nullopt), kWait);
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, cs("community_events")), kWait);

  // A room the mirror does not hold: "Chat nicht gefunden".
  Router::instance().go(cs("/space/!unbekannt:fake.test/apps/community_events"));
  EXPECT_EQ(textOf(shown("communityEventsNoRoom")), cs("Chat nicht gefunden"));
  EXPECT_EQ(find("communityPropose")->isVisible(), false);

  // 1. The space's module opens the screen, which gives the space the levels of the three types.
  plugins::calendar::CommunityEventsController* events = nullptr;
  ASSERT_NO_FATAL_FAILURE(openScreen(space, true, events));
  EXPECT_TRUE(events->moderator());
  EXPECT_EQ(textOf(shown("communityEventsTitle")), cs("Community-Veranstaltungen"));
  EXPECT_EQ(textOf(shown("communityNoEvents")), cs("Noch keine Veranstaltungen. Schlag die erste vor!"));
  nlohmann::json levels;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        levels = stateOf(space, "m.room.power_levels", annaToken());
        return !levels.is_null() && levels["events"].contains("com.diz.community_event");
      },
      kWait));
  EXPECT_EQ(levels["events"]["com.diz.community_event.request"], 0);
  EXPECT_EQ(levels["events"]["com.diz.community_event"], 50);
  EXPECT_EQ(levels["events"]["com.diz.community_event.rsvp"], 0);
  const std::optional<backend::VaultKeyRing> ring = runTask(graph->vaultRingStore().loadRing(space), 30000);
  ASSERT_TRUE(ring) << "the space's vault is on";

  // Bernd and Carla join the space. A second room lets members publish events themselves but
  // asks level 100 for a proposal.
  for (const Member* member : {static_cast<const Member*>(&bernd), &carla}) {
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/invite", annaToken(),
                      {{"user_id", member->userId.toStdString()}})
                     .is_null());
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", member->token).is_null());
  }
  const nlohmann::json second =
      call("POST", "/_matrix/client/v3/createRoom", annaToken(),
           {{"name", "Offen"},
            {"preset", "private_chat"},
            {"invite", {bernd.userId.toStdString()}},
            {"power_level_content_override",
             {{"events", {{"com.diz.community_event", 0}, {"com.diz.community_event.request", 100}}}}}});
  ASSERT_FALSE(second.is_null());
  const QString open = cs(second["room_id"].get<std::string>().c_str());
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(open) + "/join", bernd.token).is_null());

  // 2. Bernd on his own screen: "Sommerfest" from 18:00 to 17:00 ends the day after and waits
  // under "Deine Vorschläge (1)", without the moderator's buttons.
  ASSERT_NO_FATAL_FAILURE(signInInstead("bernd-gemeinde"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  ASSERT_NO_FATAL_FAILURE(openScreen(space, true, events));
  EXPECT_FALSE(events->moderator());
  ASSERT_NO_FATAL_FAILURE(proposeThroughForm(cs("Sommerfest"), QString(), cs("Zur Freigabe einreichen"), 17));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return events->requests()->rowCountValue() == 1 && events->inFlight() == 0; }, kWait));
  const QString summerId = keyOf(events->requests(), cs("Sommerfest"));
  ASSERT_FALSE(summerId.isEmpty());
  const QDateTime summerStart(QDate::currentDate().addDays(1), QTime(18, 0));
  const QString summerTime = plugins::calendar::formatEventTimeRange(
      summerStart, QDateTime(QDate::currentDate().addDays(2), QTime(17, 0)), cs("de"));
  EXPECT_EQ(events->requests()->rowAt(0).value(cs("time")).toString(), summerTime);
  EXPECT_TRUE(summerTime.contains(cs(" – ")));
  EXPECT_EQ(textOf(shown("communityRequestsHeaderText")), cs("Deine Vorschläge"));
  EXPECT_EQ(textOf(shown("countBadgeText")), cs("1"));
  EXPECT_EQ(textNamed(cs("communityAwaiting_") + summerId), cs("Wartet auf Freigabe"));
  EXPECT_FALSE(find((cs("communityApprove_") + summerId).toUtf8().constData())->isVisible());
  EXPECT_FALSE(find((cs("communityProposer_") + summerId).toUtf8().constData())->isVisible());
  saveShot(m_window, cs("community-events-member-app"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !stateOf(space, "com.diz.community_event.request", bernd.token, summerId).is_null(); }, kWait));

  // In the room that asks level 100 for a proposal, the server refuses Bernd's: the snack bar says
  // so and the proposal does not stay waiting.
  ASSERT_NO_FATAL_FAILURE(openScreen(open, false, events));
  snacksSince();
  ASSERT_NO_FATAL_FAILURE(proposeThroughForm(cs("Geheimtreffen"), QString(), cs("Zur Freigabe einreichen")));
  ASSERT_TRUE(snackShown(plugins::refusedWriteText()))
      << snacksSince().join(cs(" / ")).toStdString() << " rows=" << events->requests()->rowCountValue()
      << " state=" << graph->roomStateAccess().readStates(open, plugins::calendar::kCommunityRequestType).size()
      << " levels=" << stateOf(open, "m.room.power_levels", bernd.token).dump()
      << " pending=" << graph->roomStateAccess().pendingWriteCount();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return events->requests()->rowCountValue() == 0 && events->inFlight() == 0; }, kWait));
  EXPECT_TRUE(plugins::calendar::CommunityEventService::of(*graph).visibleRequests(open).isEmpty());
  EXPECT_TRUE(graph->roomStateAccess().readStates(open, plugins::calendar::kCommunityRequestType).empty());

  // 3. Carla on hers: Bernd's proposal is none of hers; "Flohmarkt" at "Hof" waits for approval,
  // "Grillen" she withdraws.
  ASSERT_NO_FATAL_FAILURE(signInInstead("carla-gemeinde"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  ASSERT_NO_FATAL_FAILURE(openScreen(space, true, events));
  EXPECT_FALSE(events->moderator());
  EXPECT_EQ(events->requests()->rowCountValue(), 0);
  EXPECT_FALSE(find("communityRequestsHeader")->isVisible());
  ASSERT_NO_FATAL_FAILURE(proposeThroughForm(cs("Flohmarkt"), cs("Hof"), cs("Zur Freigabe einreichen")));
  ASSERT_NO_FATAL_FAILURE(proposeThroughForm(cs("Basar"), QString(), cs("Zur Freigabe einreichen")));
  ASSERT_NO_FATAL_FAILURE(proposeThroughForm(cs("Grillen"), QString(), cs("Zur Freigabe einreichen")));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return events->requests()->rowCountValue() == 3 && events->inFlight() == 0; }, kWait));
  const QString proposalId = keyOf(events->requests(), cs("Flohmarkt"));
  const QString grillId = keyOf(events->requests(), cs("Grillen"));
  const QString bazaarId = keyOf(events->requests(), cs("Basar"));
  ASSERT_FALSE(bazaarId.isEmpty());
  ASSERT_FALSE(proposalId.isEmpty());
  ASSERT_FALSE(grillId.isEmpty());
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityWithdraw_") + grillId));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return events->requests()->rowCountValue() == 2 && events->inFlight() == 0; }, kWait));
  QStringList carlas = visibleTexts("communityProposalTitle");
  carlas.sort();
  EXPECT_EQ(carlas, (QStringList{cs("Basar"), cs("Flohmarkt")}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !stateOf(space, "com.diz.community_event.request", carla.token, proposalId).is_null() &&
               !stateOf(space, "com.diz.community_event.request", carla.token, bazaarId).is_null() &&
               stateOf(space, "com.diz.community_event.request", carla.token, grillId) == nlohmann::json::object();
      },
      kWait));

  // 4. Anna after the change of account: both proposals for approval with their proposers, and
  // nothing of Bernd's refused one in the other room.
  ASSERT_NO_FATAL_FAILURE(signInInstead("anna-gemeinde"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  ASSERT_NO_FATAL_FAILURE(openScreen(open, false, events));
  EXPECT_TRUE(events->moderator());
  EXPECT_EQ(events->requests()->rowCountValue(), 0);
  ASSERT_NO_FATAL_FAILURE(openScreen(space, true, events));
  ASSERT_TRUE(QTest::qWaitFor([&] { return events->requests()->rowCountValue() == 3; }, kWait));
  EXPECT_EQ(textOf(shown("communityRequestsHeaderText")), cs("Zur Freigabe"));
  EXPECT_EQ(textOf(shown("countBadgeText")), cs("3"));
  EXPECT_EQ(textNamed(cs("communityProposer_") + summerId), cs("Eingetragen von bernd-gemeinde"));
  EXPECT_EQ(textNamed(cs("communityProposer_") + proposalId), cs("Eingetragen von carla-gemeinde"));
  QStringList titles = visibleTexts("communityProposalTitle");
  titles.sort();
  EXPECT_EQ(titles, (QStringList{cs("Basar"), cs("Flohmarkt"), cs("Sommerfest")}));
  saveShot(m_window, cs("community-events-proposal-app"));

  // 5. Anna publishes Bernd's "Sommerfest".
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityApprove_") + summerId));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("communityEventTitle") == QStringList{cs("Sommerfest")} && events->inFlight() == 0; },
      kWait));
  EXPECT_EQ(events->requests()->rowCountValue(), 2);
  EXPECT_EQ(counts(summerId), cs("0 Zusagen · 0 vielleicht"));
  EXPECT_EQ(rowOf(events->events(), summerId).value(cs("proposer")).toString(), cs("bernd-gemeinde"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !stateOf(space, "com.diz.community_event", annaToken(), summerId).is_null(); }, kWait));

  // 6. Bernd's "Zusagen" on his screen counts and taken back counts no more; his answer under
  // Anna's key counts nowhere, nor an event he publishes himself in the room that lets him.
  ASSERT_NO_FATAL_FAILURE(signInInstead("bernd-gemeinde"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  ASSERT_NO_FATAL_FAILURE(openScreen(space, true, events));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleTexts("communityEventTitle") == QStringList{cs("Sommerfest")}; }, kWait));
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityAnswer_yes_") + summerId));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return counts(summerId) == cs("1 Zusagen · 0 vielleicht") && events->inFlight() == 0; }, kWait));
  EXPECT_EQ(rowOf(events->events(), summerId).value(cs("answer")).toString(), cs("yes"));
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityAnswer_yes_") + summerId));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return counts(summerId) == cs("0 Zusagen · 0 vielleicht") && events->inFlight() == 0; }, kWait));
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityAnswer_yes_") + summerId));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return counts(summerId) == cs("1 Zusagen · 0 vielleicht") && events->inFlight() == 0; }, kWait));
  saveShot(m_window, cs("community-events-answered-app"));
  const QString berndAnswer = summerId + cs("|") + bernd.userId;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const nlohmann::json held = stateOf(space, "com.diz.community_event.rsvp", bernd.token, berndAnswer);
        return !held.is_null() && !held.empty();
      },
      kWait));
  ASSERT_TRUE(
      put(bernd, space, plugins::calendar::kCommunityRsvpType, summerId + cs("|") + annaId, {{"status", "maybe"}}));
  const Json published = plugins::calendar::proposalContent(cs("Direkt"), summerStart, summerStart.addSecs(7200),
                                                            QString(), QString(), bernd.userId, 0);
  ASSERT_TRUE(put(bernd, open, plugins::calendar::kCommunityEventType, cs("bernd-direkt"),
                  nlohmann::json::parse(published.dump())));
  // His own client, as a hostile one would write through it, seals with the space's ring a rewrite
  // of Carla's "Flohmarkt" in her name and an answer under her key.
  const std::optional<Json> fleaRead =
      graph->roomStateAccess().readState(space, plugins::calendar::kCommunityRequestType, proposalId);
  ASSERT_TRUE(fleaRead);
  Json fleaForged = Json::parse(fleaRead->dump());
  ASSERT_EQ(fleaForged.value("title", std::string()), "Flohmarkt");
  ASSERT_EQ(fleaForged.value("proposed_by", std::string()), carla.userId.toStdString());
  fleaForged["title"] = "Flohmarkt gefälscht";
  const nlohmann::json fleaBefore = stateOf(space, "com.diz.community_event.request", bernd.token, proposalId);
  const QString carlaAnswer = summerId + cs("|") + carla.userId;
  runTask(graph->roomStateAccess().writeState(space, plugins::calendar::kCommunityRequestType, proposalId, fleaForged),
          kWait);
  runTask(graph->roomStateAccess().writeState(space, plugins::calendar::kCommunityRsvpType, carlaAnswer,
                                              Json{{"status", "yes"}}),
          kWait);
  // The server holds both, sealed, before he signs out.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const nlohmann::json request = stateOf(space, "com.diz.community_event.request", bernd.token, proposalId);
        const nlohmann::json answer = stateOf(space, "com.diz.community_event.rsvp", bernd.token, carlaAnswer);
        return request != fleaBefore && request.contains("ct") && answer.contains("ct");
      },
      kWait));
  EXPECT_EQ(stateOf(space, "com.diz.community_event.request", bernd.token, proposalId).dump().find("gefälscht"),
            std::string::npos);

  // 7. Anna reads Bernd's one answer; neither his answer in her name nor his own publication counts.
  ASSERT_NO_FATAL_FAILURE(signInInstead("anna-gemeinde"));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return graph->roomStateAccess()
                   .readStatesWithSender(open, plugins::calendar::kCommunityEventType)
                   .contains(cs("bernd-direkt")) &&
               graph->roomStateAccess()
                   .readStatesWithSender(space, plugins::calendar::kCommunityRsvpType)
                   .contains(summerId + cs("|") + annaId) &&
               graph->roomStateAccess()
                       .readStatesWithSender(space, plugins::calendar::kCommunityRsvpType)
                       .value(carlaAnswer)
                       .sender == bernd.userId &&
               graph->roomStateAccess()
                       .readStatesWithSender(space, plugins::calendar::kCommunityRequestType)
                       .value(proposalId)
                       .sender == bernd.userId;
      },
      kWait));
  EXPECT_TRUE(plugins::calendar::CommunityEventService::of(*graph).upcomingEvents(open).isEmpty());
  ASSERT_NO_FATAL_FAILURE(openScreen(open, false, events));
  EXPECT_TRUE(visibleTexts("communityEventTitle").isEmpty());
  ASSERT_NO_FATAL_FAILURE(openScreen(space, true, events));
  ASSERT_TRUE(QTest::qWaitFor([&] { return counts(summerId) == cs("1 Zusagen · 0 vielleicht"); }, kWait));
  EXPECT_EQ(rowOf(events->events(), summerId).value(cs("answer")).toString(), QString());
  // His sealed rewrite of "Flohmarkt" shows nowhere: once the room's history answered, Carla's own
  // title stands for approval.
  ASSERT_TRUE(QTest::qWaitFor([&] { return keyOf(events->requests(), cs("Flohmarkt")) == proposalId; }, kWait))
      << requestTitles(events) << " current "
      << graph->roomStateAccess()
             .readStatesWithSender(space, plugins::calendar::kCommunityRequestType)
             .value(proposalId)
             .content.dump();
  EXPECT_TRUE(keyOf(events->requests(), cs("Flohmarkt gefälscht")).isEmpty());

  // Bernd, as a hostile client would, rewrites Carla's proposal in her name and then clears it:
  // Anna's screen keeps Carla's own version.
  Json forged = Json::parse(
      graph->roomStateAccess().readState(space, plugins::calendar::kCommunityRequestType, proposalId)->dump());
  ASSERT_EQ(forged.value("title", std::string()), "Flohmarkt gefälscht") << "his sealed rewrite is the current version";
  forged["title"] = "Gefälscht";
  const auto senderSeen = [&](const std::string& title) {
    return QTest::qWaitFor(
        [&] {
          const backend::ContentWithSender entry =
              graph->roomStateAccess()
                  .readStatesWithSender(space, plugins::calendar::kCommunityRequestType)
                  .value(proposalId);
          return entry.sender == bernd.userId && entry.content.is_object() &&
                 entry.content.value("title", std::string()) == title;
        },
        kWait);
  };
  ASSERT_TRUE(
      put(bernd, space, plugins::calendar::kCommunityRequestType, proposalId, nlohmann::json::parse(forged.dump())));
  ASSERT_TRUE(senderSeen("Gefälscht"));
  events->rebuild();
  EXPECT_EQ(visibleTexts("communityProposalTitle").contains(cs("Flohmarkt")), true);
  EXPECT_EQ(visibleTexts("communityProposalTitle").contains(cs("Gefälscht")), false);
  ASSERT_TRUE(put(bernd, space, plugins::calendar::kCommunityRequestType, proposalId, nlohmann::json::object()));
  ASSERT_TRUE(senderSeen(std::string()));
  events->rebuild();
  EXPECT_EQ(visibleTexts("communityProposalTitle").contains(cs("Flohmarkt")), true);
  // On a fresh start whose screen reads the room before the ring is handed over, Bernd's clearing
  // hides the proposal while its sealed versions stay closed; once the ring is there, the room's
  // history shows Carla's own version again.
  ASSERT_NO_FATAL_FAILURE(signInInstead("anna-gemeinde"));
  ASSERT_NO_FATAL_FAILURE(openScreen(space, false, events));
  EXPECT_FALSE(visibleTexts("communityProposalTitle").contains(cs("Flohmarkt")));
  ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return visibleTexts("communityProposalTitle").contains(cs("Flohmarkt")) &&
               textNamed(cs("communityProposer_") + proposalId) == cs("Eingetragen von carla-gemeinde");
      },
      kWait))
      << visibleTexts("communityProposalTitle").join(u'|').toStdString();
  EXPECT_FALSE(visibleTexts("communityProposalTitle").contains(cs("Gefälscht")));
  EXPECT_FALSE(visibleTexts("communityProposalTitle").contains(cs("Flohmarkt gefälscht")));
  // Anna's approval publishes Carla's own version, in her name.
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityApprove_") + proposalId));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return keyOf(events->events(), cs("Flohmarkt")) == proposalId && events->requests()->rowCountValue() == 1 &&
               events->inFlight() == 0;
      },
      kWait))
      << [&] {
           QStringList shownTitles;
           for (const QVariantMap& row : events->requests()->rows()) shownTitles << row.value(cs("title")).toString();
           shownTitles << cs("/");
           for (const QVariantMap& row : events->events()->rows()) shownTitles << row.value(cs("title")).toString();
           const backend::ContentWithSender entry =
               graph->roomStateAccess()
                   .readStatesWithSender(space, plugins::calendar::kCommunityRequestType)
                   .value(proposalId);
           return shownTitles.join(u'|').toStdString() + " in flight " + std::to_string(events->inFlight()) +
                  " request " + entry.content.dump() + " from " + entry.sender.toStdString() + " snacks " +
                  snacksSince().join(u'|').toStdString() + " refused " + m_refusals.join(u'|').toStdString();
         }();
  EXPECT_EQ(rowOf(events->events(), proposalId).value(cs("proposer")).toString(), cs("carla-gemeinde"));
  EXPECT_EQ(rowOf(events->events(), proposalId).value(cs("location")).toString(), cs("Hof"));
  nlohmann::json held;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        held = stateOf(space, "com.diz.community_event", annaToken(), proposalId);
        return !held.is_null();
      },
      kWait));
  // The server holds the published event only sealed.
  EXPECT_TRUE(held.contains("ct")) << held.dump();
  EXPECT_EQ(held.dump().find("Flohmarkt"), std::string::npos);

  // Anna's "Zusagen" fills the button; tapped again it takes the answer back.
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityAnswer_yes_") + summerId));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return counts(summerId) == cs("2 Zusagen · 0 vielleicht") && events->inFlight() == 0; }, kWait));
  EXPECT_EQ(rowOf(events->events(), summerId).value(cs("answer")).toString(), cs("yes"));
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityAnswer_yes_") + summerId));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return counts(summerId) == cs("1 Zusagen · 0 vielleicht") && events->inFlight() == 0; }, kWait));
  EXPECT_EQ(rowOf(events->events(), summerId).value(cs("answer")).toString(), QString());

  // 8. Her own proposal through the form is published at once; the form saved as a picture.
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityPropose")));
  ASSERT_TRUE(popupShown("communityEventForm", true));
  EXPECT_EQ(textOf(shown("communityFormSubmit")), cs("Veröffentlichen"));
  ASSERT_NO_FATAL_FAILURE(type(shown("communityFormTitle"), cs("Laternenumzug")));
  saveShot(m_window, cs("community-events-form-app"));
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityFormSubmit")));
  ASSERT_TRUE(popupShown("communityEventForm", false));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("communityEventTitle").contains(cs("Laternenumzug")) && events->inFlight() == 0; },
      kWait));
  EXPECT_EQ(events->requests()->rowCountValue(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup("communityEventForm")->property("visible").toBool(); }, kWait));
  saveShot(m_window, cs("community-events-screen-app"));

  // 9. "Sommerfest" removed through the question; the answers stay in the state.
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityEventDelete_") + summerId));
  ASSERT_TRUE(popupShown("communityRemoveDialog", true));
  EXPECT_EQ(textOf(shown("communityRemoveText")), cs("„Sommerfest“ wird für alle entfernt."));
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityRemoveConfirm")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !visibleTexts("communityEventTitle").contains(cs("Sommerfest")) && events->inFlight() == 0; },
      kWait));
  EXPECT_FALSE(visibleTexts("communityEventTitle").contains(cs("Sommerfest")));
  EXPECT_TRUE(visibleTexts("communityEventTitle").contains(cs("Laternenumzug")));
  EXPECT_FALSE(
      graph->roomStateAccess().readStates(space, plugins::calendar::kCommunityRsvpType).value(berndAnswer).empty());
  // The server holds the removal before Anna signs out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));

  // The member signed in on the device, the ring handed over, the space's screen opened.
  const auto signInOnScreen = [&](const std::string& localpart) {
    ASSERT_NO_FATAL_FAILURE(signInInstead(localpart));
    ASSERT_NO_FATAL_FAILURE(holdRing(space, *ring));
    ASSERT_NO_FATAL_FAILURE(openScreen(space, true, events));
  };
  // Bernd's answer on his screen, held by the server before he signs out.
  const auto answerAndSend = [&](const QString& eventId, const QString& counted) {
    ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityAnswer_yes_") + eventId));
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts(eventId) == counted && events->inFlight() == 0; }, kWait))
        << counts(eventId).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));
  };

  // On Bernd's device "Sommerfest" is gone as well, "Laternenumzug" stands. His "Zusagen" there
  // Anna reads as one; taken back on his screen, she reads none.
  ASSERT_NO_FATAL_FAILURE(signInOnScreen("bernd-gemeinde"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("communityEventTitle").contains(cs("Laternenumzug")) && events->inFlight() == 0; },
      kWait))
      << visibleTexts("communityEventTitle").join(u'|').toStdString();
  EXPECT_FALSE(visibleTexts("communityEventTitle").contains(cs("Sommerfest")));
  EXPECT_TRUE(keyOf(events->events(), cs("Sommerfest")).isEmpty());
  const QString lanternId = keyOf(events->events(), cs("Laternenumzug"));
  ASSERT_FALSE(lanternId.isEmpty());
  ASSERT_NO_FATAL_FAILURE(answerAndSend(lanternId, cs("1 Zusagen · 0 vielleicht")));
  ASSERT_NO_FATAL_FAILURE(signInOnScreen("anna-gemeinde"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return counts(lanternId) == cs("1 Zusagen · 0 vielleicht"); }, kWait))
      << counts(lanternId).toStdString();
  ASSERT_NO_FATAL_FAILURE(signInOnScreen("bernd-gemeinde"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return counts(lanternId) == cs("1 Zusagen · 0 vielleicht"); }, kWait))
      << counts(lanternId).toStdString();
  ASSERT_NO_FATAL_FAILURE(answerAndSend(lanternId, cs("0 Zusagen · 0 vielleicht")));
  ASSERT_NO_FATAL_FAILURE(signInOnScreen("anna-gemeinde"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return counts(lanternId) == cs("0 Zusagen · 0 vielleicht"); }, kWait))
      << counts(lanternId).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return keyOf(events->requests(), cs("Basar")) == bazaarId; }, kWait))
      << requestTitles(events);
  // The server holds Carla's proposal only sealed. Bernd, as a hostile client would write through
  // the server, clears it in her name: Anna's screen keeps Carla's version.
  const nlohmann::json bazaarRequest = stateOf(space, "com.diz.community_event.request", annaToken(), bazaarId);
  EXPECT_TRUE(bazaarRequest.contains("ct")) << bazaarRequest.dump();
  EXPECT_EQ(bazaarRequest.dump().find("Basar"), std::string::npos);
  ASSERT_TRUE(put(bernd, space, plugins::calendar::kCommunityRequestType, bazaarId, nlohmann::json::object()));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const backend::ContentWithSender entry =
            graph->roomStateAccess()
                .readStatesWithSender(space, plugins::calendar::kCommunityRequestType)
                .value(bazaarId);
        return entry.sender == bernd.userId && entry.content.is_object() && entry.content.empty();
      },
      kWait));
  events->rebuild();
  ASSERT_EQ(keyOf(events->requests(), cs("Basar")), bazaarId) << requestTitles(events);

  // 10. With Anna's level below the proposals' one, her approval of Carla's "Basar" publishes it,
  // the server refuses clearing the proposal: the snack bar says so and Carla's proposal stays for
  // approval, although the state holds Bernd's forged clearing again.
  nlohmann::json lowered = stateOf(space, "m.room.power_levels", annaToken());
  ASSERT_FALSE(lowered.is_null());
  lowered["users"][annaId.toStdString()] = 60;
  lowered["events"]["com.diz.community_event.request"] = 70;
  ASSERT_FALSE(
      call("PUT", "/_matrix/client/v3/rooms/" + escaped(space) + "/state/m.room.power_levels/", annaToken(), lowered)
          .is_null());
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().ownPowerLevel(space) == 60; }, kWait));
  events->rebuild();
  EXPECT_TRUE(events->moderator());
  ASSERT_EQ(keyOf(events->requests(), cs("Basar")), bazaarId) << requestTitles(events);
  snacksSince();
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityApprove_") + bazaarId));
  ASSERT_TRUE(snackShown(plugins::refusedWriteText())) << snacksSince().join(cs(" / ")).toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return keyOf(events->events(), cs("Basar")) == bazaarId && keyOf(events->requests(), cs("Basar")) == bazaarId &&
               events->inFlight() == 0;
      },
      kWait))
      << visibleTexts("communityEventTitle").join(cs(",")).toStdString() << " requests "
      << events->requests()->rowCountValue() << " refused " << m_refusals.join(cs(" / ")).toStdString();
  EXPECT_EQ(visibleTexts("communityProposalTitle"), QStringList{cs("Basar")});
  EXPECT_TRUE(visibleTexts("communityEventTitle").contains(cs("Basar")));
  EXPECT_EQ(rowOf(events->events(), bazaarId).value(cs("proposer")).toString(), cs("carla-gemeinde"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !stateOf(space, "com.diz.community_event", annaToken(), bazaarId).is_null(); }, kWait));
  // The server kept Bernd's clearing; the published event it holds only sealed.
  const nlohmann::json request = stateOf(space, "com.diz.community_event.request", annaToken(), bazaarId);
  EXPECT_TRUE(request.is_object() && request.empty()) << request.dump();
  const nlohmann::json bazaarPublished = stateOf(space, "com.diz.community_event", annaToken(), bazaarId);
  EXPECT_TRUE(bazaarPublished.contains("ct")) << bazaarPublished.dump();
  EXPECT_EQ(bazaarPublished.dump().find("Basar"), std::string::npos);

  // 11. A published event counts by its sender's level as the room's levels hold it now, on every
  // client alike: below level 50 Anna's publications count no more.
  lowered = stateOf(space, "m.room.power_levels", annaToken());
  lowered["users"][annaId.toStdString()] = 0;
  ASSERT_FALSE(
      call("PUT", "/_matrix/client/v3/rooms/" + escaped(space) + "/state/m.room.power_levels/", annaToken(), lowered)
          .is_null());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !graph->roomsFacade().isAdmin(space); }, kWait));
  events->rebuild();
  EXPECT_FALSE(events->moderator());
  EXPECT_TRUE(visibleTexts("communityEventTitle").isEmpty());
}

}  // namespace
}  // namespace diz::app::community_events_app_flow
