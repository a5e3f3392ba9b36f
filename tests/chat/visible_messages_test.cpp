// Which events a chat shows, how edits fold into their targets, photo runs, day dividers and the
// first message of a sender's run.

#include "chat_messages.h"

#include "chat/edit_folding.h"
#include "chat/message_list_items.h"
#include "chat/message_visibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace diz::chat;
using namespace diz::chat::testing;
using diz::Json;
using diz::backend::DizMessage;
using diz::backend::DizMessageKind;
using diz::backend::DizSendState;

namespace {

// The tests compare lists by event id, which shows both the choice and the order. Message lists
// run newest first throughout: index 0 is the latest, an edit stands before its target, and an
// older page is appended at the end. A window passes through the visibility rules, then photo
// grouping, day dividers and the marks for a sender's run, and the tests below follow these
// stages.
QStringList idsOf(const QList<DizMessage>& messages) {
  QStringList ids;
  for (const DizMessage& m : messages) ids.append(m.eventId);
  return ids;
}

// "m:$id", "g:$newest+count", "d:yyyy-MM-dd" for each row; "*" marks a row that starts a run.
QStringList rowsOf(const QList<MessageListItem>& items, bool marks = true) {
  // Pass `marks` as false for rows that come straight from groupImageRuns(), where runs have not
  // been worked out yet. A group goes by its newest photo and its size, so "g:$3+3" is three
  // photos with $3 on top.
  QStringList rows;
  for (const MessageListItem& item : items) {
    switch (item.kind) {
      case MessageListItem::Kind::message:
        rows.append(s("m:") + item.newest().eventId + (marks && item.firstOfRun ? s("*") : QString()));
        break;
      case MessageListItem::Kind::imageGroup:
        rows.append(s("g:") + item.newest().eventId + s("+") + QString::number(item.messages.size()) +
                    (marks && item.firstOfRun ? s("*") : QString()));
        break;
      case MessageListItem::Kind::dayDivider: rows.append(s("d:") + item.day.toString(Qt::ISODate)); break;
    }
  }
  return rows;
}

// The counter is held by pointer and written whenever the context is asked, so it must live as
// long as the context.
VisibilityContext toolsOn(const QSet<QString>& tools, int* asked = nullptr) {
  VisibilityContext context;
  context.enabledTools = [tools, asked] {
    if (asked) ++*asked;
    return tools;
  };
  return context;
}

TEST(MessageVisibility, ShowsMessagesStickersEncryptedEventsAndOnlyEnabledCoreTools) {
  struct Case {
    const char* type;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"m.room.message", true},         {"m.room.encrypted", true},     {"m.sticker", true},
      {"m.room.member", false},         {"m.room.name", false},         {"m.reaction", false},
      {"com.diz.call.started", true},   {"m.call.invite", true},        {"m.call.hangup", false},
      {"m.call.reject", false},         {"com.diz.poll.vote", true},    {"com.diz.todo.item", true},
      {"com.diz.doodle.answer", false}, {"com.diz.kanban.card", false}, {"com.diz.poll", false},
      {"com.diz..vote", false},         {"org.other.poll.vote", false},
  };
  int asked = 0;
  // Kanban is switched on deliberately: its event stays hidden all the same, because being enabled
  // is not enough for a tool outside the core ones. Doodle is the opposite case, hidden because it
  // is not enabled.
  const VisibilityContext context = toolsOn({s("poll"), s("todo"), s("kanban")}, &asked);
  for (const Case& c : cases) {
    // A new object for each case, so that no answer remembered from an earlier one plays a part.
    MessageVisibility visibility(context);
    EXPECT_EQ(visibility.isMessageVisible(typed(message("$e"), c.type)), c.shown) << c.type;
  }
  // Reading the key does not depend on what is enabled: this tool is not in the context above and
  // still gives its key.
  EXPECT_EQ(pluginKeyOfEventType(s("com.diz.gruppenkasse.buchung")), s("gruppenkasse"));
  EXPECT_EQ(pluginKeyOfEventType(s("com.diz.kanban.card")), std::nullopt) << "no core room tool";
  EXPECT_EQ(pluginKeyOfEventType(s("com.diz.travel")), std::nullopt) << "no dot after the key";

