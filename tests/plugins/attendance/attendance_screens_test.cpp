// The attendance screens' rules without a window: who edits, ticks and sees the numbers; the
// cards' figures and target lines; the sheet's rows; the series dialog's answer; the settings'
// change test; the form of a new list with its choices read from given sources.

#include "plugins/attendance/attendance_screens.h"
#include "plugins/attendance/attendance_words.h"

#include "language_scope.h"
#include "run_task.h"

#include <QCoroTask>
#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace diz::plugins::attendance::screens_test {
namespace {

using diz::testing::runTask;

// Decodes the literal as UTF-8, so that "Über" and "Ü" in the tests below reach the code as whole
// letters.
QString s(const char* text) { return QString::fromUtf8(text); }

rooms::SpaceSection sectionOf(const char* id, const char* name) {
  rooms::SpaceSection section;
  section.id = s(id);
  section.name = s(name);
  return section;
}

rooms::SpaceRole roleOf(const char* id, const char* name) {
  rooms::SpaceRole role;
  role.id = s(id);
  role.name = s(name);
  return role;
}

// Leaves targetType at its default, which the target line test shows to be read as a channel. A
// test about sections has to set the type and the id itself.
AttendanceList listWith(bool selfCheckIn, bool statsPublic) {
  AttendanceList list;
  list.id = s("l1");
  list.name = s("Training");
  list.targetId = s("!halle:x");
  list.selfCheckIn = selfCheckIn;
  list.statsPublic = statsPublic;
  return list;
}

// Level 50 is the border. At 49 with both flags off nothing is allowed; at 50 with the same list
// everything is. Below the border selfCheckIn alone opens marking and statsPublic alone opens the
// numbers, neither touches editing, and without a list level 0 gets nothing.
TEST(AttendanceRightsTable, EditMarkAndStatisticsFollowTheLevelAndTheList) {
  struct Case {
    qint64 level;
    std::optional<AttendanceList> list;
    bool canEdit;
    bool canMark;
    bool statsVisible;
  };
  const Case cases[] = {
      {0, std::nullopt, false, false, false},         {0, listWith(false, false), false, false, false},
      {0, listWith(true, false), false, true, false}, {0, listWith(false, true), false, false, true},
      {25, listWith(true, true), false, true, true},  {49, listWith(false, false), false, false, false},
      {50, listWith(false, false), true, true, true}, {100, std::nullopt, true, true, true},
  };
  for (const Case& c : cases) {
    const AttendanceRights rights = attendanceRights(c.level, c.list);
    EXPECT_EQ(rights.canEdit, c.canEdit) << c.level;
    EXPECT_EQ(rights.canMark, c.canMark) << c.level;
    EXPECT_EQ(rights.statsVisible, c.statsVisible) << c.level;
  }
}

TEST(AttendanceCardFigures, TheCountIsGreenOnlyWhenEverybodyCame) {
  struct Case {
    int present;
    int total;
    const char* text;
    bool full;
  };
  // The green needs present to equal total and total to be above zero. 5 of 4 is therefore not
  // full, and 0 of 0 is not either although both sides are equal. More present than total can
  // happen, because the tick of a removed guest stays in the session.
  const Case cases[] = {{0, 4, "0/4", false}, {4, 4, "4/4", true}, {5, 4, "5/4", false}, {0, 0, "0/0", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(attendanceCountText(c.present, c.total), s(c.text));
    EXPECT_EQ(attendanceCountFull(c.present, c.total), c.full) << c.text;
  }
}

TEST(AttendanceCardFigures, TheTargetLineNamesTheChannelOrSectionElseTheId) {
  // The expected "Ordner" is the German word, so the language has to be fixed before the first
  // line is built.
  const diz::testing::LanguageScope german(ui::AppLanguage::german);
  const QList<rooms::SpaceSection> sections{sectionOf("sec1", "Jugend")};
  AttendanceList list = listWith(false, false);
  EXPECT_EQ(attendanceTargetLine(list, s("Halle"), sections), s("Channel: Halle"));
  // With no channel name the raw target id stands in, so the line is never left without a target.
  EXPECT_EQ(attendanceTargetLine(list, QString(), sections), s("Channel: !halle:x"));
  list.targetType = kTargetSection;
  list.targetId = s("sec1");
  // The channel name is still passed in but plays no part once the target is a section: the name
  // comes from looking up "sec1" in the sections.
  EXPECT_EQ(attendanceTargetLine(list, s("Halle"), sections), s("Ordner: Jugend"));
  // No section has the id "sec2", so the lookup finds nothing and the id itself is shown.
  list.targetId = s("sec2");
  EXPECT_EQ(attendanceTargetLine(list, QString(), sections), s("Ordner: sec2"));
  list.targetType = s("board");
  EXPECT_EQ(attendanceTargetLine(list, QString(), sections), s("Ordner: sec2")) << "any other kind is a section";
}

// An empty name gives "?", otherwise the first letter in upper case. The local part loses only its
// leading "@" and everything from the colon on: "@x@y:host" keeps its inner "@" and becomes "x@y",
// and a text with neither sign comes back unchanged.
TEST(AttendanceNames, LettersAndLocalParts) {
  EXPECT_EQ(avatarLetter(QString()), s("?"));
  EXPECT_EQ(avatarLetter(s("carla")), s("C"));
  EXPECT_EQ(avatarLetter(s("Über")), s("Ü"));
  EXPECT_EQ(localPartOf(s("@anna:example.org")), s("anna"));
  EXPECT_EQ(localPartOf(s("bernd")), s("bernd"));
  EXPECT_EQ(localPartOf(s("@x@y:host")), s("x@y"));
}

TEST(AttendanceSheetRows, BoxesFollowCanMarkAndAMemberTicksOnlyHimself) {
  // The four rows cover the special cases: the own user, a member without a name, a busy guest who
  // is present, and the own id a second time.
  const QList<SheetRowState> rows{{s("@ich:x"), s("Ich"), false, false},
                                  {s("@du:x"), QString(), true, false},
                                  {s("custom::g1"), s("Gina"), true, true},
                                  {s("@ich:x"), s("Doppelt"), false, false}};
  struct Case {
    bool canMark;
    bool canManage;
    QList<bool> tickable;
  };
  // canMark is the gate: without it canManage alone ticks nothing. With canMark but not canManage
  // only the row with the own id opens, and with both every row does, the busy guest's included,
  // so being busy does not change tickable.
  const Case cases[] = {{false, false, {false, false, false}},
                        {false, true, {false, false, false}},
                        {true, false, {true, false, false}},
                        {true, true, {true, true, true}}};
  for (const Case& c : cases) {
    const QList<QVariantMap> out = attendanceSheetRows(rows, c.canMark, c.canManage, s("@ich:x"));
    // Fatal on purpose, since the loop below reads the indexes 0 to 2.
    ASSERT_EQ(out.size(), 3) << "a repeated id shows once";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out.at(i).value(s("tickable")).toBool(), c.tickable.at(i)) << i;
  }
  const QList<QVariantMap> out = attendanceSheetRows(rows, true, true, s("@ich:x"));
  // The letter comes from the empty name and not from the id, or it would be "D". That this row
  // sits at index 1 also shows that the rows keep their order.
  EXPECT_EQ(out.at(1).value(s("letter")).toString(), s("?"));
  EXPECT_FALSE(out.at(0).value(s("guest")).toBool());
  EXPECT_TRUE(out.at(2).value(s("guest")).toBool());
  EXPECT_TRUE(out.at(2).value(s("busy")).toBool());
  EXPECT_TRUE(out.at(1).value(s("present")).toBool());
  // Works on a copy, so that the two rows which must stay untouched can be compared with the
  // originals. markSheetRow finds its row by id and changes the given list in place.
  QList<QVariantMap> marked = out;
  markSheetRow(marked, s("custom::g1"), false, false);
  EXPECT_FALSE(marked.at(2).value(s("present")).toBool());
  EXPECT_FALSE(marked.at(2).value(s("busy")).toBool());
  EXPECT_EQ(marked.at(0), out.at(0));
  EXPECT_EQ(marked.at(1), out.at(1));
}

// A refusal is an empty map from submit, so a caller can tell it from an answer without a separate
// error.
TEST(AttendanceSeriesDialogForm, TheAnswerKeepsItsValuesAndRefusesBlanks) {
  const QDateTime now(QDate(2026, 3, 4), QTime(18, 30, 12));
  AttendanceSeriesForm form;
  form.reset(now);
  EXPECT_TRUE(form.submit().isEmpty()) << "no title";
  form.setTitle(s("   "));
  EXPECT_TRUE(form.submit().isEmpty()) << "a blank title";
  form.setTitle(s("  Training "));
  QVariantMap answer = form.submit();
  EXPECT_EQ(answer.value(s("title")).toString(), s("Training"));
  EXPECT_EQ(answer.value(s("mode")).toString(), s("single"));
  EXPECT_EQ(answer.value(s("date")).toDateTime(), now) << "untouched: now";
  // The default end lies twelve weeks after the start with the time of day kept: 4 March 2026
  // 18:30:12 plus 84 days is 27 May 18:30:12.
  EXPECT_EQ(answer.value(s("endDate")).toDateTime(), now.addDays(84));
  EXPECT_EQ(form.startText(), s("04.03.2026"));

  form.setMode(s("weekly"));
  EXPECT_TRUE(form.submit().isEmpty()) << "a weekly series needs a weekday";
  // Tapped as 3, 1, 8, but answered as 1, 3: the days come out sorted, and 8 is dropped because
  // days run from 1 to 7. The mask has one place for each day, so days 1 and 3 give "1010000".
  form.toggleWeekday(3);
  form.toggleWeekday(1);
  form.toggleWeekday(8);
  EXPECT_EQ(form.submit().value(s("weekdays")).toList(), (QVariantList{1, 3}));
  EXPECT_EQ(form.weekdayMask(), s("1010000"));
  form.setMode(s("monthly"));
  EXPECT_EQ(form.submit().value(s("weekdays")).toList(), (QVariantList{1, 3})) << "kept for monthly";
  // A mode the form does not know is ignored and the last valid one stays.
  form.setMode(s("yearly"));
  EXPECT_EQ(form.mode(), s("monthly"));
}

TEST(AttendanceSeriesDialogForm, ALaterStartMovesTheEndAndAnEndTodayMayLieBeforeNow) {
  const QDateTime now(QDate(2026, 3, 4), QTime(18, 30));
  AttendanceSeriesForm form;
  form.reset(now);
  form.setTitle(s("Training"));
  // 1 July lies after the default end of 27 May, so the end has to move along, again by 84 days,
  // to 23 September. A picked day starts at midnight, unlike the untouched start, which keeps the
  // time of now.
  form.pickStart(2026, 7, 1);
  EXPECT_EQ(form.submit().value(s("date")).toDateTime(), QDateTime(QDate(2026, 7, 1), QTime(0, 0)));
  EXPECT_EQ(form.submit().value(s("endDate")).toDateTime(), QDateTime(QDate(2026, 7, 1), QTime(0, 0)).addDays(84));
  // 10 July is later than the last start but still before the end of 23 September, so the end does
  // not move a second time.
  form.pickStart(2026, 7, 10);
  EXPECT_EQ(form.until(), QDateTime(QDate(2026, 7, 1), QTime(0, 0)).addDays(84)) << "an earlier start leaves it";
  form.reset(now);
  form.setTitle(s("Training"));
  // The picked end is today at 00:00 while the untouched start is today at 18:30. The form accepts
  // this, so code that reads the answer must not assume that the end follows the start.
  form.pickUntil(2026, 3, 4);
  const QVariantMap answer = form.submit();
  EXPECT_LT(answer.value(s("endDate")).toDateTime(), answer.value(s("date")).toDateTime());
}

TEST(AttendanceSettingsChange, OnlyARealChangeIsWritten) {
  AttendanceList list = listWith(false, false);
  list.allowedRoles = {s("r1"), s("r2"), s("gone")};
  const QList<rooms::SpaceRole> roles{roleOf("r1", "Aktive"), roleOf("r2", "Trainer")};
  // Runs the whole way of a change: a fresh form is filled from the list, the step alters it, and
  // its values are copied back into a list that is compared with the first one. The roles are
  // returned as well, because their order matters below.
  const auto changedBy = [&](const std::function<void(AttendanceSettingsForm&)>& step) {
    AttendanceSettingsForm form;
    form.setUp(list, roles);
    step(form);
    const QVariantMap values = form.values();
    QStringList allowed;
    for (const QVariant& role : values.value(s("allowedRoles")).toList()) allowed << role.toString();
    const AttendanceList changed =
        list.copyWith(values.value(s("selfCheckIn")).toBool(), values.value(s("statsPublic")).toBool(),
                      values.value(s("minViewLevel")).toLongLong(), std::nullopt, allowed);
    return std::make_pair(attendanceSettingsChanged(list, changed), allowed);
  };
  EXPECT_FALSE(changedBy([](AttendanceSettingsForm&) {}).first) << "the same values";
  EXPECT_TRUE(changedBy([](AttendanceSettingsForm& form) { form.setStatsPublic(true); }).first);
  EXPECT_TRUE(changedBy([](AttendanceSettingsForm& form) { form.setMinViewLevel(25); }).first);
  // Taking r1 out and putting it back appends it at the end, so r1, r2, gone becomes r2, gone, r1.
  // The comparison looks at the order, which is why this counts as a change.
  const auto reselected = changedBy([](AttendanceSettingsForm& form) {
    form.toggleRole(s("r1"));
    form.toggleRole(s("r1"));
  });
  EXPECT_TRUE(reselected.first) << "the same set in another order";
  EXPECT_EQ(reselected.second, (QStringList{s("r2"), s("gone"), s("r1")}));
  // "gone" is not among the roles offered, so nobody could tick it again. Saving another change
  // must not lose it.
  const auto dropped = changedBy([](AttendanceSettingsForm& form) { form.toggleRole(s("r2")); });
  EXPECT_EQ(dropped.second, (QStringList{s("r1"), s("gone")})) << "an unknown role stays";
  AttendanceSettingsForm form;
  // Even with no roles to offer, the form carries the allowed ones through unchanged.
  form.setUp(list, {});
  EXPECT_EQ(form.roles()->rowCountValue(), 0);
  EXPECT_EQ(form.allowedRoles(), list.allowedRoles);
}

// Only the three named levels have a word; a level in between, such as 75, shows its number.
TEST(AttendanceLevels, LabelsOfTheMinimumLevel) {
  EXPECT_EQ(attendanceLevelLabel(25), s("Member"));
  EXPECT_EQ(attendanceLevelLabel(50), s("Moderator"));
  EXPECT_EQ(attendanceLevelLabel(100), s("Admin"));
  EXPECT_EQ(attendanceLevelLabel(75), s("75"));
}

// Stands in for the account behind the form: one known space, one channel, one section and two
// roles. With sectionsFail the section load throws instead of answering.
SpacePlacesSources placesOf(bool sectionsFail) {
  SpacePlacesSources sources;
  sources.space = [](const QString& id) -> std::optional<backend::DizRoom> {
    if (id != s("!verein:x")) return std::nullopt;
    backend::DizRoom room;
    room.roomId = id;
    return room;
  };
  sources.channels = [](const QString&) {
    backend::DizRoom halle;
    halle.roomId = s("!halle:x");
    halle.name = s("Halle");
    return QList<backend::DizRoom>{halle};
  };
  // The exception is thrown inside a coroutine, so it is kept in the task and reaches the form
  // only when the form awaits it, as a failed request would.
  sources.loadSections = [sectionsFail](QString) -> QCoro::Task<QList<rooms::SpaceSection>> {
    if (sectionsFail) throw std::runtime_error("kaputt");
    co_return QList<rooms::SpaceSection>{sectionOf("sec1", "Jugend")};
  };
  // Differs from the loaded section on purpose: "Alt" on the form can only have come from the
  // cache and "Jugend" only from the load.
  sources.cachedSections = [](const QString&) { return QList<rooms::SpaceSection>{sectionOf("old", "Alt")}; };
  sources.roles = [](const QString&) {
    return QMap<QString, rooms::SpaceRole>{{s("r2"), roleOf("r2", "Trainer")}, {s("r1"), roleOf("r1", "Aktive")}};
  };
  return sources;
}

TEST(AttendanceListForm, SavingNeedsANameAndATargetAndTheKindClearsTheTarget) {
  AttendanceListEditorController form;
  form.setSpaceId(s("!verein:x"));
  runTask(form.loadChoices(placesOf(false)));
  EXPECT_FALSE(form.loading());
  ASSERT_EQ(form.targets()->rowCountValue(), 1);
  EXPECT_EQ(form.roles()->rowAt(0).value(s("name")).toString(), s("Aktive")) << "roles by name";
  EXPECT_TRUE(form.submit().isEmpty());
  form.setName(s("  "));
  form.setTargetId(s("!halle:x"));
  EXPECT_TRUE(form.submit().isEmpty()) << "a blank name";
  form.setName(s(" Training "));
  form.setSelfCheckIn(true);
  form.setMinViewLevel(25);
  form.toggleRole(s("r2"));
  QVariantMap result = form.submit();
  EXPECT_EQ(result.value(s("name")).toString(), s("Training"));
  EXPECT_EQ(result.value(s("targetType")).toString(), s("channel"));
  EXPECT_EQ(result.value(s("targetId")).toString(), s("!halle:x"));
  EXPECT_TRUE(result.value(s("selfCheckIn")).toBool());
  EXPECT_FALSE(result.value(s("statsPublic")).toBool());
  EXPECT_EQ(result.value(s("minViewLevel")).toInt(), 25);
  EXPECT_EQ(result.value(s("allowedRoles")).toList(), QVariantList{s("r2")});
  // An id of one kind means nothing for the other, so changing the kind empties the target and
  // swaps the choices from channels to sections.
  form.setTargetType(s("section"));
  EXPECT_TRUE(form.targetId().isEmpty());
  EXPECT_EQ(form.targets()->rowAt(0).value(s("key")).toString(), s("sec1"));
  form.setTargetId(s("sec1"));
  form.setTargetType(s("channel"));
  EXPECT_TRUE(form.targetId().isEmpty()) << "switching back clears it too";
  // The name is still valid here; the cleared target alone makes submit refuse.
  EXPECT_TRUE(form.submit().isEmpty());
}

// The load throws, yet the task ends normally and the form offers what the cache holds.
TEST(AttendanceListForm, AFailedSectionLoadFallsBackToTheCachedSections) {
  AttendanceListEditorController form;
  form.setSpaceId(s("!verein:x"));
  runTask(form.loadChoices(placesOf(true)));
  EXPECT_FALSE(form.loading()) << "the form does not stay loading";
  form.setTargetType(s("section"));
  ASSERT_EQ(form.targets()->rowCountValue(), 1);
  EXPECT_EQ(form.targets()->rowAt(0).value(s("name")).toString(), s("Alt"));
}

// The task has run to its end here and loading is still true: for a space that the source does not
// know, the form never offers its choices.
TEST(AttendanceListForm, AnUnknownSpaceKeepsTheFormLoading) {
  AttendanceListEditorController form;
  form.setSpaceId(s("!fremd:x"));
  runTask(form.loadChoices(placesOf(false)));
  EXPECT_TRUE(form.loading());
  EXPECT_FALSE(form.spaceFound());
}

}  // namespace
}  // namespace diz::plugins::attendance::screens_test
