// One open chat on the real native core: Bert sends 120 messages, Anna opens the room through
// her chat provider, pages back to the first message, receives a new one while the chat is open,
// and her read marker reaches Bert as a receipt.

#include "account_rooms.h"
#include "fake_homeserver.h"
#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include "backend/base/diz_message.h"
#include "backend/services/room_key_service.h"
#include "backend/services/room_sending.h"
#include "backend/timeline/room_timeline.h"
#include "bridge/operations.h"
#include "chat/chat_provider.h"
#include "chat/undecryptable_retry.h"

#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

// Nothing in this room is encrypted: no key is ever asked for.
class NoRoomKeys : public backend::RoomKeyService {
 public:
  QCoro::Task<backend::MissingKeysResult> requestMissingKeys(QString) override {
    co_return backend::MissingKeysResult{};
  }
  QCoro::Task<void> describeUndecryptable(QString) override { co_return; }
  QCoro::Task<void> prepareRoom(QString) override { co_return; }
};

// An account's rooms with their sending part, which opens the timelines.
class ChatAccount : public AccountRooms {
 public:
  explicit ChatAccount(NativeAccount& account)
      : AccountRooms(account),
        sending(backend::RoomSending::Parts{[&account] { return std::optional<bridge::DizSpiegel>(account.mirror()); },
                                            [](std::chrono::milliseconds) -> QCoro::Task<bool> { co_return true; },
                                            mirror}) {
    facade.attachSending(sending);
  }

  backend::RoomSending sending;
};

QString numberedMessage(int i) { return QStringLiteral("Nachricht %1").arg(i); }

TEST(ChatProviderOnNativeCore, AnOpenChatPagesBackFollowsNewMessagesAndItsMarkerReachesTheSender) {
  constexpr int kMessages = 120;
  RoomPair pair = RoomPair::make("Stammtisch");
  for (int i = 1; i < kMessages; ++i) {
    const Json content = {{"msgtype", "m.text"}, {"body", s(numberedMessage(i))}};
    runTask(bridge::nativeSendEvent(pair.b.mirror(), pair.roomId, QStringLiteral("m.room.message"), q(content.dump())));
  }
  const QString lastBefore = RoomPair::sendConfirmed(pair.b, pair.roomId, numberedMessage(kMessages));

  ChatAccount anna(pair.a);
  anna.syncUntil("bert's messages", [&] {
    const std::optional<backend::DizRoom> room = anna.facade.room(pair.roomId);
    return room && room->latestEventId == lastBefore;
  });
  NoRoomKeys keys;
  chat::UndecryptableRetry retry(keys);
  chat::ChatProvider::Parts parts{anna.facade, retry};
  parts.ownUserId = [&anna] { return std::optional<QString>(anna.userId()); };
  chat::ChatProvider chat(pair.roomId, parts);
  runTask(chat.open());
  ASSERT_FALSE(chat.loadError()) << chat.loadError()->toStdString();
  const std::shared_ptr<backend::RoomTimeline> timeline = chat.timeline();
  ASSERT_TRUE(timeline);
  ASSERT_FALSE(timeline->messageSnapshot().isEmpty());
  EXPECT_EQ(timeline->messageSnapshot().first().body, numberedMessage(kMessages)) << "newest first";

  // Paging back reaches the room's start: every message once, the first at the end.
  for (int page = 0; timeline->hasMore() && page < 20; ++page) runTask(timeline->loadOlder());
  EXPECT_FALSE(timeline->hasMore());
  QSet<QString> seen;
  QList<QString> texts;
  for (const backend::DizMessage& message : timeline->messageSnapshot()) {
    if (message.eventType != QStringLiteral("m.room.message")) continue;
    texts.append(message.body);
    seen.insert(message.body);
  }
  EXPECT_EQ(texts.size(), kMessages);
  EXPECT_EQ(seen.size(), kMessages);
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(texts.last(), numberedMessage(1));

  // A new message while the chat is open comes through the timeline's own wait and is marked.
  const QString fresh = RoomPair::sendConfirmed(pair.b, pair.roomId, QStringLiteral("Noch da?"));
  anna.syncUntil("the new message in the open chat", [&] {
    const std::optional<backend::DizMessage> latest = chat.latestSentMessage();
    return latest && latest->eventId == fresh;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return anna.facade.ownReadMarker(pair.roomId) == fresh; }, 30000));
  EXPECT_EQ(chat.lastMarkedEventId(), fresh);

  // Bert reads Anna's receipt on it.
  ChatAccount bert(pair.b);
  bert.syncUntil("anna's receipt", [&] {
    bert.facade.readReceipts(pair.roomId);
    return bert.facade.readReceipts(pair.roomId).value(anna.userId()).eventId == fresh;
  });
  chat.dispose();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !timeline->isOpen(); }, 10000));
}

