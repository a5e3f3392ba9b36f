// The row actions of the chats tab: what the mute sheet offers for a muted or unmuted room and
// space, the mute run over a space and its channels (stopped by the first failure), the unmute
// run (a space's failing channels skipped), and leaving (a space forgotten too).

#include "chats/home/chat_row_actions.h"
#include "base/diz_error.h"
#include "home_account.h"

#include "backend/base/one_shot.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::home;
using namespace diz::home::testing;
using std::chrono::hours;
using std::chrono::seconds;

namespace {

// The expected call strings further down spell these ids out as literals, so a changed id has to
// be changed there too.
const QString kSpace = QStringLiteral("!space:example.org");
const QString kChat = QStringLiteral("!chat:example.org");
// The order matters. The mute and unmute tests compare the recorded calls in exactly this order,
// and the failure tests pick a channel by position: 0 in the mute run, 1 in the unmute run.
const QStringList kChannels{QStringLiteral("!k1:example.org"), QStringLiteral("!k2:example.org"),
                            QStringLiteral("!k3:example.org")};

// roomAt supplies a joined room with a last message; only the two fields the mute sheet is tested
// on are set on top of it.
DizRoom roomWith(const QString& id, bool space, DizNotifyState notify) {
  DizRoom room = roomAt(id, 1);
  room.isSpace = space;
  room.notifyState = notify;
  return room;
}

// Keeps the order of the entries, so comparing the result also checks that "Abbrechen" comes last.
QStringList labelsOf(const MuteSheet& sheet) {
  QStringList labels;
  for (const MuteEntry& entry : sheet.entries) labels << entry.label;
  return labels;
}

// Compares the whole sheet for each kind of room. Both mentionsOnly and none count as muted, so
// both offer lifting the mute instead of a list of lengths.
TEST(MuteSheetEntries, MutedAndUnmutedRoomsAndSpaces) {
  const QStringList lengths{QStringLiteral("1 Stunde"), QStringLiteral("8 Stunden"), QStringLiteral("24 Stunden"),
                            QStringLiteral("7 Tage"),   QStringLiteral("Dauerhaft"), QStringLiteral("Abbrechen")};
  const struct {
    bool space;
    DizNotifyState notify;
    const char* heading;
    QStringList labels;
    // The rooms a choice acts on. For a space these are the space itself and then its channels,
    // four ids in all.
    QStringList rooms;
  } cases[] = {
      {false, DizNotifyState::all, "Chat stumm schalten für:", lengths, {kChat}},
      {true, DizNotifyState::all, "Space stumm schalten für:", lengths, QStringList{kSpace} + kChannels},
      {false,
       DizNotifyState::mentionsOnly,
       "",
       {QStringLiteral("Stummschaltung aufheben"), QStringLiteral("Abbrechen")},
       {kChat}},
      {false,
       DizNotifyState::none,
       "",
       {QStringLiteral("Stummschaltung aufheben"), QStringLiteral("Abbrechen")},
       {kChat}},
      {true,
       DizNotifyState::mentionsOnly,
       "",
       {QStringLiteral("Space-Stummschaltung aufheben"), QStringLiteral("Abbrechen")},
       QStringList{kSpace} + kChannels},
  };
  for (const auto& c : cases) {
    // The channels are passed for a plain chat as well. Its expected rooms are still just the
    // chat, so only a space may take them over.
    const MuteSheet sheet = muteSheetFor(roomWith(c.space ? kSpace : kChat, c.space, c.notify), kChannels);
    EXPECT_EQ(sheet.heading, QString::fromUtf8(c.heading));
    EXPECT_EQ(labelsOf(sheet), c.labels);
    EXPECT_EQ(sheet.roomIds, c.rooms);
    EXPECT_EQ(sheet.muted, c.notify != DizNotifyState::all);
  }
  const MuteSheet unmuted = muteSheetFor(roomWith(kChat, false, DizNotifyState::all), {});
  // Lines up by index with the first five labels above: "7 Tage" is 168 hours, and "Dauerhaft" has
  // no duration at all. The sixth entry is the cancel entry, which is why it is checked separately
  // after the loop.
  const std::vector<std::optional<seconds>> durations{hours(1), hours(8), hours(24), hours(168), std::nullopt};
  for (std::size_t i = 0; i < durations.size(); ++i) {
    EXPECT_EQ(unmuted.entries.at(qsizetype(i)).kind, MuteEntry::Kind::Mute);
    EXPECT_EQ(unmuted.entries.at(qsizetype(i)).duration, durations[i]) << i;
  }
  EXPECT_EQ(unmuted.entries.last().kind, MuteEntry::Kind::Cancel);
}

// Stands in for the account behind ChatRowActions. The stubs write each request into calls and
// refuse the ids in failing, while the error texts arrive in the snacks of HomeAccount.
class ChatRowActionsTest : public HomeAccountTest {
 protected:
  ChatRowActions::Parts parts() {
    ChatRowActions::Parts p;
    // Builds the room anew on each call, so a test can change spaceNotify or chatNotify between
    // two sheets. An id other than the space and the chat gives nullopt, as for a room the account
    // does not know.
    p.room = [this](const QString& id) -> std::optional<DizRoom> {
      if (id == kSpace) return roomWith(kSpace, true, spaceNotify);
      if (id == kChat) return roomWith(kChat, false, chatNotify);
      return std::nullopt;
    };
    p.visibleChannels = [](const QString&) { return kChannels; };
    p.mute = [this](QString id, std::optional<seconds> duration) -> QCoro::Task<void> {
      // Recorded before the check for failure, so a refused room still appears in calls. The
      // duration is written in seconds: 8 hours become "mute !chat:example.org 28800", and a
      // lasting mute ends after the id.
      calls << QStringLiteral("mute ") + id +
                   (duration ? QStringLiteral(" ") + QString::number(duration->count()) : QString());
      // The text carries the id so that a test can tell which room's failure reached the snack
      // bar.
      if (failing.contains(id)) throw diz::DizError(QStringLiteral("abgelehnt ") + id);
      co_return;
    };
    p.unmute = [this](QString id) -> QCoro::Task<void> {
      calls << QStringLiteral("unmute ") + id;
      if (failing.contains(id)) throw diz::DizError(QStringLiteral("abgelehnt ") + id);
      co_return;
    };
    p.leave = [this](QString id) -> QCoro::Task<void> {
      calls << QStringLiteral("leave ") + id;
      // No id here: a failed leave is expected to show a fixed sentence, not the text of this
      // error.
      if (failing.contains(id)) throw diz::DizError(QStringLiteral("abgelehnt"));
      co_return;
    };
    // Does not look at failing, so forgetting succeeds in each test that uses this stub.
    p.forget = [this](QString id) -> QCoro::Task<void> {
      calls << QStringLiteral("forget ") + id;
      co_return;
    };
    return p;
  }
  // Opens the room's sheet and chooses the entry with this label; waits until the run ended.
  void chooseIn(ChatRowActions& actions, const QString& roomId, const QString& label) {
    actions.openMuteSheet(roomId);
    ASSERT_TRUE(actions.sheetOpen());
    // A copy, because choosing closes the sheet and the entries are read once more afterwards.
    const QList<MuteEntry> entries = actions.sheet()->entries;
    // Stays -1 if no entry has the label; the assertion below then leaves the helper before choose
    // gets an invalid index. It ends only the helper, not the calling test.
    int index = -1;
    for (int i = 0; i < entries.size(); ++i) {
      if (entries.at(i).label == label) index = i;
    }
    ASSERT_GE(index, 0) << label.toStdString();
    // Has to exist before choose, since the stubs do not suspend and the run may end within that
    // call.
    QSignalSpy finished(&actions, &ChatRowActions::actionFinished);
    actions.choose(index);
    EXPECT_FALSE(actions.sheetOpen());
    // Cancel starts no run, so there is no end to wait for.
    if (entries.at(index).kind != MuteEntry::Kind::Cancel) {
      // The count is looked at first because wait only notices a signal sent after it began; a run
      // that had already ended would otherwise cost the full 5 s and fail.
      EXPECT_TRUE(finished.count() > 0 || finished.wait(5000));
    }
  }

