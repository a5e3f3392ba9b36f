// The poll screens' rules and the chat polls screen's controller over a store whose timeline the
// test fills: rounded percentages, the voter name lines, the status lines, the space cards'
// results and target lines, the create page's result; the chat cards redrawn row by row as votes
// arrive, the editor's enabling, option locking and removal, reopening, and a failed write's
// snack bar.

#include "../fed_room.h"

#include "language_scope.h"
#include "run_task.h"

#include "plugins/lists/polls/poll_screen_texts.h"
#include "plugins/lists/polls/polls_screen_controller.h"
#include "plugins/lists/polls/space_polls_screens.h"
#include "ui/snack_bar.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace diz::plugins::lists::poll_screens_test {
namespace {

using namespace fed;
using diz::testing::LanguageScope;

QString q(const char* text) { return QString::fromUtf8(text); }

TEST(PollTexts, PercentagesRoundHalfAwayFromZero) {
  struct Case {
    int count;
    int total;
    int percent;
  };
  // 1/8 is 12.5 and becomes 13, where rounding to the even number would give 12; 3/8 is 37.5 and
  // becomes 38. A total of 0 gives 0 even with a count of 3, so nothing is divided by zero.
  const Case cases[] = {{1, 8, 13}, {1, 3, 33}, {2, 3, 67}, {0, 0, 0}, {3, 0, 0}, {0, 5, 0}, {5, 5, 100}, {3, 8, 38}};
  for (const Case& c : cases) {
    EXPECT_EQ(pollPercent(c.count, c.total), c.percent) << c.count << "/" << c.total;
  }
}

TEST(PollTexts, VoterLinesSortByCharacterCodeAndCountTheRest) {
  struct Case {
    QStringList names;
    const char* line;
  };
  // Sorting comes before cutting to three names. Capitals have lower codes than small letters, so
  // "anna" goes behind "Carl". Of the five names in the first row, "Eva" and "anna" fall behind
  // the third place and become "+2"; with three names or fewer nothing is appended.
  const Case cases[] = {
      {{q("Eva"), q("anna"), q("Ben"), q("Carl"), q("Dora")}, "Ben, Carl, Dora +2"},
      {{q("anna"), q("Ben"), q("Carl")}, "Ben, Carl, anna"},
      {{q("Zoe"), q("Ali"), q("Max"), q("Eva")}, "Ali, Eva, Max +1"},
      {{q("Bernd")}, "Bernd"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(voterNamesLine(c.names), q(c.line)) << c.line;
}

TEST(PollTexts, StatusLinesInGermanAndEnglish) {
  ChatPoll open;
  ChatPoll closedMulti;
  closedMulti.closed = true;
  closedMulti.multiSelect = true;
  struct Case {
    ui::AppLanguage language;
    const ChatPoll* poll;
    int voters;
    const char* line;
  };
  // Only the count 1 takes the singular, and 0 reads like a plural. The part about multiple choice
  // stands between the state and the count and is left out for a single choice.
  const Case cases[] = {
      {ui::AppLanguage::german, &open, 0, "Noch offen · 0 Personen haben abgestimmt"},
      {ui::AppLanguage::german, &open, 1, "Noch offen · 1 Person hat abgestimmt"},
      {ui::AppLanguage::german, &closedMulti, 4, "Geschlossen · Mehrfachauswahl · 4 Personen haben abgestimmt"},
      {ui::AppLanguage::english, &open, 1, "Still open · 1 person has voted"},
      {ui::AppLanguage::english, &closedMulti, 2, "Closed · Multiple choice · 2 people have voted"},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so each row is checked in its own language.
    const LanguageScope language{c.language};
    EXPECT_EQ(chatPollStatusLine(*c.poll, c.voters), q(c.line));
  }
  const LanguageScope german{ui::AppLanguage::german};
  EXPECT_EQ(chatPollDeleteQuestion(q("Pizza?")), q("„Pizza?\" wird für alle im Chat gelöscht, samt Ergebnis."));
}

// The options are named after their index, "0", "1" and so on. The target type keeps its default,
// which the target line test uses as the channel case.
SpacePoll spacePoll(bool multiSelect, bool closed, int options) {
  SpacePoll poll;
  poll.id = q("p1");
  poll.name = q("Wohin?");
  for (int i = 0; i < options; ++i) poll.options.append(QString::number(i));
  poll.multiSelect = multiSelect;
  poll.closed = closed;
  return poll;
}

TEST(SpacePollCards, ResultsShowAfterTheOwnVoteOrOnceClosed) {
  const QString me = q("@ich:x");
  struct Case {
    const char* name;
    SpacePoll poll;
    PollChoices choices;
    bool showResults;
    int total;
    QStringList percents;
  };
  // The percentages are shares of all choices made and not of the voters: with {0, 1} and {1}
  // there are three choices, so option 0 gets 1/3 = 33% and option 1 gets 2/3 = 67%. They are
  // worked out even while showResults is false. Each is rounded for itself, so 1 and 7 of 8 give
  // 13% and 88%, together 101%.
  const Case cases[] = {
      {"before the own vote", spacePoll(false, false, 2), {{q("@a:x"), {0}}}, false, 1, {q("100%"), q("0%")}},
      {"after the own vote", spacePoll(false, false, 2), {{q("@a:x"), {0}}, {me, {1}}}, true, 2, {q("50%"), q("50%")}},
      {"multiple choice adds up",
       spacePoll(true, false, 2),
       {{q("@a:x"), {0, 1}}, {me, {1}}},
       true,
       3,
       {q("33%"), q("67%")}},
      {"closed without votes", spacePoll(false, true, 3), {}, true, 0, {q("0%"), q("0%"), q("0%")}},
      {"one of eight",
       spacePoll(false, true, 2),
       {{q("@a:x"), {0}},
        {q("@b:x"), {1}},
        {q("@c:x"), {1}},
        {q("@d:x"), {1}},
        {q("@e:x"), {1}},
        {q("@f:x"), {1}},
        {q("@g:x"), {1}},
        {q("@h:x"), {1}}},
       true,
       8,
       {q("13%"), q("88%")}},
  };
  for (const Case& c : cases) {
    // Two steps: the tally counts the choices for the poll, then the card values add what depends
    // on the viewer, namely whether he may see the results yet.
    const SpacePollCardValues values = spacePollCardValues(c.poll, spacePollTally(c.poll, c.choices), me);
    EXPECT_EQ(values.showResults, c.showResults) << c.name;
    EXPECT_EQ(values.total, c.total) << c.name;
    EXPECT_EQ(values.percents, c.percents) << c.name;
  }
}

TEST(SpacePollCards, TargetLinesNameTheChannelOrTheSection) {
  const LanguageScope german{ui::AppLanguage::german};
  SpacePoll inChannel = spacePoll(false, false, 2);
  inChannel.targetId = q("!kanal:x");
  SpacePoll inSection = inChannel;
  inSection.targetType = q("section");
  inSection.targetId = q("sec-1");
  // A section that is missing from the list below, as after its removal. The line then shows the
  // bare id instead of an empty name.
  SpacePoll goneSection = inSection;
  goneSection.targetId = q("sec-alt");
  rooms::SpaceSection section;
  section.id = q("sec-1");
  section.name = q("Vorstand");
  const QList<rooms::SpaceSection> sections{section};
  EXPECT_EQ(spacePollTargetLine(inChannel, q("Allgemein"), sections), q("Channel: Allgemein"));
  // With no known channel name the id stands in for it.
  EXPECT_EQ(spacePollTargetLine(inChannel, QString(), sections), q("Channel: !kanal:x"));
  EXPECT_EQ(spacePollTargetLine(inSection, QString(), sections), q("Ordner: Vorstand"));
  EXPECT_EQ(spacePollTargetLine(goneSection, QString(), sections), q("Ordner: sec-alt"));
}

TEST(PollEditorPage, SubmitsOnlyACompleteForm) {
  PollEditorController editor;
  rooms::SpaceSection section;
  section.id = q("sec-1");
  section.name = q("Vorstand");
  // Ends the loading state. Channels and sections are handed over together, but targets() lists
  // just those of the chosen type.
  editor.setPlaces({{q("!a:x"), q("Allgemein")}, {q("!b:x"), q("Technik")}}, {section});
  EXPECT_FALSE(editor.loading());
  EXPECT_EQ(editor.targets()->rowCount(), 2) << "the channels first";
  EXPECT_FALSE(editor.canRemove()) << "two option fields";
  editor.setQuestion(q("  Wann grillen wir?  "));
  // The form starts with two fields; this third one is what makes index 2 below valid and allows
  // removal.
  editor.addOption();
  EXPECT_TRUE(editor.canRemove());
  editor.setOption(0, q(" Samstag "));
  editor.setOption(1, q("   "));
  editor.setOption(2, q("Sonntag"));
  // Question and two usable options are there already, so the missing target alone keeps the
  // result empty.
  EXPECT_FALSE(editor.result()) << "no target chosen";
  editor.setTargetId(q("!b:x"));
  EXPECT_TRUE(editor.targets()->rowAt(1).value(q("selected")).toBool());
  const std::optional<QVariantMap> result = editor.result();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->value(q("question")).toString(), q("Wann grillen wir?"));
  // The blank field in the middle is dropped and the others move up: three fields give two
  // options.
  EXPECT_EQ(result->value(q("options")).toStringList(), (QStringList{q("Samstag"), q("Sonntag")}));
  EXPECT_EQ(result->value(q("targetType")).toString(), q("channel"));
  EXPECT_EQ(result->value(q("targetId")).toString(), q("!b:x"));
  EXPECT_FALSE(result->value(q("multiSelect")).toBool());
  // Another type clears the target and lists the sections.
  editor.setTargetType(q("section"));
  // A channel id would make no sense as a section, so the old choice must not outlive the change
  // of type.
  EXPECT_TRUE(editor.targetId().isEmpty());
  EXPECT_FALSE(editor.result());
  ASSERT_EQ(editor.targets()->rowCount(), 1);
  EXPECT_EQ(editor.targets()->rowAt(0).value(q("name")).toString(), q("Vorstand"));
  editor.setTargetId(q("sec-1"));
  editor.setMultiSelect(true);
  ASSERT_TRUE(editor.result());
  EXPECT_TRUE(editor.result()->value(q("multiSelect")).toBool());
  // Fewer than two options left: nothing.
  editor.removeOption(2);
  // The fields left are "Samstag" and a blank one. Blank fields don't count, so there is only one
  // option where two are needed.
  EXPECT_FALSE(editor.result());
  editor.setQuestion(q(" "));
  // Fills the second option again, so that only the blank question can be the reason for the
  // missing result.
  editor.setOption(1, q("Montag"));
  EXPECT_FALSE(editor.result()) << "an empty question";
}

// Goes through ChatPoll::toJson, so the events have the form the store itself writes. All polls
// get the same creation time, which is why the tests find a card by its id and don't rely on its
// position.
Json pollJson(const char* id, const char* question, const QString& creator, bool closed = false,
              bool multiSelect = false,
              QStringList options = {QStringLiteral("Pizza"), QStringLiteral("Pasta"), QStringLiteral("Salat")}) {
  ChatPoll poll;
  poll.id = q(id);
  poll.question = q(question);
  poll.options = options;
  poll.creator = creator;
  poll.createdAtMicros = 1'700'000'000'000'000;
  poll.closed = closed;
  poll.multiSelect = multiSelect;
  return poll.toJson();
}

Json voteJson(const char* poll, const QString& voter, QList<int> options) {
  ChatPollVote vote;
  vote.pollId = q(poll);
  vote.voter = voter;
  vote.options = options;
  return vote.toJson();
}

// Runs the whole loop: an event reaches the room, the store folds it and the controller updates
// its rows. Own writes take the same way back, so the tests wait for the card to change and don't
// read it right after a write.
class PollsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The own sends come back through the timeline and are announced like every change.
    TimelineStoreParts parts = room.announcingParts();
    store = std::make_shared<PollRoomStore>(kRoom, parts);
    // Everyone but the two named members is shown as "ich", which is enough because the only other
    // voter in these tests is me.
    screen.setNameOf([](const QString&, const QString& userId) {
      return userId == kOther ? q("Bernd") : userId == kAdmin ? q("Anna") : q("ich");
    });
    screen.setStore(store);
    // Loading runs through the event loop, so it has to be waited for. If this assertion fails in
    // SetUp, the test body doesn't run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.loading(); }, 10000));
  }
  QVariantMap card(int index) { return screen.polls()->rowAt(index); }
  // Gives -1 for a poll that has no card, so a caller must be sure that the card exists.
  int indexOf(const char* id) {
    for (int i = 0; i < screen.polls()->rowCount(); ++i) {
      if (card(i).value(q("key")).toString() == q(id)) return i;
    }
    return -1;
  }
  // QList::value and QVariant::toMap give empty values for an option that isn't there. A waiting
  // condition may therefore ask for it early and just reads 0 or false.
  QVariantMap optionOf(const char* id, int option) {
    return card(indexOf(id)).value(q("options")).toList().value(option).toMap();
  }
  bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

