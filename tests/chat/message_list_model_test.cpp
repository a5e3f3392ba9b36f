// The message list's model: a new window changes only the rows that changed, an older page is
// appended below the shown rows (the top of the list on screen), never a reset.

#include "chat_messages.h"

#include "chat/message_list_model.h"
#include "model_signals.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>

#include <gtest/gtest.h>

using namespace diz::chat;
using namespace diz::chat::testing;
using diz::backend::DizMessage;
using diz::backend::DizSendState;

namespace {

using diz::testing::ModelSignals;

// `count` text messages of alternating senders, newest first, `firstNumber` the newest, one a
// minute on the given day.
QList<DizMessage> messages(int firstNumber, int count, int dayOffset = 0) {
  QList<DizMessage> out;
  for (int i = 0; i < count; ++i) {
    const int n = firstNumber - i;
    const QByteArray id = "$" + QByteArray::number(n);
    out.append(message(id.constData(), n % 2 ? "@anna:hs" : "@ben:hs", at(n, dayOffset)));
  }
  return out;
}

QString eventIdAt(const MessageListModel& model, int row) {
  return model.data(model.index(row), MessageListModel::EventIdRole).toString();
}

class MessageListModelTest : public ::testing::Test {
 protected:
  MessageListModel model;
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
  ModelSignals seen{model};
};

TEST_F(MessageListModelTest, OlderPagesAreAppendedAndNewMessagesInsertedAtTheTopWithoutAReset) {
  const QList<DizMessage> first = messages(100, 30);
  model.show(first);
  EXPECT_EQ(seen.take(), QStringList{s("insert 0-30")}) << "30 messages and their day's divider";
  const QPersistentModelIndex shown = model.index(5);
  ASSERT_EQ(eventIdAt(model, 5), s("$95"));

  // An older page of the day before: the rows shown stay where they are.
  const QList<DizMessage> withOlder = first + messages(60, 30, -1);
  model.show(withOlder);
  EXPECT_EQ(seen.take(), QStringList{s("insert 31-61")});
  EXPECT_EQ(model.rowCount(), 62);
  EXPECT_EQ(shown.row(), 5);

  // An older page of the same day: its rows go above the day's divider.
  const QList<DizMessage> sameDay = withOlder + messages(30, 30, -1);
  model.show(sameDay);
  EXPECT_EQ(seen.take(), QStringList{s("insert 61-90")});
  EXPECT_EQ(model.data(model.index(91), MessageListModel::ItemKindRole).toString(), s("dayDivider"));

  // A new message of another sender arrives at the top.
  model.show(messages(102, 1) + sameDay);
  EXPECT_EQ(seen.take(), QStringList{s("insert 0-0")});
  EXPECT_EQ(shown.row(), 6);
  EXPECT_EQ(eventIdAt(model, 0), s("$102"));
}

TEST_F(MessageListModelTest, AChangedMessageChangesItsRowInPlace) {
  QList<DizMessage> window = messages(10, 10);
  window[0].sendState = DizSendState::sending;
  model.show(window);
  seen.take();
  EXPECT_EQ(model.data(model.index(0), MessageListModel::SendStateRole).toString(), s("sending"));

  window[0].sendState = DizSendState::synced;
  window[4].reactions[s("👍")].append({s("@ben:hs"), s("$r")});
  model.show(window);
  EXPECT_EQ(seen.take(), (QStringList{s("change 0-0"), s("change 4-4")}));
  EXPECT_EQ(model.data(model.index(0), MessageListModel::SendStateRole).toString(), s("synced"));

  model.show(window);
  EXPECT_TRUE(seen.take().isEmpty()) << "the same window changes nothing";
}

TEST_F(MessageListModelTest, TheOldestRowsDroppingOutAreRemovedWhileANewOneArrives) {
  model.show(messages(50, 20));
  seen.take();
  // The window keeps its size: one new message, the oldest one gone.
  model.show(messages(51, 20));
  EXPECT_EQ(seen.take(), (QStringList{s("remove 19-19"), s("insert 0-0")}));
}

TEST_F(MessageListModelTest, ARunThatBecomesAGroupReplacesItsRows) {
  const QList<DizMessage> two = {image("$p2", "@anna:hs", at(1)), image("$p1", "@anna:hs", at(0))};
  model.show(two);
  seen.take();
  model.show(QList<DizMessage>{image("$p3", "@anna:hs", at(2))} + two);
  EXPECT_EQ(seen.take(), (QStringList{s("remove 0-1"), s("insert 0-0")}));
  EXPECT_EQ(model.data(model.index(0), MessageListModel::GroupSizeRole).toInt(), 3);
  EXPECT_EQ(model.data(model.index(0), MessageListModel::GroupEventIdsRole).toStringList(),
            (QStringList{s("$p3"), s("$p2"), s("$p1")}));
}

TEST_F(MessageListModelTest, RolesReadTheRowsMessage) {
  model.setOwnUserId(s("@anna:hs"));
  DizMessage tool = typed(message("$t", "@ben:hs", at(3)), "com.diz.poll.vote");
  DizMessage own = message("$o", "@anna:hs", at(2));
  own.replyToEventId = s("$t");
  own.isEdit = true;
  model.show({own, tool});
  ASSERT_EQ(model.rowCount(), 3);
  const auto role = [&](int row, int r) { return model.data(model.index(row), r); };
  EXPECT_TRUE(role(0, MessageListModel::OwnRole).toBool());
  EXPECT_FALSE(role(1, MessageListModel::OwnRole).toBool());
  EXPECT_EQ(role(0, MessageListModel::ReplyToRole).toString(), s("$t"));
  EXPECT_TRUE(role(0, MessageListModel::EditedRole).toBool());
  EXPECT_EQ(role(0, MessageListModel::BodyRole).toString(), s("$o"));
  EXPECT_EQ(role(0, MessageListModel::MessageKindRole).toString(), s("text"));
  EXPECT_EQ(role(1, MessageListModel::ToolKeyRole).toString(), s("poll"));
  EXPECT_EQ(role(0, MessageListModel::ToolKeyRole).toString(), QString());
  EXPECT_EQ(role(2, MessageListModel::ItemKindRole).toString(), s("dayDivider"));
  EXPECT_EQ(role(2, MessageListModel::DayRole).toDate(), QDate(2026, 3, 10));
  EXPECT_FALSE(role(2, MessageListModel::EventIdRole).isValid());
  EXPECT_TRUE(model.roleNames().value(MessageListModel::FirstOfRunRole) == "firstOfRun");
}

}  // namespace