  // The enabled tools are asked once per computation, and only when a tool's event needs them.
  asked = 0;
  visibleMessagesOf(
      {message("$1"), typed(message("$2"), "com.diz.poll.vote"), typed(message("$3", "@ben:hs"), "com.diz.todo.item")},
      context);
  EXPECT_EQ(asked, 1);
  visibleMessagesOf({message("$1"), message("$2")}, context);
  EXPECT_EQ(asked, 1);
}

TEST(MessageVisibility, AWindowOfOnlyHiddenThingsShowsNothing) {
  // The two attachments are ordinary messages but for a marker in their content. One marker is an
  // object and the other a plain true, so both forms have to hide the message.
  DizMessage attachment = message("$att");
  attachment.content = Json{{"body", "x"}, {"com.diz.kanban_attachment", Json::object()}};
  DizMessage note = message("$note");
  note.content = Json{{"body", "x"}, {"com.diz.meeting_note_attachment", true}};
  VisibilityContext context;
  context.hiddenEventIds = {s("$hidden")};
  // The edit's target "$gone" is not in the window, so there is nothing to fold it into, and an
  // edit is never a row of its own.
  const QList<DizMessage> window = {edit("$edit", "$gone", "@anna:hs", "neu"), message("$hidden"),
                                    typed(message("$join"), "m.room.member"), attachment, note};
  EXPECT_TRUE(visibleMessagesOf(window, context).isEmpty());

  // With the id no longer hidden, that one message appears and the other four stay away, so each
  // of them is hidden by its own rule.
  context.hiddenEventIds.clear();
  EXPECT_EQ(idsOf(visibleMessagesOf(window, context)), QStringList{s("$hidden")});
}

TEST(MessageVisibility, ARunOfOneMembersToolActivityShowsAsItsNewestEvent) {
  const auto tool = [](const char* id, const char* type, const char* sender = "@anna:hs") {
    return typed(message(id, sender), type);
  };
  struct Case {
    const char* name;
    QList<DizMessage> window;
    QStringList shown;
  };
  // The newest event stands for its run. In the second case $1 disappears behind $2 although their
  // types differ, as the tool counts and not the kind of activity. The last case shows that hidden
  // events are dropped before runs are compared.
  const std::vector<Case> cases = {
      {"three by one member",
       {tool("$3", "com.diz.poll.vote"), tool("$2", "com.diz.poll.vote"), tool("$1", "com.diz.poll.create")},
       {s("$3")}},
      {"a text splits the run",
       {tool("$3", "com.diz.poll.vote"), message("$t"), tool("$2", "com.diz.poll.vote"), tool("$1", "com.diz.poll.x")},
       {s("$3"), s("$t"), s("$2")}},
      {"another member splits the run",
       {tool("$3", "com.diz.poll.vote"), tool("$2", "com.diz.poll.vote", "@ben:hs"), tool("$1", "com.diz.poll.vote")},
       {s("$3"), s("$2"), s("$1")}},
      {"another tool splits the run",
       {tool("$3", "com.diz.poll.vote"), tool("$2", "com.diz.todo.item"), tool("$1", "com.diz.poll.vote")},
       {s("$3"), s("$2"), s("$1")}},
      {"a hidden event between does not split",
       {tool("$3", "com.diz.poll.vote"), typed(message("$m"), "m.room.member"), tool("$1", "com.diz.poll.vote")},
       {s("$3")}},
  };
  const VisibilityContext context = toolsOn({s("poll"), s("todo")});
  for (const Case& c : cases) EXPECT_EQ(idsOf(visibleMessagesOf(c.window, context)), c.shown) << c.name;
}