  const LanguageScope german{ui::AppLanguage::german};
  FedRoom room;
  std::shared_ptr<PollRoomStore> store;
  // Declared last, so it is destroyed first, while the store, the room and the language it works
  // with still exist.
  PollsScreenController screen;
};

TEST_F(PollsScreen, CardsFollowTheVotesRowByRow) {
  room.arrive(kChatPollType, kOther, pollJson("p1", "Essen?", kOther), 10);
  room.arrive(kChatPollType, kMe, pollJson("p2", "Kino?", kMe, false, true), 11);
  // Both events have to be folded before any card is looked up by its id.
  ASSERT_TRUE(waitFor([&] { return screen.polls()->rowCount() == 2; }));
  EXPECT_EQ(card(indexOf("p1")).value(q("status")).toString(), q("Noch offen · 0 Personen haben abgestimmt"));
  EXPECT_EQ(optionOf("p1", 0).value(q("count")).toInt(), 0);
  EXPECT_EQ(optionOf("p1", 0).value(q("share")).toDouble(), 0.0);
  EXPECT_FALSE(card(indexOf("p1")).value(q("canManage")).toBool()) << "neither creator nor admin";
  EXPECT_TRUE(card(indexOf("p2")).value(q("canManage")).toBool());
  EXPECT_EQ(card(indexOf("p2")).value(q("status")).toString(),
            q("Noch offen · Mehrfachauswahl · 0 Personen haben abgestimmt"));

  // Bernd's vote arrives: only his poll's card changes.
  room.arrive(kChatPollVoteType, kOther, voteJson("p1", kOther, {1}), 12);
  ASSERT_TRUE(waitFor([&] { return optionOf("p1", 1).value(q("count")).toInt() == 1; }));
  // Counts of the model's last update. Redrawing p2 as well would change them, so this checks that
  // the unaffected card was left alone.
  EXPECT_EQ(screen.polls()->lastChanges(), (KeyedRowModel::Changes{0, 0, 0, 1}));
  EXPECT_EQ(card(indexOf("p1")).value(q("status")).toString(), q("Noch offen · 1 Person hat abgestimmt"));
  EXPECT_EQ(optionOf("p1", 1).value(q("names")).toString(), q("Bernd"));
  EXPECT_EQ(optionOf("p1", 1).value(q("share")).toDouble(), 1.0);
  EXPECT_FALSE(optionOf("p1", 1).value(q("held")).toBool());

  // The own vote on a poll of another member is written and shows as held once back.
  screen.vote(q("p1"), 1);
  // "held" marks my own choice and turns true only when the vote has come back through the
  // timeline, so the sent event and the new counts can be read after this.
  ASSERT_TRUE(waitFor([&] { return optionOf("p1", 1).value(q("held")).toBool(); }));
  EXPECT_EQ(room.sent.last().first, kChatPollVoteType);
  EXPECT_EQ(optionOf("p1", 1).value(q("count")).toInt(), 2);
  // By character code the capital B comes before the small i, whoever voted first.
  EXPECT_EQ(optionOf("p1", 1).value(q("names")).toString(), q("Bernd, ich"));
  EXPECT_EQ(card(indexOf("p1")).value(q("status")).toString(), q("Noch offen · 2 Personen haben abgestimmt"));
}

