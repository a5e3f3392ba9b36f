// The date poll screens' rules and the chat screen's controller over a store whose timeline the
// test fills: German date labels in every language, the status, count and name lines, the card
// dates of the room plugin, the vote cycle and the best options; the cards redrawn row by row as
// answers arrive, the editor's enabling and lock, the writes and a failed write's snack bar.

#include "../fed_room.h"

#include "language_scope.h"
#include "run_task.h"

#include "plugins/framework/screens/keyed_row_model.h"
#include "plugins/lists/date_polls/doodle_screen_controller.h"
#include "plugins/lists/date_polls/doodle_texts.h"
#include "plugins/lists/list_labels.h"
#include "ui/snack_bar.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace diz::plugins::lists::doodle_screens_test {
namespace {

using namespace fed;
using diz::testing::LanguageScope;

// Decodes a literal as UTF-8, which the expected texts need because they hold characters such as
// "·", "–" and "ä".
QString q(const char* text) { return QString::fromUtf8(text); }

// Leaves the end and the all-day flag at their defaults, so the label of such a slot shows a start
// time and no range.
DoodleSlot timedAt(int y, int m, int d, int h, int min) {
  DoodleSlot slot;
  slot.start = QDateTime(QDate(y, m, d), QTime(h, min));
  return slot;
}

// Midnight is just the carrier of the date here. The flag is what makes the label read "Ganztägig"
// in place of a time.
DoodleSlot allDayOn(int y, int m, int d) {
  DoodleSlot slot;
  slot.start = QDateTime(QDate(y, m, d), QTime(0, 0));
  slot.allDay = true;
  return slot;
}

// The weekday and date keep their German form whichever language is set, while the word for a
// whole day follows the language: 8 June 2024 is "Sa., 08.06." in both German and English,
// followed by "Ganztägig" or "All day".
TEST(DoodleTexts, SlotLabelsAreGermanInEveryLanguage) {
  DoodleSlot withEnd = timedAt(2024, 6, 3, 19, 0);
  withEnd.end = QDateTime(QDate(2024, 6, 3), QTime(21, 30));
  struct Case {
    ui::AppLanguage language;
    DoodleSlot slot;
    const char* label;
  };
  const Case cases[] = {
      {ui::AppLanguage::german, timedAt(2024, 6, 3, 19, 0), "Mo., 03.06. · 19:00"},
      {ui::AppLanguage::english, timedAt(2024, 6, 3, 19, 0), "Mo., 03.06. · 19:00"},
      {ui::AppLanguage::french, withEnd, "Mo., 03.06. · 19:00 – 21:30"},
      {ui::AppLanguage::german, allDayOn(2024, 6, 8), "Sa., 08.06. · Ganztägig"},
      {ui::AppLanguage::english, allDayOn(2024, 6, 8), "Sa., 08.06. · All day"},
      {ui::AppLanguage::portuguese, allDayOn(2024, 6, 9), "So., 09.06. · Todo o dia"},
  };
  for (const Case& c : cases) {
    // The scope lives for one pass of the loop, so each case is checked under its own language.
    const LanguageScope language(c.language);
    EXPECT_EQ(doodleSlotLabel(c.slot), q(c.label)) << c.label;
  }
  const LanguageScope english(ui::AppLanguage::english);
  EXPECT_EQ(allDayQuestionTitle(QDate(2024, 6, 4)), q("Di., 04.06."));
  EXPECT_EQ(pickTimeWord(), q("Pick a time"));
  EXPECT_EQ(allDayQuestion(), q("Is this proposal for the whole day or at a specific time?"));
  // The English scope is still alive at this point, so the one created last has to win for the
  // French text to appear.
  const LanguageScope french(ui::AppLanguage::french);
  // The space is built from its code point because a no-break space in a literal would look like
  // an ordinary one.
  EXPECT_TRUE(allDayQuestion().endsWith(QString(QChar(0x00A0)) + q("?"))) << "a no-break space before the mark";
}

// Covers the three forms of the status line. An open poll reads "Offen", a closed one with a
// usable decided slot names that slot, and any other closed poll here reads "Geschlossen".
TEST(DoodleTexts, StatusCountAndNameLines) {
  Doodle open;
  open.dateSlots = {timedAt(2024, 6, 3, 19, 0), allDayOn(2024, 6, 8)};
  Doodle fixed = open;
  fixed.closed = true;
  fixed.decidedSlot = 1;
  Doodle closed = open;
  closed.closed = true;
  // The decided slot is an index into the poll's slots. With two slots, index 5 points at nothing,
  // so the line must fall back to the plain closed text and not read past the list.
  Doodle lostSlot = fixed;
  lostSlot.decidedSlot = 5;
  struct Case {
    const Doodle* doodle;
    int respondents;
    const char* line;
  };
  // The respondent count picks the grammar as well as the number: 1 gives "Person hat", while 0, 2
  // and 3 give "Personen haben".
  const Case cases[] = {
      {&open, 0, "Offen · 0 Personen haben geantwortet"},
      {&open, 1, "Offen · 1 Person hat geantwortet"},
      {&open, 2, "Offen · 2 Personen haben geantwortet"},
      {&fixed, 3, "Festgelegt: Sa., 08.06. · Ganztägig · 3 Personen haben geantwortet"},
      {&closed, 1, "Geschlossen · 1 Person hat geantwortet"},
      {&lostSlot, 1, "Geschlossen · 1 Person hat geantwortet"},
  };
  const LanguageScope german(ui::AppLanguage::german);
  for (const Case& c : cases) EXPECT_EQ(doodleStatusLine(*c.doodle, c.respondents), q(c.line)) << c.line;

  // The counts are the lengths of the name lists. The list for no is left untouched and must still
  // show as "0× nein".
  DoodleSlotTally tally;
  tally.yes = QStringList{q("a"), q("b")};
  tally.maybe = QStringList{q("c")};
  EXPECT_EQ(doodleCountsLine(tally), q("2× ja · 1× vielleicht · 0× nein"));

  struct Names {
    QStringList names;
    const char* line;
  };
  // The names are sorted first, then cut to three, and the rest becomes a number. Five names E, D,
  // C, B, A therefore give "A, B, C +2", and an empty list gives an empty line without a stray
  // separator.
  const Names names[] = {
      {{}, ""},
      {{q("Zoe")}, "Zoe"},
      {{q("Carl"), q("Anna"), q("Bernd")}, "Anna, Bernd, Carl"},
      {{q("Dora"), q("Carl"), q("Bernd"), q("Anna")}, "Anna, Bernd, Carl +1"},
      {{q("E"), q("D"), q("C"), q("B"), q("A")}, "A, B, C +2"},
  };
  for (const Names& n : names) EXPECT_EQ(yesNamesLine(n.names), q(n.line)) << n.line;
}

TEST(DoodleTexts, RoomPluginCardsGridAndVoteCycle) {
  const auto at = [](int d, int h) { return QDateTime(QDate(2024, 7, d), QTime(h, 0)); };
  SpaceDoodle none;
  SpaceDoodle one;
  one.options = {at(1, 19)};
  SpaceDoodle three;
  // The options are in ascending order, so the range runs from the first entry to the last: 1 July
  // to 9 July. A single option shows one date without a dash, and an empty list shows a
  // placeholder.
  three.options = {at(1, 19), at(2, 0), at(9, 10)};
  const LanguageScope english(ui::AppLanguage::english);
  EXPECT_EQ(spaceDoodleDateRange(none), q("– – –"));
  EXPECT_EQ(spaceDoodleDateRange(one), q("01.07.2024"));
  EXPECT_EQ(spaceDoodleDateRange(three), q("01.07.2024 – 09.07.2024"));
  EXPECT_EQ(spaceDoodleCardLine(three), q("3 options · 01.07.2024 – 09.07.2024"));
  EXPECT_EQ(spaceDoodleOptionDate(at(2, 0)), q("Di., 02.07.2024"));
  // The same midnight is read in two ways. With the flag it is a whole day, without it the time
  // 00:00, so the time alone must not decide.
  EXPECT_EQ(spaceDoodleOptionTime(at(2, 0), true), q("All day"));
  EXPECT_EQ(spaceDoodleOptionTime(at(2, 0), false), q("00:00"));
  EXPECT_EQ(spaceDoodleColumnHead(at(9, 10)), q("Di.\n09.07."));

  // Each pair holds the present vote and the one that follows it. A tap goes from no answer (-1)
  // to yes (2), maybe (1), no (0) and back to no answer. Values outside that set, such as 7 or -5,
  // start again at yes.
  const int cycle[][2] = {{-1, 2}, {2, 1}, {1, 0}, {0, -1}, {7, 2}, {-5, 2}};
  for (const auto& step : cycle) EXPECT_EQ(nextDoodleVote(step[0]), step[1]) << step[0];

  EXPECT_EQ(spaceDoodleVoterName(q("Anna"), q("@anna:x")), q("Anna"));
  // A display name of blanks counts as missing, so the name comes from the user id:
  // "@bernd:example.org" becomes "bernd". An id without that form is shown as it stands.
  EXPECT_EQ(spaceDoodleVoterName(q("  "), q("@bernd:example.org")), q("bernd"));
  EXPECT_EQ(spaceDoodleVoterName(QString(), q("carl")), q("carl"));

  // Takes the yes count of each option and returns the indexes of the highest. For 1, 3, 3, 2 the
  // top is 3, which options 1 and 2 share. A top of zero returns an empty list.
  EXPECT_EQ(bestSpaceDoodleOptions({}), QList<int>{});
  EXPECT_EQ(bestSpaceDoodleOptions({0, 0}), QList<int>{}) << "no yes: nothing highlighted";
  EXPECT_EQ(bestSpaceDoodleOptions({1, 3, 3, 2}), (QList<int>{1, 2})) << "equal tops are both best";

  EXPECT_EQ(PluginLabels::total(), q("Total"));
  const LanguageScope german(ui::AppLanguage::german);
  EXPECT_EQ(labelTotal(), q("Gesamt"));
  EXPECT_EQ(labelEdit(), q("Bearbeiten"));
}

QVariantMap row(const char* key, int value) { return {{q("key"), q(key)}, {q("value"), value}}; }

// The four numbers of a change set are rows inserted, removed, moved and updated, in that order.
// The first fill of an empty model counts as three insertions.
TEST(KeyedRows, ANewSetChangesOnlyTheRowsThatDiffer) {
  KeyedRowModel model({"key", "value"});
  // Both spies are attached before the first fill, so the totals at the end of the test cover that
  // fill too.
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  model.setRows({row("a", 1), row("b", 2), row("c", 3)});
  EXPECT_EQ(model.lastChanges(), (KeyedRowModel::Changes{3, 0, 0, 0}));
  struct Step {
    const char* name;
    QList<QVariantMap> rows;
    KeyedRowModel::Changes changes;
  };
  // Each step is compared with the rows the step before it left behind, so the order of the table
  // matters. In "moved", for example, the model holds a, d, c and receives c, a, d, which takes
  // one move of c. Keys decide which row is which: replacing b by d is a removal and an insertion,
  // not an update.
  const Step steps[] = {
      {"the same rows", {row("a", 1), row("b", 2), row("c", 3)}, {0, 0, 0, 0}},
      {"one value", {row("a", 1), row("b", 5), row("c", 3)}, {0, 0, 0, 1}},
      {"one gone, one new", {row("a", 1), row("d", 4), row("c", 3)}, {1, 1, 0, 0}},
      {"moved", {row("c", 3), row("a", 1), row("d", 4)}, {0, 0, 1, 0}},
      {"emptied", {}, {0, 3, 0, 0}},
  };
  for (const Step& step : steps) {
    model.setRows(step.rows);
    EXPECT_EQ(model.lastChanges(), step.changes) << step.name;
    ASSERT_EQ(model.rowCount(), step.rows.size()) << step.name;
    for (int i = 0; i < step.rows.size(); ++i) {
      // The roles follow the order of the names given to the constructor, starting at
      // Qt::UserRole, so "key" comes first and "value" is one higher.
      EXPECT_EQ(model.data(model.index(i), Qt::UserRole), step.rows.at(i).value(q("key"))) << step.name;
      EXPECT_EQ(model.data(model.index(i), Qt::UserRole + 1), step.rows.at(i).value(q("value"))) << step.name;
    }
  }
  // Of all the steps just "one value" alters a row that stays. No step may reset the model,
  // because a reset would make a view rebuild its rows.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(reset.count(), 0);
}

// Gives every poll the same two slots, a timed one at index 0 and an all-day one at index 1. The
// tests' answers and the decided slot refer to these indexes. The creation time is the same for
// all polls made here.
Json doodleJson(const char* id, const char* title, const char* creator, bool closed = false,
                std::optional<int> decided = std::nullopt) {
  Doodle doodle;
  doodle.id = q(id);
  doodle.title = q(title);
  doodle.creator = q(creator);
  doodle.createdAtMicros = 1'700'000'000'000'000;
  doodle.closed = closed;
  doodle.decidedSlot = decided;
  doodle.dateSlots = {timedAt(2024, 6, 3, 19, 0), allDayOn(2024, 6, 8)};
  return doodle.toJson();
}

// The id joins poll and voter, so a person's answer to a given poll has one id. The answers text
// must be valid JSON, with the slot index as a string key and the vote as its value: {"1":2} is a
// yes to the second slot.
Json answerJson(const char* doodle, const QString& voter, const char* answers) {
  return Json{{"id", (q(doodle) + q(":") + voter).toStdString()},
              {"doodle_id", doodle},
              {"voter", voter.toStdString()},
              {"answers", Json::parse(answers)}};
}

// Members are destroyed in reverse order, so the controller goes first, then the test's hold on
// the store, then the room. The language is declared first and is therefore set before the others
// are built.
class DoodleScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The own sends come back through the timeline and are announced like every change.
    TimelineStoreParts parts = room.announcingParts();
    store = std::make_shared<DoodleRoomStore>(kRoom, parts);
    screen.setNameOf([](const QString&, const QString& userId) {
      return userId == kOther ? q("Bernd") : userId == kAdmin ? q("Anna") : QString();
    });
    screen.setStore(store);
    // Loading ends while the event loop runs, so the tests wait for it here and start from a
    // loaded, still empty list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.loading(); }, 10000));
  }
  QVariantMap card(int index) { return screen.doodles()->rowAt(index); }
  // Reading a list with value() yields an empty map for a slot index out of range, so a condition
  // may ask for a slot before it is there. The parameter hides the method of the same name, hence
  // the explicit this.
  QVariantMap slotOf(int card, int slot) { return this->card(card).value(q("slots")).toList().value(slot).toMap(); }
  bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

  const LanguageScope german{ui::AppLanguage::german};
  FedRoom room;
  std::shared_ptr<DoodleRoomStore> store;
  DoodleScreenController screen;
};

