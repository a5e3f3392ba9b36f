// "/support" end to end on the real native core and the test home server (the fake or a real
// one): a space with its "anfragen" channel, the support bot as a second client that answers the
// request by making the ticket room and inviting the member, a room another member planted with
// the same request id (ignored), the per-member limit and the bot that does not answer.

#include "bridge/operations.h"
#include "installed_account.h"
#include "manual_time.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_homeserver.h"

#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "chat/support/support_service.h"
#include "chat/view/composer/support_command.h"
#include "people/rooms/bot_accounts.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include "test_text.h"

namespace diz::testing {
namespace {

// The member in a space of the bot's with its requests channel, the member's account installed
// as the app's backend.
class SupportCommand : public ::testing::Test {
 protected:
  // The order matters: the bot creates both rooms and invites, then the members join, then the bot
  // opens the channel's timeline that awaitRequest() reads. The member's backend is installed
  // last, and the first syncs bring the joined channel into its mirror before a test starts.
  void SetUp() override {
    bot.openMirror();
    member.openMirror();
    member.takeOverSession();
    planter.openMirror();
    NewRoom space;
    space.name = ::s("Firma");
    space.isSpace = true;
    space.invitees = {member.userId(), planter.userId()};
    spaceId = bot.createRoom(space);
    NewRoom channel;
    channel.name = ::s("anfragen");
    channel.invitees = {member.userId(), planter.userId()};
    // The parent event, keyed by the space's id, ties the channel to its space; together with the
    // name "anfragen" it makes this the channel that requestsChannelOf() finds.
    channel.initialState = Json::array(
        {Json{{"type", "m.space.parent"}, {"state_key", s(spaceId)}, {"content", {{"via", Json::array({"hs"})}}}}});
    channelId = bot.createRoom(channel);
    for (NativeAccount* joining : {&member, &planter}) {
      runTask(bridge::nativeJoinRoom(joining->mirror(), spaceId));
      runTask(bridge::nativeJoinRoom(joining->mirror(), channelId));
    }
    bot.openTimeline(channelId);
    rooms::BotAccounts::configure({bot.userId()});
    graph = &installFor(member);
    syncUntilMirrorHas(channelId, backend::DizMembership::join);
  }
  // The list of bots and the installed backend both belong to the process, so they are reset for
  // the next test. `graph` points into that backend and must not be used afterwards.
  void TearDown() override {
    rooms::BotAccounts::configure({});
    backend::DizBackend::uninstall();
  }

  // Syncs once per poll until the mirror shows the room with this membership, for at most 60
  // seconds. Waiting for the membership and not just the room matters, since a room can appear as
  // an invite first and as joined later. A failed assertion in here returns only from this helper,
  // so the calling test goes on.
  void syncUntilMirrorHas(const QString& roomId, backend::DizMembership membership) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          syncInto(member, graph->roomMirror());
          const std::optional<backend::DizRoom> room = graph->roomMirror().room(roomId);
          return room && room->membership == membership;
        },
        60000))
        << "the member's mirror shows " << roomId.toStdString();
  }
  // The request id of the newest "com.diz.ticket.request" in the channel, as the bot reads it.
  QString awaitRequest(int seen) {
    QString requestId;
    // The count starts again with each page, because a page is read as a whole every time. With
    // `seen` at 0 the first request is taken; with 1 the first is skipped and the wait lasts until
    // a second arrives. The id of the last request on the page is the one returned.
    RoomPair::windowUntil(bot, channelId, "the ticket request in the channel", [&](const bridge::TimelinePage& page) {
      int requests = 0;
      for (const bridge::EventRecord& event : page.events) {
        if (event.eventType != QLatin1String("com.diz.ticket.request")) continue;
        if (++requests <= seen) continue;
        const Json content = Json::parse(event.contentJson.toStdString());
        EXPECT_EQ(content.value("requesting_user_id", ""), member.userId().toStdString());
        requestId = QString::fromStdString(content.value("request_id", ""));
      }
      return requests > seen;
    });
    return requestId;
  }
  // Makes a ticket room naming the member, the space and the request. The planted room and the
  // bot's real one are built by this same code, so apart from the number they differ only in who
  // created them, and that is what the service has to tell apart.
  QString ticketRoom(NativeAccount& by, const QString& requestId, const char* name) {
    NewRoom ticket;
    ticket.name = QString::fromLatin1(name);
    ticket.topic = ::s("req:") + requestId;
    ticket.invitees = {member.userId()};
    ticket.initialState = Json::array({Json{{"type", "com.diz.ticket"},
                                            {"state_key", ""},
                                            {"content",
                                             {{"number", name},
                                              {"status", "open"},
                                              {"opened_by", s(member.userId())},
                                              {"opened_at", "2026-12-17T10:00:00.000Z"},
                                              {"parent_space", s(spaceId)},
                                              {"request_id", s(requestId)}}}}});
    return by.createRoom(ticket);
  }

  // The bot's name is fixed, so it is registered once per process and logged in again after. A
  // real server keeps it from an earlier run, and there it is signed in when it already exists.
  static Credentials supportBotSession() {
    static constexpr const char* kBotPassword = "pw-support-bot-1";
    // Kept over the fixtures of one process: the first call registers or finds the account, later
    // ones only log in.
    static std::optional<std::string> registered;
    const MatrixHttp http(TestHomeserver::instance());
    // The fake server starts without the account, so the sign-in is tried on a real one only. An
    // answer other than 200 falls through to the registration below.
    if (!registered && !TestHomeserver::instance().isFake()) {
      const HttpAnswer signIn = http.call("POST", "/_matrix/client/v3/login",
                                          Json{{"type", "m.login.password"},
                                               {"identifier", {{"type", "m.id.user"}, {"user", "support-bot"}}},
                                               {"password", kBotPassword}});
      if (signIn.status == 200) registered = signIn.json().at("user_id").get<std::string>();
    }
    if (registered) return http.login(*registered, kBotPassword);
    Credentials credentials = http.registerAndLogin("support-bot", kBotPassword);
    registered = credentials.userId;
    return credentials;
  }

  // A fixture is built for each test, so every test gets a new member and planter along with new
  // rooms, while the bot's account stays the same. Open tickets of one test do not count in the
  // next.
  NativeAccount bot{supportBotSession()};
  NativeAccount member = NativeAccount::registerNew("mitglied");
  NativeAccount planter = NativeAccount::registerNew("pflanzer");
  QString spaceId;
  QString channelId;
  backend::AccountGraph* graph = nullptr;
};