TEST_F(PollsScreen, TheEditorEnablesLocksAndDropsBlankOptions) {
  // Without an id the editor starts a new poll; with an id, as further down, it edits that one.
  screen.openEditor();
  EXPECT_EQ(screen.editorHeading(), q("Neue Umfrage"));
  EXPECT_EQ(screen.editorConfirmLabel(), q("Anlegen"));
  EXPECT_EQ(screen.editorOptions(), (QStringList{QString(), QString()}));
  EXPECT_FALSE(screen.editorCanRemove()) << "two fields";
  screen.addEditorOption();
  EXPECT_TRUE(screen.editorCanRemove()) << "three fields";
  struct Step {
    const char* question;
    int option;
    const char* text;
    bool enabled;
  };
  // The steps build on each other, since each sets the question and one field and the rest stays.
  // After the third the fields are "A", blank and "B": two usable options are enough, and a blank
  // one between them does no harm. The fourth fails only through its blank question, and the fifth
  // shows that spaces around a text are fine.
  const Step steps[] = {{"Wohin?", 0, "A", false},
                        {"Wohin?", 1, "   ", false},
                        {"Wohin?", 2, "B", true},
                        {"   ", 2, "B", false},
                        {" Wohin? ", 2, "B", true}};
  for (const Step& step : steps) {
    screen.setEditorQuestion(q(step.question));
    screen.setEditorOption(step.option, q(step.text));
    EXPECT_EQ(screen.editorCanConfirm(), step.enabled) << step.question << " " << step.text;
  }
  EXPECT_TRUE(diz::testing::runTask(screen.runConfirmEditor()));
  EXPECT_FALSE(screen.editorOpen());
  // Confirming sends a single event, so its content can be taken from index 0.
  ASSERT_EQ(room.sent.size(), 1);
  const Json sent = room.sent.at(0).second;
  EXPECT_EQ(sent["question"], "Wohin?");
  EXPECT_EQ(sent["options"], Json::array({"A", "B"}));
  EXPECT_EQ(sent["multi_select"], false);

  ASSERT_TRUE(waitFor([&] { return screen.polls()->rowCount() == 1; }));
  // Kept as a named byte array because voteJson takes a const char*; the pointer from constData()
  // is valid only as long as this array lives.
  const QByteArray id = card(0).value(q("key")).toString().toUtf8();
  screen.openEditor(QString::fromUtf8(id));
  EXPECT_FALSE(screen.editorLocked()) << "nobody voted yet";
  // The editor is opened anew after the vote has arrived, so that it starts from the poll with a
  // voter.
  screen.closeEditor();
  room.arrive(kChatPollVoteType, kOther, voteJson(id.constData(), kOther, {0}), 5000);
  // The line for no voters reads "0 Personen", which does not contain "1 Person", so this can't be
  // true before the vote is counted.
  ASSERT_TRUE(waitFor([&] { return card(0).value(q("status")).toString().contains(q("1 Person")); }));
  screen.openEditor(QString::fromUtf8(id));
  EXPECT_EQ(screen.editorHeading(), q("Umfrage bearbeiten"));
  EXPECT_EQ(screen.editorConfirmLabel(), q("Sichern"));
  // Votes store option indices. Changing or removing options after the first vote would give the
  // votes already cast another meaning, so one voter is enough to lock them.
  EXPECT_TRUE(screen.editorLocked());
  EXPECT_FALSE(screen.editorCanRemove());
  // Adding a field and changing a text are both ignored while locked; the check below would show a
  // third field or a "Z".
  screen.addEditorOption();
  screen.setEditorOption(0, q("Z"));
  EXPECT_EQ(screen.editorOptions(), (QStringList{q("A"), q("B")})) << "locked options stay";
  screen.setEditorMultiSelect(true);
  EXPECT_TRUE(screen.editorMultiSelect()) << "multiple choice stays switchable";
  EXPECT_TRUE(diz::testing::runTask(screen.runConfirmEditor()));
  EXPECT_EQ(room.sent.last().first, kChatPollType);
  // The edit sends the unchanged options along, since each version carries the whole poll.
  EXPECT_EQ(room.sent.last().second["options"], Json::array({"A", "B"}));
  EXPECT_EQ(room.sent.last().second["multi_select"], true);
}

