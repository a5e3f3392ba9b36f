// A row whose last message is still encrypted asks once for it decrypted, one room at a time,
// and shows the answer while it replaces the room's current last event; a newer last event
// shows as it is again.

#include "chatlist_fixture.h"
#include "chats/chat_list_model.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <utility>

using namespace diz::chatlist;
using namespace diz::chatlist::testing;
using diz::backend::DizMessage;

namespace {

// Checks how a row's preview moves from an undecryptable last message to its decrypted form. The
// fixture puts one direct room with such a message into the mirror and gives the model a
// decryptedPreview callback that records the room id in asked and returns answer. Tests set
// answer, replace the room's last event and wait on the event loop, because the answer reaches the
// row later than the first read.
DizMessage messageOf(const char* eventId, const char* body, bool undecryptable) {
  DizMessage message;
  message.eventId = s(eventId);
  message.eventType = s("m.room.message");
  message.kind = diz::backend::DizMessageKind::text;
  message.senderId = s("@bert:example.org");
  message.body = s(body);
  message.isUndecryptable = undecryptable;
  message.time = QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC);
  return message;
}

class ChatListPreviewTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    DizRoom room = roomOf(kRoom, 5000);
    // With the room direct, the previews expected below are the bare message body, without a
    // sender name in front.
    room.isDirect = true;
    room.lastMessage = messageOf("$verschluesselt", "** Nicht entschlüsselbar **", true);
    graph->roomMirror().replaceRooms({room});
    ChatListModel::Options options;
    options.clock = clock.asClock();
    // The body has no co_await, so the room is recorded and the answer taken during the call
    // itself. Returning through a const reference copies answer and leaves it in place for further
    // calls.
    options.decryptedPreview = [this](QString roomId) -> QCoro::Task<std::optional<DizMessage>> {
      asked << roomId;
      co_return std::as_const(answer);
    };
    model = std::make_unique<ChatListModel>(graph->roomMirror(), graph->roomStateAccess(), options);
  }
  // The model was built over the graph's mirror and state, so it goes before the base fixture is
  // torn down.
  void TearDown() override {
    model.reset();
    ChatListAccountTest::TearDown();
  }
  QString preview() const { return model->data(model->index(0), ChatListModel::PreviewRole).toString(); }

  const QString kRoom = s("!geheim:example.org");
  std::optional<DizMessage> answer = messageOf("$verschluesselt", "Bis morgen", false);
  QStringList asked;
  std::unique_ptr<ChatListModel> model;
};

TEST_F(ChatListPreviewTest, TheDecryptedMessageReplacesTheEncryptedOneOnce) {
  ASSERT_EQ(model->rowCount(), 1);
  // The spy is attached before the first read, so a dataChanged that follows this read cannot be
  // missed.
  QSignalSpy changed(model.get(), &ChatListModel::dataChanged);
  EXPECT_EQ(preview(), s("** Nicht entschlüsselbar **"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 5000));
  EXPECT_EQ(preview(), s("Bis morgen"));
  EXPECT_EQ(asked, QStringList{kRoom});

  // A newer last event shows as it is; the old one is not asked again.
  DizRoom room = *graph->roomMirror().room(kRoom);
  // The new id "$neu" makes this a different last event. It is readable, so the earlier decrypted
  // text must give way and asked stays at one entry.
  room.lastMessage = messageOf("$neu", "Neue Nachricht", false);
  graph->roomMirror().replaceRooms({room});
  EXPECT_EQ(preview(), s("Neue Nachricht"));
  EXPECT_EQ(asked.size(), 1);
}

TEST_F(ChatListPreviewTest, AnAnswerStillEncryptedOrNoneKeepsTheRowAsItIs) {
  // Two failing answers: none at all, and a message that is itself still undecryptable. Both must
  // leave the placeholder text in the row.
  const std::optional<DizMessage> answers[] = {std::nullopt,
                                               messageOf("$verschluesselt", "** Nicht entschlüsselbar **", true)};
  for (const std::optional<DizMessage>& a : answers) {
    answer = a;
    asked.clear();
    DizRoom room = *graph->roomMirror().room(kRoom);
    // Each round uses an event id not seen before, "$eins" and then "$zwei". With a repeated id
    // the second round could not expect a new request, since a request is made once per event.
    room.lastMessage = messageOf(a ? "$zwei" : "$eins", "** Nicht entschlüsselbar **", true);
    graph->roomMirror().replaceRooms({room});
    EXPECT_EQ(preview(), s("** Nicht entschlüsselbar **"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000));
    // Gives a delivered answer the chance to reach the model before the preview is read a second
    // time; without it the check could pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(preview(), s("** Nicht entschlüsselbar **"));
    // Asked once per event.
    EXPECT_EQ(asked.size(), 1);
  }
}

}  // namespace