TEST_F(DoodleScreen, CardsFollowTheStoreRowByRow) {
  EXPECT_EQ(screen.doodles()->rowCount(), 0);
  room.arrive(kDoodleType, kOther, doodleJson("d1", "Grillen", "@andere:fake.test"), 10);
  room.arrive(kDoodleType, kMe, doodleJson("d2", "Kino", "@ich:fake.test"), 11);
  ASSERT_TRUE(waitFor([&] { return screen.doodles()->rowCount() == 2; }));
  EXPECT_EQ(card(0).value(q("status")).toString(), q("Offen · 0 Personen haben geantwortet"));
  EXPECT_FALSE(slotOf(0, 0).value(q("highlighted")).toBool()) << "no respondents: no best date";
  // The cards are found by key, as both polls carry the same creation time and their order is not
  // what is tested. The maps are copies, so they keep the state from before the answer.
  const QVariantMap bernds = card(0).value(q("key")) == q("d1") ? card(0) : card(1);
  const QVariantMap mine = card(0).value(q("key")) == q("d2") ? card(0) : card(1);
  EXPECT_FALSE(bernds.value(q("canManage")).toBool()) << "neither creator nor admin";
  EXPECT_TRUE(mine.value(q("canManage")).toBool());

  // Bernd's answer arrives: only his poll's card changes.
  room.arrive(kDoodleAnswerType, kOther, answerJson("d1", kOther, R"({"1":2})"), 12);
  ASSERT_TRUE(waitFor([&] { return screen.doodles()->lastChanges().updated == 1; }));
  EXPECT_EQ(screen.doodles()->lastChanges(), (KeyedRowModel::Changes{0, 0, 0, 1}));
  const int at = card(0).value(q("key")) == q("d1") ? 0 : 1;
  EXPECT_EQ(card(at).value(q("status")).toString(), q("Offen · 1 Person hat geantwortet"));
  EXPECT_EQ(slotOf(at, 1).value(q("counts")).toString(), q("1× ja · 0× vielleicht · 0× nein"));
  EXPECT_EQ(slotOf(at, 1).value(q("names")).toString(), q("Bernd"));
  EXPECT_TRUE(slotOf(at, 1).value(q("best")).toBool());
  // Bernd's yes must not show as the user's own choice; -1 stands for no own answer.
  EXPECT_EQ(slotOf(at, 1).value(q("own")).toInt(), -1);

  // The own answer is written and shows as selected once it comes back.
  screen.answer(q("d1"), 1, 1);
  // The row is looked up again on each try, so the condition holds even if the cards change places
  // meanwhile.
  ASSERT_TRUE(waitFor([&] {
    const int i = card(0).value(q("key")) == q("d1") ? 0 : 1;
    return slotOf(i, 1).value(q("own")).toInt() == 1;
  }));
  EXPECT_EQ(room.sent.last().first, kDoodleAnswerType);
}