TEST_F(PollsScreen, TheMenuClosesAndReopens) {
  room.arrive(kChatPollType, kMe, pollJson("p1", "Essen?", kMe, true), 10);
  ASSERT_TRUE(waitFor([&] { return screen.polls()->rowCount() == 1; }));
  // The label names what the menu entry will do and not the present state: a closed poll offers to
  // reopen.
  EXPECT_EQ(card(0).value(q("closeLabel")).toString(), q("Wieder öffnen"));
  // Starts the write without giving the test a task to wait on, so first the sent event and then
  // the changed card are waited for.
  screen.toggleClosed(q("p1"));
  ASSERT_TRUE(waitFor([&] { return !room.sent.isEmpty(); }));
  EXPECT_EQ(room.sent.last().first, kChatPollType);
  EXPECT_EQ(room.sent.last().second["closed"], false);
  ASSERT_TRUE(waitFor([&] { return !card(0).value(q("closed")).toBool(); }));
  EXPECT_EQ(card(0).value(q("closeLabel")).toString(), q("Schließen"));
}

TEST_F(PollsScreen, AFailedWriteShowsItsTextInTheSnackBar) {
  room.arrive(kChatPollType, kMe, pollJson("p1", "Essen?", kMe), 10);
  ASSERT_TRUE(waitFor([&] { return screen.polls()->rowCount() == 1; }));
  // A second store over the same room: its history can still be read, so the poll shows up, and
  // only sending fails.
  auto failing = std::make_shared<PollRoomStore>(kRoom, room.failingParts());
  screen.setStore(failing);
  ASSERT_TRUE(waitFor([&] { return !screen.loading() && screen.polls()->rowCount() == 1; }));
  for (const char* write : {"close", "delete"}) {
    // Sets an empty text before each write, so that the message found afterwards comes from this
    // pass and not from the one before.
    ui::SnackBarHost::instance().show(QString());
    const bool done = diz::testing::runTask(screen.runWrite([write](PollRoomStore& s) -> QCoro::Task<void> {
      // Copied before the first co_await, so the poll stays valid whatever happens to the store's
      // list while the write is suspended.
      const ChatPoll poll = *s.poll(QStringLiteral("p1"));
      if (QString::fromLatin1(write) == QStringLiteral("close")) {
        co_await s.setClosed(poll, true);
      } else {
        co_await s.deletePoll(poll);
      }
    }));
    // The failed write is reported as false and does not come out of runWrite as an exception,
    // which would end the test here.
    EXPECT_FALSE(done) << write;
    EXPECT_TRUE(ui::SnackBarHost::instance().showing()) << write;
    EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty()) << write;
  }
  // Neither the failed closing nor the failed deletion may leave a trace: a card removed ahead of
  // the answer would be missing here.
  EXPECT_EQ(screen.polls()->rowCount(), 1) << "the list shows the store's unchanged content";
}

}  // namespace
}  // namespace diz::plugins::lists::poll_screens_test