  DizNotifyState spaceNotify = DizNotifyState::all;
  DizNotifyState chatNotify = DizNotifyState::all;
  QSet<QString> failing;
  QStringList calls;
};

TEST_F(ChatRowActionsTest, MutingASpaceMutesItThenItsChannelsInOrder) {
  ChatRowActions actions(parts());
  chooseIn(actions, kSpace, QStringLiteral("8 Stunden"));
  EXPECT_EQ(calls,
            (QStringList{QStringLiteral("mute !space:example.org 28800"), QStringLiteral("mute !k1:example.org 28800"),
                         QStringLiteral("mute !k2:example.org 28800"), QStringLiteral("mute !k3:example.org 28800")}));
  EXPECT_TRUE(snacks.isEmpty());
}

TEST_F(ChatRowActionsTest, TheSpaceMuteStopsAtTheFirstFailureAndShowsIt) {
  failing << kChannels.at(0);
  ChatRowActions actions(parts());
  chooseIn(actions, kSpace, QStringLiteral("Dauerhaft"));
  // The second of the four rooms fails: the third and fourth stay as they were.
  EXPECT_EQ(calls, (QStringList{QStringLiteral("mute !space:example.org"), QStringLiteral("mute !k1:example.org")}));
  EXPECT_EQ(snacks, QStringList{QStringLiteral("abgelehnt !k1:example.org")});
}

TEST_F(ChatRowActionsTest, UnmutingASpaceSkipsFailingChannelsQuietly) {
  // Makes the space count as muted; otherwise its sheet would lack the entry chosen below.
  spaceNotify = DizNotifyState::mentionsOnly;
  failing << kChannels.at(1);
  ChatRowActions actions(parts());
  chooseIn(actions, kSpace, QStringLiteral("Space-Stummschaltung aufheben"));
  // The refused second channel is recorded and the third still follows, unlike in the mute run,
  // which breaks off.
  EXPECT_EQ(calls, (QStringList{QStringLiteral("unmute !space:example.org"), QStringLiteral("unmute !k1:example.org"),
                                QStringLiteral("unmute !k2:example.org"), QStringLiteral("unmute !k3:example.org")}));
  EXPECT_TRUE(snacks.isEmpty());
}

TEST_F(ChatRowActionsTest, AChatsFailuresShowTheirText) {
  chatNotify = DizNotifyState::mentionsOnly;
  failing << kChat;
  ChatRowActions actions(parts());
  chooseIn(actions, kChat, QStringLiteral("Stummschaltung aufheben"));
  EXPECT_EQ(calls, QStringList{QStringLiteral("unmute !chat:example.org")});
  EXPECT_EQ(snacks, QStringList{QStringLiteral("abgelehnt !chat:example.org")});
  // The next sheet reads this new state through the room stub and offers lengths again. The chat
  // is still in failing, so the mute fails too and adds the second snack.
  chatNotify = DizNotifyState::all;
  chooseIn(actions, kChat, QStringLiteral("1 Stunde"));
  EXPECT_EQ(calls.last(), QStringLiteral("mute !chat:example.org 3600"));
  EXPECT_EQ(snacks.size(), 2);
}

TEST_F(ChatRowActionsTest, CancelOnlyClosesTheSheet) {
  ChatRowActions actions(parts());
  chooseIn(actions, kChat, QStringLiteral("Abbrechen"));
  // The room stub answers nullopt for this id, so no sheet may open.
  actions.openMuteSheet(QStringLiteral("!unbekannt:example.org"));
  EXPECT_FALSE(actions.sheetOpen());
  EXPECT_TRUE(calls.isEmpty());
}

// Declining asks nothing of the account, a chat is only left, and a space is left first and
// forgotten after that.
TEST_F(ChatRowActionsTest, LeavingAskedThenDoneOrKept) {
  const struct {
    QString room;
    bool yes;
    QStringList calls;
  } cases[] = {
      {kChat, false, {}},
      {kChat, true, {QStringLiteral("leave !chat:example.org")}},
      {kSpace, true, {QStringLiteral("leave !space:example.org"), QStringLiteral("forget !space:example.org")}},
  };
  for (const auto& c : cases) {
    calls.clear();
    ChatRowActions actions(parts());
    QSignalSpy answered(&actions, &ChatRowActions::leaveAnswered);
    QSignalSpy finished(&actions, &ChatRowActions::actionFinished);
    actions.askLeave(c.room);
    EXPECT_TRUE(actions.leaveAsked());
    actions.answerLeave(c.yes);
    EXPECT_FALSE(actions.leaveAsked());
    // Checked without waiting: the answer must be signalled within answerLeave, whatever becomes
    // of the leave itself. Its second argument is the user's answer.
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(answered.at(0).at(1).toBool(), c.yes);
    if (c.yes) {
      EXPECT_TRUE(finished.count() > 0 || finished.wait(5000));
    }
    EXPECT_EQ(calls, c.calls);
  }
  // The snacks are not cleared between the cases, so this one check covers all three.
  EXPECT_TRUE(snacks.isEmpty());
}

TEST_F(ChatRowActionsTest, AFailedLeaveShowsItsText) {
  failing << kChat;
  ChatRowActions actions(parts());
  QSignalSpy finished(&actions, &ChatRowActions::actionFinished);
  actions.askLeave(kChat);
  actions.answerLeave(true);
  EXPECT_TRUE(finished.count() > 0 || finished.wait(5000));
  EXPECT_EQ(snacks, QStringList{QStringLiteral("Verlassen fehlgeschlagen — bitte erneut versuchen.")});
}

TEST_F(ChatRowActionsTest, NothingIsShownOnceThePageIsGone) {
  ChatRowActions::Parts p = parts();
  std::shared_ptr<diz::backend::OneShot> gate = std::make_shared<diz::backend::OneShot>();
  auto failedLate = std::make_shared<bool>(false);
  // Replaces the stub with one that stays suspended until the gate opens, so that the page can be
  // destroyed while the leave is under way.
  p.leave = [gate, failedLate](QString) -> QCoro::Task<void> {
    co_await diz::backend::OneShot::wait(gate, {}, std::chrono::hours(1));
    *failedLate = true;
    throw diz::DizError(QStringLiteral("abgelehnt"));
  };
  auto actions = std::make_unique<ChatRowActions>(p);
  actions->askLeave(kChat);
  actions->answerLeave(true);
  // Must come before the gate opens; the other way round, the failure could reach a page that
  // still exists.
  actions.reset();
  gate->complete();
  // Waits until the leave has come to its failure. Without this the check for no snacks would pass
  // simply because nothing had happened yet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return *failedLate; }, 5000));
  EXPECT_TRUE(snacks.isEmpty());
}

}  // namespace