TEST(EditFolding, OnlyTheTargetsOwnSenderEditsAndTheNewestEditWins) {
  DizMessage target = message("$t", "@anna:hs", at(-30));
  target.replyToEventId = s("$q");
  target.reactions[s("👍")].append({s("@ben:hs"), s("$r")});
  target.sendState = DizSendState::synced;
  // The newest edit comes from someone else and must be passed over, not end the search: the
  // result is $e2, the newest by the target's own sender.
  const QList<DizMessage> window = {edit("$e3", "$t", "@ben:hs", "fremd"), edit("$e2", "$t", "@anna:hs", "neuer"),
                                    edit("$e1", "$t", "@anna:hs", "alt"), target};

  const QList<DizMessage> folded = applyMessageEdits(window);
  // Folding changes the target only. Leaving the edits out of the list is the job of the
  // visibility rules.
  ASSERT_EQ(idsOf(folded), idsOf(window)) << "edits stay in place";
  const DizMessage& shown = folded[3];
  EXPECT_EQ(shown.body, s("neuer"));
  EXPECT_EQ(shown.displayText, s("neuer"));
  // Kind, body and content come from the edit's new content, while id, time, reply and reactions
  // stay those of the target.
  EXPECT_EQ(shown.kind, DizMessageKind::notice);
  EXPECT_EQ(*shown.content, (Json{{"msgtype", "m.notice"}, {"body", "neuer"}}));
  EXPECT_TRUE(shown.isEdit);
  EXPECT_EQ(shown.eventId, s("$t"));
  EXPECT_EQ(shown.time, at(-30));
  EXPECT_EQ(shown.replyToEventId, s("$q"));
  EXPECT_EQ(shown.reactions, target.reactions);
  // The lookup by id folds in the same way as the whole list, so a single message and the list
  // agree on the text.
  EXPECT_EQ(findMessageWithEdits(window, s("$t"))->body, s("neuer"));

  // Only someone else's edit: nothing changes.
  const QList<DizMessage> foreign = applyMessageEdits({edit("$e3", "$t", "@ben:hs", "fremd"), target});
  EXPECT_EQ(foreign[1].body, s("$t"));
  EXPECT_FALSE(foreign[1].isEdit);
  EXPECT_EQ(findMessageWithEdits({edit("$e3", "$t", "@ben:hs", "fremd"), target}, s("$t"))->body, s("$t"));

  // A deleted edit does not count.
  DizMessage deleted = edit("$e4", "$t", "@anna:hs", "weg");
  // The deleted edit still carries its text, so it has to be skipped by its flag.
  deleted.isRedacted = true;
  EXPECT_EQ(applyMessageEdits({deleted, target})[1].body, s("$t"));
  EXPECT_TRUE(groupEditsByTarget({deleted, target}).isEmpty());

  EXPECT_EQ(findMessageWithEdits(window, s("$missing")), std::nullopt);

  // A deleted message whose edit is still in the window stays deleted, without the edited text.
  DizMessage gone = target;
  gone.isRedacted = true;
  // The deletion of the target wins over an edit from its own sender, both in the list and in the
  // lookup by id.
  const QList<DizMessage> afterDeletion = applyMessageEdits({edit("$e2", "$t", "@anna:hs", "neuer"), gone});
  EXPECT_TRUE(afterDeletion[1].isRedacted);
  EXPECT_FALSE(afterDeletion[1].isEdit);
  EXPECT_EQ(afterDeletion[1].body, s("$t"));
  EXPECT_FALSE(findMessageWithEdits({edit("$e2", "$t", "@anna:hs", "neuer"), gone}, s("$t"))->isEdit);
}

TEST(EditFolding, AnEditWithoutNewContentKeepsTheContentButBringsItsBody) {
  const DizMessage target = message("$t");
  // The last argument leaves out the new content. The body then comes from the edit's own text,
  // and the content stays as it was.
  const DizMessage shown = applyEdit(target, edit("$e", "$t", "@anna:hs", "nur Text", false));
  EXPECT_EQ(shown.body, s("nur Text"));
  EXPECT_EQ(*shown.content, *target.content);
  EXPECT_TRUE(shown.isEdit);
  // applyEdit() checks the sender itself, so a caller that passes a stranger's edit gets the
  // target back with its old text.
  EXPECT_EQ(applyEdit(target, edit("$e", "$t", "@ben:hs", "fremd")).body, s("$t"));
}

