// One open chat on the real native core: Bert sends 120 messages, Anna opens the room through
// her chat provider, pages back to the first message, receives a new one while the chat is open,
// and her read marker reaches Bert as a receipt.

#include "account_rooms.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include "backend/base/diz_message.h"
#include "backend/services/room_key_service.h"
#include "backend/services/room_sending.h"
#include "backend/timeline/room_timeline.h"
#include "chat/chat_provider.h"
#include "chat/undecryptable_retry.h"
#include "operations.h"

#include <QTest>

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

QString numbered(int i) { return QStringLiteral("Nachricht %1").arg(i); }

TEST(ChatProviderOnNativeCore, AnOpenChatPagesBackFollowsNewMessagesAndItsMarkerReachesTheSender) {
  constexpr int kMessages = 120;
  RoomPair pair = RoomPair::make("Stammtisch");
  for (int i = 1; i < kMessages; ++i) {
    const Json content = {{"msgtype", "m.text"}, {"body", s(numbered(i))}};
    runTask(bridge::nativeSendEvent(pair.b.mirror(), pair.roomId, QStringLiteral("m.room.message"), q(content.dump())));
  }
  const QString lastBefore = RoomPair::sendConfirmed(pair.b, pair.roomId, numbered(kMessages));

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
  EXPECT_EQ(timeline->messageSnapshot().first().body, numbered(kMessages)) << "newest first";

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
  EXPECT_EQ(texts.last(), numbered(1));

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

}  // namespace
}  // namespace diz::testing
