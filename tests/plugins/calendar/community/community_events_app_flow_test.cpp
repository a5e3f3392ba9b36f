// The community events in the app as its start composes it, with the real native library against
// the local servers: Anna (level 100) switches the module on in her space (vault on) and opens it
// from the space's module page, which brings the space's levels for the three types; Carla, an
// account driven through the client API as a second client would write, proposes "Flohmarkt",
// which Anna sees under "Zur Freigabe (1)" with its proposer; Bernd, another such account,
// rewrites it in Carla's name and clears it, and Anna still publishes Carla's version, which the
// server holds sealed; Bernd's answer counts, his answer written under Anna's key does not, nor
// does an event he publishes himself in a room that lets him; Anna's own answer
// button fills and empties; her proposal through the form, from 18:00 to 17:00, is published at
// once and ends the next day; she removes it through the question; below level 50 her proposal
// waits for approval until she withdraws it. Pictures of the screen and
// the form are saved.

#include "plugin_flow_fixture.h"
#include "plugins/calendar/community/community_event_records.h"
#include "plugins/calendar/community/community_event_screens.h"
#include "plugins/calendar/community/community_event_service.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/snack_bar.h"

#include <QQuickItem>
#include <QTest>

namespace diz::app::community_events_app_flow {
namespace {

using diz::testing::runTask;

QString cs(const char* text) { return QString::fromUtf8(text); }

class CommunityEventsAppFlow : public PluginScreensFlow {
 protected:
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
  nlohmann::json stateOf(const QString& room, const std::string& type, const std::string& token,
                         const QString& key = QString()) {
    httplib::Client client("127.0.0.1", servers.homeserver().port());
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    const httplib::Result answer =
        client.Get("/_matrix/client/v3/rooms/" + escaped(room) + "/state/" + type + "/" + escaped(key), headers);
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body);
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
};

TEST_F(CommunityEventsAppFlow, TheModulePageOpensTheScreenWhereProposalsAnswersAndTheFormRunOnTheRealCore) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-gemeinde", "bernd-gemeinde", bernd));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(cs("Nachbarschaft"), std::nullopt), kWait);
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, cs("community_events")), kWait);

  // A room the mirror does not hold: "Chat nicht gefunden".
  Router::instance().go(cs("/space/!unbekannt:fake.test/apps/community_events"));
  EXPECT_EQ(textOf(shown("communityEventsNoRoom")), cs("Chat nicht gefunden"));
  EXPECT_EQ(find("communityPropose")->isVisible(), false);

  // 1. The space's module opens the screen, which gives the space the levels of the three types.
  Router::instance().go(cs("/space/") + space + cs("/apps"));
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("spaceModule_community_events")));
  QQuickItem* screen = shown("communityEventsScreen");
  ASSERT_NE(screen, nullptr);
  auto* events = screen->property("controller").value<plugins::calendar::CommunityEventsController*>();
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->roomId(), space);
  EXPECT_TRUE(events->roomFound());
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

  // 2. Bernd and Carla join; Carla proposes "Flohmarkt"; Anna's screen lists it for approval with
  // her name.
  const nlohmann::json carlaAccount = registered("carla-gemeinde");
  const Member carla{carlaAccount["access_token"], cs(carlaAccount["user_id"].get<std::string>().c_str())};
  for (const Member* member : {static_cast<const Member*>(&bernd), &carla}) {
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/invite", annaToken(),
                      {{"user_id", member->userId.toStdString()}})
                     .is_null());
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", member->token).is_null());
  }
  const QDateTime start(QDate::currentDate().addDays(2), QTime(18, 0));
  const QString proposalId = cs("6f1c2d3e-4b5a-4c6d-8e7f-901a2b3c4d5e");
  const Json proposal = plugins::calendar::proposalContent(cs("Flohmarkt"), start, start.addSecs(7200), cs("Hof"),
                                                           QString(), carla.userId, start.toMSecsSinceEpoch() * 1000);
  ASSERT_TRUE(
      put(carla, space, plugins::calendar::kCommunityRequestType, proposalId, nlohmann::json::parse(proposal.dump())));
  ASSERT_TRUE(QTest::qWaitFor([&] { return events->requests()->rowCountValue() == 1; }, kWait));
  EXPECT_EQ(textOf(shown("communityRequestsHeaderText")), cs("Zur Freigabe"));
  EXPECT_EQ(textOf(shown("countBadgeText")), cs("1"));
  EXPECT_EQ(textOf(shown((cs("communityProposer_") + proposalId).toUtf8().constData())),
            cs("Eingetragen von carla-gemeinde"));
  EXPECT_EQ(visibleTexts("communityProposalTitle"), QStringList{cs("Flohmarkt")});
  saveShot(m_window, cs("community-events-proposal-app"));

  // Bernd, as a hostile client would, rewrites Carla's proposal in her name and then clears it:
  // Anna's screen keeps Carla's own version.
  Json forged = proposal;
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
  EXPECT_EQ(visibleTexts("communityProposalTitle"), QStringList{cs("Flohmarkt")});
  ASSERT_TRUE(put(bernd, space, plugins::calendar::kCommunityRequestType, proposalId, nlohmann::json::object()));
  ASSERT_TRUE(senderSeen(std::string()));
  events->rebuild();
  EXPECT_EQ(visibleTexts("communityProposalTitle"), QStringList{cs("Flohmarkt")});

  // 3. Anna publishes it.
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityApprove_") + proposalId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return events->inFlight() == 0; }, kWait));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), QString());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("communityEventTitle") == QStringList{cs("Flohmarkt")} && events->inFlight() == 0; },
      kWait))
      << events->events()->rowCountValue() << " " << visibleTexts("communityEventTitle").join(cs(",")).toStdString()
      << " "
      << graph->roomStateAccess().readStates(space, plugins::calendar::kCommunityEventType).value(proposalId).dump()
      << " up=" << plugins::calendar::CommunityEventService::of(*graph).upcomingEvents(space).size() << " sender="
      << graph->roomStateAccess()
             .readStatesWithSender(space, plugins::calendar::kCommunityEventType)
             .value(proposalId)
             .sender.toStdString()
      << " own=" << graph->roomsFacade().ownPowerLevel(space) << " pl="
      << graph->roomStateAccess().readState(space, cs("m.room.power_levels"), QString()).value_or(Json()).dump();
  EXPECT_EQ(events->requests()->rowCountValue(), 0);
  EXPECT_EQ(counts(proposalId), cs("0 Zusagen · 0 vielleicht"));
  // Carla's own version went out.
  EXPECT_EQ(events->events()->rowAt(0).value(cs("proposer")).toString(), cs("carla-gemeinde"));
  nlohmann::json held;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        held = stateOf(space, "com.diz.community_event", annaToken(), proposalId);
        return !held.is_null();
      },
      kWait));
  // The server holds the published event only sealed.
  EXPECT_TRUE(held.contains("ct")) << held.dump();
  EXPECT_FALSE(held.contains("title"));

  // 4. Bernd's answer counts; his answer under Anna's key does not.
  const plugins::calendar::CommunityEventsController* shownEvents = events;
  ASSERT_TRUE(put(bernd, space, plugins::calendar::kCommunityRsvpType, proposalId + cs("|") + bernd.userId,
                  {{"status", "yes"}}));
  ASSERT_TRUE(put(bernd, space, plugins::calendar::kCommunityRsvpType,
                  proposalId + cs("|") + graph->mirrorService().userId().value_or(QString()), {{"status", "maybe"}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return counts(proposalId) == cs("1 Zusagen · 0 vielleicht"); }, kWait));
  // In a second room whose levels let members write published events, Bernd publishes one
  // himself: it is no moderator's, so Anna's list there stays empty.
  const nlohmann::json second =
      call("POST", "/_matrix/client/v3/createRoom", annaToken(),
           {{"name", "Offen"},
            {"preset", "private_chat"},
            {"invite", {bernd.userId.toStdString()}},
            {"power_level_content_override", {{"events", {{"com.diz.community_event", 0}}}}}});
  ASSERT_FALSE(second.is_null());
  const QString open = cs(second["room_id"].get<std::string>().c_str());
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(open) + "/join", bernd.token).is_null());
  ASSERT_TRUE(put(bernd, open, plugins::calendar::kCommunityEventType, cs("bernd-direkt"),
                  nlohmann::json::parse(proposal.dump())));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return graph->roomStateAccess()
            .readStatesWithSender(open, plugins::calendar::kCommunityEventType)
            .contains(cs("bernd-direkt"));
      },
      kWait));
  EXPECT_TRUE(plugins::calendar::CommunityEventService::of(*graph).upcomingEvents(open).isEmpty());
  EXPECT_EQ(visibleTexts("communityEventTitle"), QStringList{cs("Flohmarkt")});
  EXPECT_EQ(counts(proposalId), cs("1 Zusagen · 0 vielleicht"));
  EXPECT_NE(shownEvents, nullptr);

  // 5. Anna's "Zusagen" fills the button; tapped again it takes the answer back.
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityAnswer_yes_") + proposalId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return counts(proposalId) == cs("2 Zusagen · 0 vielleicht"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return events->inFlight() == 0; }, kWait));
  EXPECT_EQ(events->events()->rowAt(0).value(cs("answer")).toString(), cs("yes"));
  saveShot(m_window, cs("community-events-answered-app"));
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityAnswer_yes_") + proposalId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return counts(proposalId) == cs("1 Zusagen · 0 vielleicht"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return events->inFlight() == 0; }, kWait));
  EXPECT_EQ(events->events()->rowAt(0).value(cs("answer")).toString(), QString());

  // 6. The form: "Sommerfest" from 18:00 to 17:00 ends the next day, published at once.
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityPropose")));
  ASSERT_TRUE(popupShown("communityEventForm", true));
  QQuickItem* titleField = shown("communityFormTitle");
  ASSERT_NE(titleField, nullptr);
  EXPECT_TRUE(titleField->hasActiveFocus());
  EXPECT_EQ(textOf(shown("communityFormSubmit")), cs("Veröffentlichen"));
  EXPECT_EQ(textOf(shown("communityFormStart")), cs("Beginn: 18:00"));
  auto* form =
      popup("communityEventForm")->property("controller").value<plugins::calendar::CommunityEventFormController*>();
  ASSERT_NE(form, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(titleField, cs("Sommerfest")));
  form->setEndTime(17, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("communityFormEnd")) == cs("Ende: 17:00"); }, kWait));
  saveShot(m_window, cs("community-events-form-app"));
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityFormSubmit")));
  ASSERT_TRUE(popupShown("communityEventForm", false));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("communityEventTitle").contains(cs("Sommerfest")) && events->inFlight() == 0; },
      kWait));
  EXPECT_EQ(events->requests()->rowCountValue(), 0);
  QString summerId;
  QString summerTime;
  for (const QVariantMap& row : events->events()->rows()) {
    if (row.value(cs("title")).toString() == cs("Sommerfest")) {
      summerId = row.value(cs("key")).toString();
      summerTime = row.value(cs("time")).toString();
    }
  }
  ASSERT_FALSE(summerId.isEmpty());
  const QDateTime summerStart(QDate::currentDate().addDays(1), QTime(18, 0));
  EXPECT_EQ(summerTime, plugins::calendar::formatEventTimeRange(
                            summerStart, QDateTime(QDate::currentDate().addDays(2), QTime(17, 0)), cs("de")));
  EXPECT_TRUE(summerTime.contains(cs(" – ")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup("communityEventForm")->property("visible").toBool(); }, kWait));
  saveShot(m_window, cs("community-events-screen-app"));

  // 7. Removed through the question; the answers stay in the state.
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityEventDelete_") + summerId));
  ASSERT_TRUE(popupShown("communityRemoveDialog", true));
  EXPECT_EQ(textOf(shown("communityRemoveText")), cs("„Sommerfest“ wird für alle entfernt."));
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityRemoveConfirm")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !visibleTexts("communityEventTitle").contains(cs("Sommerfest")) && events->inFlight() == 0; },
      kWait));
  EXPECT_EQ(visibleTexts("communityEventTitle"), QStringList{cs("Flohmarkt")});
  EXPECT_FALSE(graph->roomStateAccess()
                   .readStates(space, plugins::calendar::kCommunityRsvpType)
                   .value(proposalId + cs("|") + bernd.userId)
                   .empty());

  // 8. Below level 50 Anna is a member: her proposal through the form waits under "Deine
  // Vorschläge" with "Wartet auf Freigabe", without the moderator's buttons, until she withdraws it.
  nlohmann::json lowered = stateOf(space, "m.room.power_levels", annaToken());
  ASSERT_FALSE(lowered.is_null());
  lowered["users"][graph->mirrorService().userId().value_or(QString()).toStdString()] = 0;
  ASSERT_FALSE(
      call("PUT", "/_matrix/client/v3/rooms/" + escaped(space) + "/state/m.room.power_levels/", annaToken(), lowered)
          .is_null());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !graph->roomsFacade().isAdmin(space); }, kWait));
  events->rebuild();
  EXPECT_FALSE(events->moderator());
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityPropose")));
  ASSERT_TRUE(popupShown("communityEventForm", true));
  EXPECT_EQ(textOf(shown("communityFormSubmit")), cs("Zur Freigabe einreichen"));
  ASSERT_NO_FATAL_FAILURE(type(shown("communityFormTitle"), cs("Grillen")));
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityFormSubmit")));
  ASSERT_TRUE(popupShown("communityEventForm", false));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return events->requests()->rowCountValue() == 1 && events->inFlight() == 0; }, kWait));
  const QString grillId = events->requests()->rowAt(0).value(cs("key")).toString();
  EXPECT_EQ(textOf(shown("communityRequestsHeaderText")), cs("Deine Vorschläge"));
  EXPECT_EQ(textOf(shown((cs("communityAwaiting_") + grillId).toUtf8().constData())), cs("Wartet auf Freigabe"));
  EXPECT_FALSE(find((cs("communityApprove_") + grillId).toUtf8().constData())->isVisible());
  EXPECT_FALSE(find((cs("communityProposer_") + grillId).toUtf8().constData())->isVisible());
  // A published event counts by its sender's level as the room's levels hold it now, on every
  // client alike: Anna's publication went with her level.
  EXPECT_TRUE(visibleTexts("communityEventTitle").isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !popup("communityEventForm")->property("visible").toBool(); }, kWait));
  saveShot(m_window, cs("community-events-member-app"));
  ASSERT_NO_FATAL_FAILURE(tapShown(cs("communityWithdraw_") + grillId));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return events->requests()->rowCountValue() == 0 && events->inFlight() == 0; }, kWait));
  EXPECT_FALSE(find("communityRequestsHeader")->isVisible());
  EXPECT_EQ(graph->roomStateAccess().readState(space, plugins::calendar::kCommunityRequestType, grillId),
            std::optional<Json>(Json::object()));
}

}  // namespace
}  // namespace diz::app::community_events_app_flow