TEST_F(DoodleScreen, AFixedPollShowsTheDecidedSlot) {
  room.arrive(kDoodleType, kMe, doodleJson("d1", "Grillen", "@ich:fake.test", true, 0), 10);
  room.arrive(kDoodleAnswerType, kOther, answerJson("d1", kOther, R"({"1":2})"), 11);
  // The row check has to come first: without a row the counts text would be empty, and an empty
  // text does not start with "0" either. Together the two checks mean that both the poll and the
  // answer have arrived.
  ASSERT_TRUE(waitFor([&] {
    return screen.doodles()->rowCount() == 1 && !slotOf(0, 1).value(q("counts")).toString().startsWith(q("0"));
  }));
  EXPECT_EQ(card(0).value(q("status")).toString(), q("Festgelegt: Mo., 03.06. · 19:00 · 1 Person hat geantwortet"));
  EXPECT_TRUE(slotOf(0, 0).value(q("decided")).toBool());
  // The poll is fixed on slot 0 although the one yes went to slot 1. The decision outranks the
  // votes, so neither slot is marked as the best date.
  EXPECT_FALSE(slotOf(0, 0).value(q("best")).toBool()) << "the decided slot shows no best-date text";
  EXPECT_FALSE(slotOf(0, 1).value(q("highlighted")).toBool());
  EXPECT_TRUE(card(0).value(q("closed")).toBool());
}