// The messages of the window with that body.
QList<backend::DizMessage> withBody(const chat::ChatProvider& chat, const QString& body) {
  QList<backend::DizMessage> found;
  if (!chat.timeline()) return found;
  for (const backend::DizMessage& message : chat.timeline()->messageSnapshot()) {
    if (message.body == body) found.append(message);
  }
  return found;
}

// An open chat of an encrypted room on the device that holds the keys from their senders, and
// on a new device whose keys came only from the key backup: there the same messages read as not
// vouched for.
TEST(ChatProviderOnNativeCore, MessagesReadWithKeysFromTheBackupAreMarkedUnverified) {
  RoomPair pair = RoomPair::make("Sicherungsraum", true);
  const QString own = QStringLiteral("Kassenbericht liegt im Schrank");
  const QString other = QStringLiteral("Danke, hole ihn morgen");
  const bridge::BackupSetupResult setup = runTask(bridge::nativeSetUpKeyBackup(pair.a.mirror(), std::nullopt), 60000);
  RoomPair::sendConfirmed(pair.a, pair.roomId, own);
  const QString otherId = RoomPair::sendConfirmed(pair.b, pair.roomId, other);
  pair.a.syncUntil("every room key in the backup", [&](const bridge::SyncResult&) {
    const bridge::TimelinePage page = RoomPair::window(pair.a, pair.roomId);
    const bool read = std::any_of(page.events.begin(), page.events.end(), [&](const bridge::EventRecord& e) {
      return e.eventId == otherId && !e.undecryptable;
    });
    return read && runTask(bridge::nativeBackupState(pair.a.mirror())) == bridge::DizSicherungsStand::eingerichtet;
  });
  NativeAccount second = pair.a.signInAgain();
  second.openMirror();
  second.sync();
  (void)runTask(bridge::nativeRestoreKeyBackup(second.mirror(), setup.recoveryKey), 60000);

  struct Case {
    const char* name;
    NativeAccount& device;
    bool unverified;
  } cases[] = {{"the device that got the keys from their senders", pair.a, false},
               {"the device that got them from the backup", second, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatAccount account(c.device);
    // The rooms this device's store holds, as the app's mirror starts from them.
    QList<backend::DizRoom> rooms;
    for (const bridge::RoomSummary& summary : runTask(bridge::nativeRoomList(c.device.mirror()))) {
      rooms.append(backend::DizRoom::fromSummary(summary));
    }
    account.mirror.replaceRooms(rooms);
    ASSERT_TRUE(account.facade.room(pair.roomId).has_value());
    NoRoomKeys keys;
    chat::UndecryptableRetry retry(keys);
    chat::ChatProvider::Parts parts{account.facade, retry};
    parts.ownUserId = [&account] { return std::optional<QString>(account.userId()); };
    chat::ChatProvider chat(pair.roomId, parts);
    runTask(chat.open());
    ASSERT_FALSE(chat.loadError()) << chat.loadError()->toStdString();
    account.syncUntil("both messages decrypted", [&] {
      const QList<backend::DizMessage> mine = withBody(chat, own);
      const QList<backend::DizMessage> theirs = withBody(chat, other);
      return mine.size() == 1 && theirs.size() == 1 && !mine[0].isUndecryptable && !theirs[0].isUndecryptable;
    });
    EXPECT_EQ(withBody(chat, own).constFirst().isUnverified, c.unverified);
    EXPECT_EQ(withBody(chat, other).constFirst().isUnverified, c.unverified);
    chat.dispose();
  }
}

// Whether the room lets members of power 0 send messages, set by its creator as any client would.
void letMembersWrite(const RoomPair& pair, bool allowed) {
  const MatrixHttp http(TestHomeserver::instance());
  const std::string path =
      "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(pair.roomId)) + "/state/m.room.power_levels/";
  Json levels = http.callOk("GET", path, nullptr, pair.a.token());
  levels["events"]["m.room.message"] = allowed ? 0 : 50;
  http.callOk("PUT", path, levels, pair.a.token());
}

TEST(ChatProviderOnNativeCore, AnOwnTextShowsAsEchoARefusedOneFailsRetryConfirmsItOnceAndCancelRemovesIt) {
  RoomPair pair = RoomPair::make("Ausgang");
  // Bert's next cycles name the room once something happens in it.
  RoomPair::sendConfirmed(pair.a, pair.roomId, QStringLiteral("Willkommen"));
  ChatAccount bert(pair.b);
  bert.syncUntil("the room", [&] { return bert.facade.room(pair.roomId).has_value(); });
  NoRoomKeys keys;
  chat::UndecryptableRetry retry(keys);
  chat::ChatProvider::Parts parts{bert.facade, retry};
  parts.ownUserId = [&bert] { return std::optional<QString>(bert.userId()); };
  chat::ChatProvider chat(pair.roomId, parts);
  runTask(chat.open());
  ASSERT_FALSE(chat.loadError());
  using State = backend::DizSendState;
  const auto stateOf = [&chat](const QString& body) {
    const QList<backend::DizMessage> found = withBody(chat, body);
    return found.size() == 1 ? std::optional<State>(found.first().sendState) : std::nullopt;
  };

  // A text shows at once as sending, while a busy server holds it, and turns synced.
  TestHomeserver& server = TestHomeserver::instance();
  const std::string sendPath = "/_matrix/client/v3/rooms/" + s(pair.roomId) + "/send/";
  if (server.isFake()) server.fake()->stallNext(sendPath, std::chrono::seconds(5));
  StartedTask<void> first(chat.sendText(QStringLiteral("Hallo zusammen")));
  if (server.isFake()) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return stateOf(QStringLiteral("Hallo zusammen")) == State::sending; }, 5000));
  }
  ASSERT_TRUE(first.finish(30000));
  EXPECT_FALSE(first.error());
  ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(QStringLiteral("Hallo zusammen")) == State::synced; }, 30000));

  // The server refuses a member's message: the echo stays as failed.
  letMembersWrite(pair, false);
  bool refused = false;
  try {
    runTask(chat.sendText(QStringLiteral("Abgelehnt")));
  } catch (const std::exception&) {
    refused = true;
  }
  EXPECT_TRUE(refused);
  ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(QStringLiteral("Abgelehnt")) == State::error; }, 30000));
  const QString failedId = withBody(chat, QStringLiteral("Abgelehnt")).first().eventId;

  // Sent again once the room allows it: confirmed, shown once, and the server holds one copy.
  letMembersWrite(pair, true);
  runTask(chat.retrySend(failedId));
  bert.syncUntil("the retried message confirmed", [&] {
    return stateOf(QStringLiteral("Abgelehnt")) == State::synced &&
           withBody(chat, QStringLiteral("Abgelehnt")).size() == 1;
  });
  const bridge::TimelinePage seen =
      RoomPair::windowUntil(pair.a, pair.roomId, "bert's retried message", [](const bridge::TimelinePage& page) {
        return std::any_of(page.events.begin(), page.events.end(),
                           [](const bridge::EventRecord& e) { return e.body == QStringLiteral("Abgelehnt"); });
      });
  EXPECT_EQ(std::count_if(seen.events.begin(), seen.events.end(),
                          [](const bridge::EventRecord& e) { return e.body == QStringLiteral("Abgelehnt"); }),
            1);

  // A failed echo that is cancelled goes from the list.
  letMembersWrite(pair, false);
  EXPECT_ANY_THROW(runTask(chat.sendText(QStringLiteral("Weg damit"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return stateOf(QStringLiteral("Weg damit")) == State::error; }, 30000));
  EXPECT_TRUE(runTask(chat.cancelSend(withBody(chat, QStringLiteral("Weg damit")).first().eventId)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return withBody(chat, QStringLiteral("Weg damit")).isEmpty(); }, 30000));
  chat.dispose();
}

}  // namespace
}  // namespace diz::testing