TEST(ImageRuns, ThreePhotosOfOneSenderWithinFiveMinuteGapsFormAGroup) {
  using std::chrono::milliseconds;
  const auto photo = [](const char* id, int minutes, const char* sender = "@anna:hs",
                        DizSendState state = DizSendState::synced) { return image(id, sender, at(minutes), state); };
  DizMessage redacted = photo("$x", 4);
  redacted.isRedacted = true;
  DizMessage lateByAMillisecond = photo("$late", 0);
  // The photo before it is at minute 5, so the gap is five minutes and one millisecond, just over
  // the limit.
  lateByAMillisecond.time = at(10).addMSecs(1);
  struct Case {
    const char* name;
    QList<DizMessage> visible;
    QStringList rows;
  };
  // Only three or more photos make a group; a shorter run is given back as single rows. The gap is
  // measured between neighbours, so photos at 10, 5 and 0 minutes join although they span ten. A
  // photo that breaks a run can leave too few on either side: with $2 still being sent, $1 and $0
  // are only two and stay single. With $x deleted, the three older ones still form a group.
  const std::vector<Case> cases = {
      {"two photos stay two", {photo("$2", 1), photo("$1", 0)}, {s("m:$2"), s("m:$1")}},
      {"three form a group", {photo("$3", 2), photo("$2", 1), photo("$1", 0)}, {s("g:$3+3")}},
      {"a gap of exactly five minutes joins", {photo("$3", 10), photo("$2", 5), photo("$1", 0)}, {s("g:$3+3")}},
      {"a longer gap ends the run",
       {lateByAMillisecond, photo("$2", 5), photo("$1", 0)},
       {s("m:$late"), s("m:$2"), s("m:$1")}},
      {"a photo still being sent ends the run",
       {photo("$3", 2), photo("$2", 1, "@anna:hs", DizSendState::sending), photo("$1", 0), photo("$0", 0)},
       {s("m:$3"), s("m:$2"), s("m:$1"), s("m:$0")}},
      {"a failed photo joins",
       {photo("$3", 2, "@anna:hs", DizSendState::error), photo("$2", 1), photo("$1", 0)},
       {s("g:$3+3")}},
      {"a deleted photo ends the run",
       {photo("$5", 6), photo("$4", 5), redacted, photo("$2", 3), photo("$1", 2), photo("$0", 1)},
       {s("m:$5"), s("m:$4"), s("m:$x"), s("g:$2+3")}},
      {"another sender ends the run",
       {photo("$3", 2), photo("$2", 1, "@ben:hs"), photo("$1", 0)},
       {s("m:$3"), s("m:$2"), s("m:$1")}},
      {"a text ends the run",
       {photo("$3", 2), message("$t", "@anna:hs", at(1)), photo("$1", 0)},
       {s("m:$3"), s("m:$t"), s("m:$1")}},
      {"a short run gives back its first and goes on with the next",
       {photo("$4", 3), photo("$3", 2, "@ben:hs"), photo("$2", 1, "@ben:hs"), photo("$1", 0, "@ben:hs")},
       {s("m:$4"), s("g:$3+3")}},
      {"seven photos are one group",
       {photo("$7", 6), photo("$6", 5), photo("$5", 4), photo("$4", 3), photo("$3", 2), photo("$2", 1), photo("$1", 0)},
       {s("g:$7+7")}},
  };
  // The marks are left out because grouping alone does not decide where a sender's run begins.
  for (const Case& c : cases) EXPECT_EQ(rowsOf(groupImageRuns(c.visible), false), c.rows) << c.name;
}

TEST(DayDividers, EachDayEndsWithItsDividerAndTheOldestToo) {
  // The second argument of at() moves the day. The divider comes after the oldest row of its day,
  // and the days without messages between the 9th and the 7th get none.
  const QList<MessageListItem> items = withDayDividers(groupImageRuns({
      message("$today2", "@anna:hs", at(5)),
      message("$today1", "@anna:hs", at(0)),
      image("$p3", "@ben:hs", at(2, -1)),
      image("$p2", "@ben:hs", at(1, -1)),
      image("$p1", "@ben:hs", at(0, -1)),
      message("$old", "@anna:hs", at(0, -3)),
  }));
  // Every row has its mark here, even $today2, five minutes after a message of the same sender:
  // runs are only worked out later, in buildListItems().
  EXPECT_EQ(rowsOf(items), (QStringList{s("m:$today2*"), s("m:$today1*"), s("d:2026-03-10"), s("g:$p3+3*"),
                                        s("d:2026-03-09"), s("m:$old*"), s("d:2026-03-07")}));
  EXPECT_TRUE(withDayDividers({}).isEmpty());
}