TEST_F(SupportCommand, TheBotsTicketRoomOpensAndAPlantedOneIsIgnored) {
  chat::SupportService* support = chatview::supportServiceOfAccount();
  ASSERT_NE(support, nullptr);
  EXPECT_EQ(support->requestsChannelOf(spaceId), channelId);
  // Started, not awaited: the command stays open until a ticket room appears, and the test itself
  // plays the bot that makes one.
  StartedTask<chat::SupportOutcome> command(support->runSupportCommand(channelId));
  const QString requestId = awaitRequest(0);
  ASSERT_FALSE(requestId.isEmpty());

  // Another member plants a room that names the request; the member is invited to it.
  // The service scans on every room change; a slot connected after its own sees the change once
  // the service has scanned with the planted room in the mirror.
  const QString planted = ticketRoom(planter, requestId, "Falsch");
  bool scannedWithPlanted = false;
  // The flag keeps its value once set, so a later change cannot undo it. The slot refers to local
  // variables and is therefore disconnected as soon as the wait ends.
  const QMetaObject::Connection watching = QObject::connect(
      &graph->roomsFacade().changes(), &backend::RoomsChanges::changed,
      [&] { scannedWithPlanted = scannedWithPlanted || graph->roomMirror().room(planted).has_value(); });
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(member, graph->roomMirror());
        return scannedWithPlanted;
      },
      60000));
  QObject::disconnect(watching);
  syncUntilMirrorHas(planted, backend::DizMembership::invite);
  // By now the service has scanned with the planted invite in the mirror, so a command still open
  // means the room was passed over and not merely unseen.
  EXPECT_FALSE(command.done()) << "the planted room does not answer the request";

  const QString ticket = ticketRoom(bot, requestId, "T-1");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The syncs keep the service going: the new room reaches the mirror, the change starts a
        // scan, and the scan ends the command.
        syncInto(member, graph->roomMirror());
        return command.done();
      },
      60000));
  ASSERT_FALSE(command.error());
  EXPECT_EQ(command.result()->ticketRoomId, ticket);
  // The test never joins this room for the member; the command accepts the bot's invite itself.
  syncUntilMirrorHas(ticket, backend::DizMembership::join);
  EXPECT_EQ(graph->roomMirror().room(planted)->membership, backend::DizMembership::invite) << "never joined";
}