TEST_F(DoodleScreen, TheEditorEnablesLocksAndSavesSorted) {
  screen.openEditor();
  EXPECT_EQ(screen.editorHeading(), q("Neue Terminfrage"));
  EXPECT_EQ(screen.editorConfirmLabel(), q("Anlegen"));
  struct Step {
    const char* title;
    bool addSlot;
    bool enabled;
  };
  // The steps build on each other. The slot added in the second step is still there in the third,
  // where the first title that is more than blanks enables the button.
  const Step steps[] = {{"", false, false}, {"   ", true, false}, {" Grillen ", false, true}};
  for (const Step& step : steps) {
    screen.setEditorTitle(q(step.title));
    if (step.addSlot) screen.addEditorSlot(QDate(2024, 6, 9), false, 19, 0);
    EXPECT_EQ(screen.editorCanConfirm(), step.enabled) << step.title;
  }
  // The earlier date is added second on purpose: the editor lists slots as they were added,
  // whereas the written poll has 2 June, the all-day slot, in first place.
  screen.addEditorSlot(QDate(2024, 6, 2), true);
  EXPECT_EQ(screen.editorSlots(), (QStringList{q("So., 09.06. · 19:00"), q("So., 02.06. · Ganztägig")}));
  EXPECT_TRUE(diz::testing::runTask(screen.runConfirmEditor()));
  EXPECT_FALSE(screen.editorOpen());
  ASSERT_EQ(room.sent.size(), 1);
  const Json sent = room.sent.at(0).second;
  // The title was typed with a blank on either side and is written trimmed.
  EXPECT_EQ(sent["title"], "Grillen");
  ASSERT_EQ(sent["slots"].size(), 2u);
  EXPECT_EQ(sent["slots"][0]["all_day"], true) << "sorted by start, earliest first";

  ASSERT_TRUE(waitFor([&] { return screen.doodles()->rowCount() == 1; }));
  // The poll got its id when it was saved, so the test reads it from the card before it can send
  // an answer to it.
  const QString id = card(0).value(q("key")).toString();
  room.arrive(kDoodleAnswerType, kOther, answerJson(id.toUtf8().constData(), kOther, R"({"0":2})"), 5000);
  ASSERT_TRUE(waitFor([&] { return card(0).value(q("status")).toString().contains(q("1 Person")); }));
  screen.openEditor(id);
  EXPECT_EQ(screen.editorHeading(), q("Terminfrage bearbeiten"));
  EXPECT_EQ(screen.editorConfirmLabel(), q("Sichern"));
  EXPECT_TRUE(screen.editorLocked());
  screen.removeEditorSlot(0);
  screen.addEditorSlot(QDate(2024, 6, 20), true);
  EXPECT_EQ(screen.editorSlots().size(), 2) << "a locked poll's slots stay";
  screen.setEditorTitle(q("Grillen am See"));
  EXPECT_TRUE(diz::testing::runTask(screen.runConfirmEditor()));
  EXPECT_EQ(room.sent.last().second["title"], "Grillen am See");
  // The slots are compared as a whole with the first write, so one removal plus one addition,
  // which would keep the number at two, would still show.
  EXPECT_EQ(room.sent.last().second["slots"], sent["slots"]) << "saving a locked poll changes only the title";
}