TEST(FirstOfRun, ASendersMessageWithinFifteenMinutesContinuesTheRun) {
  struct Case {
    const char* name;
    std::optional<QString> olderSender;
    std::optional<QDateTime> olderTime;
    QDateTime time;
    bool first;
  };
  const QDateTime base = at(0);
  // The limit itself starts a new run: 14:59 continues, 15:00 does not. A negative distance, when
  // the older message has the later time, counts as close. Without an older message both optionals
  // are empty and the run starts here.
  const std::vector<Case> cases = {
      {"14 min 59 s later", s("@anna:hs"), base, base.addSecs(qint64{14} * 60 + 59), false},
      {"exactly 15 min later", s("@anna:hs"), base, base.addSecs(qint64{15} * 60), true},
      {"another sender", s("@ben:hs"), base, base.addSecs(60), true},
      {"the oldest message", std::nullopt, std::nullopt, base, true},
      {"an older message that is newer by the clock", s("@anna:hs"), base.addSecs(60), base, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isFirstOfRun(s("@anna:hs"), c.olderSender, c.olderTime, c.time), c.first) << c.name;
  }
}

TEST(FirstOfRun, MessagesLookPastDividersAndGroupsGroupsPastDividersOnly) {
  const QList<DizMessage> visible = {
      message("$m3", "@anna:hs", at(20)),   image("$g3", "@anna:hs", at(12)),  image("$g2", "@anna:hs", at(11)),
      image("$g1", "@anna:hs", at(10)),     message("$m2", "@anna:hs", at(9)), message("$m1", "@anna:hs", at(0)),
      message("$y", "@anna:hs", at(0, -1)),
  };
  // Worked through: $m3 at minute 20 is compared with $m2 at 9 and continues; the group is next to
  // $m2 and continues; $m2 is nine minutes after $m1. $m1 starts a run, since the message before
  // it is a day older.
  EXPECT_EQ(rowsOf(buildListItems(visible, false)), (QStringList{s("m:$m3"), s("g:$g3+3"), s("m:$m2"), s("m:$m1*"),
                                                                 s("d:2026-03-10"), s("m:$y*"), s("d:2026-03-09")}))
      << "$m3 looks past the group to $m2; the group continues $m2's run";
  EXPECT_EQ(rowsOf(buildListItems(visible, true))[1], s("g:$g3+3*")) << "in a direct chat a group starts a run";

  // Across a divider the run goes on when the times are close: 23:55 and 00:05.
  const QDateTime lateEvening(QDate(2026, 3, 9), QTime(23, 55));
  // Ten minutes lie between the two, under the limit of fifteen, so $b has no mark although a
  // divider stands between them.
  const QList<MessageListItem> midnight = buildListItems(
      {message("$b", "@anna:hs", lateEvening.addSecs(600)), message("$a", "@anna:hs", lateEvening)}, false);
  EXPECT_EQ(rowsOf(midnight), (QStringList{s("m:$b"), s("d:2026-03-10"), s("m:$a*"), s("d:2026-03-09")}));
}