TEST_F(SupportCommand, RefusalsOutsideTheChannelAndAtTheLimit) {
  chat::SupportService* support = chatview::supportServiceOfAccount();
  ASSERT_NE(support, nullptr);
  // The space is a room the member has joined, yet not a channel within a space, so it gets the
  // first of two refusals.
  EXPECT_EQ(runTask(support->runSupportCommand(spaceId)).message,
            ::s("\"/support\" funktioniert nur im Support-Channel eines Spaces."));
  NewRoom other;
  other.name = ::s("plaudern");
  other.invitees = {member.userId()};
  // This channel has the same parent as the requests channel and differs by name, which leads to
  // the second refusal, the one that points to the right channel.
  other.initialState = Json::array(
      {Json{{"type", "m.space.parent"}, {"state_key", s(spaceId)}, {"content", {{"via", Json::array({"hs"})}}}}});
  const QString otherId = bot.createRoom(other);
  runTask(bridge::nativeJoinRoom(member.mirror(), otherId));
  syncUntilMirrorHas(otherId, backend::DizMembership::join);
  EXPECT_EQ(runTask(support->runSupportCommand(otherId)).message,
            ::s("\"/support\" bitte im Support-Channel verwenden."));

  // Three open tickets of the member: the fourth is refused.
  for (int i = 0; i < 3; ++i) {
    const QString ticket = ticketRoom(bot, ::s("alt-") + QString::number(i), "Alt");
    runTask(bridge::nativeJoinRoom(member.mirror(), ticket));
    syncUntilMirrorHas(ticket, backend::DizMembership::join);
    // Being joined is not yet being counted, so each round waits until the service sees i + 1 open
    // tickets. Without this the command below could run with fewer than three and send a request
    // instead of refusing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          syncInto(member, graph->roomMirror());
          return support->openTicketCount(spaceId) == i + 1;
        },
        60000))
        << "ticket " << i << " counted";
  }
  const chat::SupportOutcome refused = runTask(support->runSupportCommand(channelId));
  EXPECT_FALSE(refused.ticketRoomId);
  // The message keeps its placeholders; the numbers travel beside it in `values`, to be filled in
  // where the text is shown.
  EXPECT_EQ(refused.message, ::s("Du hast bereits {count} offene Tickets ({limit} Maximum). Schließe ein bestehendes "
                                 "Ticket, bevor du ein neues eröffnest."));
  EXPECT_EQ(refused.values.value(::s("count")).toInt(), 3);
  EXPECT_EQ(refused.values.value(::s("limit")).toInt(), 3);
}

TEST_F(SupportCommand, ABotThatDoesNotAnswerEndsTheWaitAfterThirtySeconds) {
  backend::testing::ManualClock clock;
  // A service of its own on a manual clock, over the same account, so that the time-out can be
  // fired by hand and nobody waits 30 seconds.
  chat::SupportService support({graph->roomsFacade(), graph->roomStateAccess(),
                                [this] { return std::optional<QString>(member.userId()); },
                                [this] { return bot.userId(); }, clock.asClock()});
  StartedTask<QString> request(support.requestSupportTicket(spaceId));
  // Shows that the request reached the channel, so the error below comes from the missing answer
  // and not from a failed send.
  ASSERT_FALSE(awaitRequest(0).isEmpty());
  // The request arriving at the bot does not mean that the sender has gone on to set its timer,
  // hence the wait before the delay is read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return clock.pendingCount() == 1; }, 60000)) << "the time-out is set";
  EXPECT_EQ(clock.delayOf(0), std::chrono::milliseconds(30000));
  EXPECT_FALSE(request.done());
  clock.fireAll();
  ASSERT_TRUE(request.finish());
  ASSERT_TRUE(request.error());
  // The task keeps its failure as an exception pointer; throwing it again is the way to read the
  // message. An exception of another type is not caught here and fails the test.
  try {
    std::rethrow_exception(request.error());
  } catch (const DizError& e) {
    EXPECT_EQ(e.message(), ::s("Timeout — Support-Bot hat nicht geantwortet."));
  }
}

TEST(SupportLimit, TheConfiguredLimitCountsOnlyAsAPositiveInteger) {
  const std::pair<const char*, int> cases[] = {
      {R"({"max_open_tickets_per_user":5})", 5},   {R"({"max_open_tickets_per_user":0})", 3},
      {R"({"max_open_tickets_per_user":-1})", 3},  {R"({"max_open_tickets_per_user":"5"})", 3},
      {R"({"max_open_tickets_per_user":2.5})", 3}, {R"({})", 3}};
  // Zero, a negative number, a number in quotes, a fraction and a missing key all fall back to 3,
  // as does having no configuration at all. Only the 5 is taken over.
  for (const auto& [config, limit] : cases) {
    const Json content = Json::parse(config);
    EXPECT_EQ(chat::SupportService::limitOf(content), limit) << config;
  }
  EXPECT_EQ(chat::SupportService::limitOf(std::nullopt), 3);
}

}  // namespace
}  // namespace diz::testing