TEST_F(DoodleScreen, AFailedWriteShowsItsTextInTheSnackBar) {
  room.arrive(kDoodleType, kMe, doodleJson("d1", "Grillen", "@ich:fake.test"), 10);
  ASSERT_TRUE(waitFor([&] { return screen.doodles()->rowCount() == 1; }));
  // The store's sends now fail.
  auto failing = std::make_shared<DoodleRoomStore>(kRoom, room.failingParts());
  screen.setStore(failing);
  // The poll has to be loaded from the new store before the write, because the write dereferences
  // the poll it looks up.
  ASSERT_TRUE(waitFor([&] { return !screen.loading() && screen.doodles()->rowCount() == 1; }));
  // The snack bar host is one shared instance, so the spy is attached just before the write to
  // count what this write causes.
  QSignalSpy snack(&ui::SnackBarHost::instance(), &ui::SnackBarHost::changed);
  // The failure inside the task does not reach the test as an exception. It comes back as false,
  // and the user learns of it through the snack bar.
  EXPECT_FALSE(diz::testing::runTask(screen.runWrite(
      [](DoodleRoomStore& s) -> QCoro::Task<void> { co_await s.deleteDoodle(*s.doodle(QStringLiteral("d1"))); })));
  EXPECT_TRUE(ui::SnackBarHost::instance().showing());
  EXPECT_FALSE(ui::SnackBarHost::instance().text().isEmpty());
  EXPECT_GE(snack.count(), 1);
}

TEST_F(DoodleScreen, DialogTextsNameTheSlotAndTheTitle) {
  room.arrive(kDoodleType, kMe, doodleJson("d1", "Grillen", "@ich:fake.test"), 10);
  ASSERT_TRUE(waitFor([&] { return screen.doodles()->rowCount() == 1; }));
  // The slot is given by index and appears under its label, so index 1 puts the all-day Saturday
  // at the start of the sentence.
  EXPECT_EQ(screen.fixQuestion(q("d1"), 1),
            q("Sa., 08.06. · Ganztägig wird als Termin festgelegt. Die Runde wird geschlossen — das Ergebnis bleibt "
              "sichtbar, und du kannst sie wieder öffnen."));
  EXPECT_EQ(screen.deleteQuestion(q("d1")), q("„Grillen\" wird für alle im Chat gelöscht, samt Antworten."));
}

}  // namespace
}  // namespace diz::plugins::lists::doodle_screens_test