TEST(ListRebuild, TakesOverTheUnchangedDaysAndGivesTheRowsOfAFullBuild) {
  const QDateTime lateEvening(QDate(2026, 3, 9), QTime(23, 55));
  // Gives five rows: $c, $b and their divider, then $a and its divider. The first three are what
  // an older page can leave untouched.
  const QList<DizMessage> days = {message("$c", "@anna:hs", at(5)), message("$b", "@ben:hs", at(0)),
                                  message("$a", "@anna:hs", at(30, -1))};
  // Same id, sender and time as before; only the text shown differs, so a comparison by id alone
  // would miss the change.
  DizMessage editedB = message("$b", "@ben:hs", at(0));
  editedB.displayText = s("neu");
  // `keptRows` is the number of rows at the top of the list that the rebuild must take over
  // instead of building them again.
  struct Case {
    const char* name;
    QList<DizMessage> shown;
    QList<DizMessage> next;
    qsizetype keptRows;
  };
  // A day can be kept only if nothing older can still change its rows. An older message can join
  // photos into a group, as $p0 does with $p1 and $p2, or take the mark from a row after midnight,
  // as $a at 23:55 does for $b at 00:05. Photos at 00:01, 23:59 and 23:58 even form one group
  // across the divider, so the newer day has to be built again. In the case of $n, two days later,
  // its message and divider stay: two rows.
  const QList<Case> cases = {
      {"an older page of the same day", days, days + QList{message("$z", "@anna:hs", at(20, -1))}, 3},
      {"an older page of an older day", days, days + QList{message("$z", "@anna:hs", at(0, -2))}, 3},
      {"older photos join the oldest run",
       {message("$m", "@anna:hs", at(30)), image("$p2", "@anna:hs", at(11)), image("$p1", "@anna:hs", at(10))},
       {message("$m", "@anna:hs", at(30)), image("$p2", "@anna:hs", at(11)), image("$p1", "@anna:hs", at(10)),
        image("$p0", "@anna:hs", at(9))},
       0},
      {"an older message across midnight continues the run",
       {message("$b", "@anna:hs", lateEvening.addSecs(600))},
       {message("$b", "@anna:hs", lateEvening.addSecs(600)), message("$a", "@anna:hs", lateEvening)},
       0},
      {"older photos across midnight make a run with the single photo after it",
       {image("$p3", "@anna:hs", lateEvening.addSecs(360)), image("$p2", "@anna:hs", lateEvening.addSecs(240))},
       {image("$p3", "@anna:hs", lateEvening.addSecs(360)), image("$p2", "@anna:hs", lateEvening.addSecs(240)),
        image("$p1", "@anna:hs", lateEvening.addSecs(180))},
       0},
      {"a run across midnight below another sender's message",
       {message("$m", "@ben:hs", lateEvening.addSecs(900)), image("$p3", "@anna:hs", lateEvening.addSecs(360)),
        image("$p2", "@anna:hs", lateEvening.addSecs(240))},
       {message("$m", "@ben:hs", lateEvening.addSecs(900)), image("$p3", "@anna:hs", lateEvening.addSecs(360)),
        image("$p2", "@anna:hs", lateEvening.addSecs(240)), image("$p1", "@anna:hs", lateEvening.addSecs(120))},
       0},
      {"a day above a photo run across midnight stays",
       {message("$n", "@ben:hs", at(0, 2)), image("$p3", "@anna:hs", lateEvening.addSecs(360)),
        image("$p2", "@anna:hs", lateEvening.addSecs(240))},
       {message("$n", "@ben:hs", at(0, 2)), image("$p3", "@anna:hs", lateEvening.addSecs(360)),
        image("$p2", "@anna:hs", lateEvening.addSecs(240)), image("$p1", "@anna:hs", lateEvening.addSecs(120))},
       2},
      {"a new message at the top", days, QList{message("$d", "@anna:hs", at(9))} + days, 0},
      {"a changed message of the newest day", days, {days[0], editedB, days[2]}, 0},
      {"the oldest messages drop out", days, days.first(2), 0},
      {"nothing shown before", {}, days, 0},
  };
  for (const Case& c : cases) {
    const QList<MessageListItem> shown = buildListItems(c.shown, false);
    const QList<MessageListItem> rebuilt = rebuiltListItems(shown, c.shown, c.next, false);
    // The full build is the measure: whatever is taken over, the rows and marks must come out the
    // same.
    EXPECT_EQ(rowsOf(rebuilt), rowsOf(buildListItems(c.next, false))) << c.name;
    qsizetype taken = 0;
    // A shared message list means that the row was copied from the old list and not built anew,
    // since Qt lists share their data until one is changed. The count runs from the top and stops
    // at the first row built anew or at `keptRows`, so a case asks for at least that many.
    while (taken < std::min(shown.size(), rebuilt.size()) && taken < c.keptRows &&
           rebuilt[taken].messages.isSharedWith(shown[taken].messages)) {
      ++taken;
    }
    EXPECT_EQ(taken, c.keptRows) << c.name;
  }
}

}  // namespace
