// The board's workload without a screen: which cards count as open, the rows per assignee with
// their names, hours and weekly hours, their order, the unassigned hours and unestimated cards,
// and each row's tile in German and English.

#include "plugins/kanban/kanban_workload.h"
#include "plugins/kanban/kanban_screens.h"
#include "plugins/kanban/kanban_texts.h"

#include "ui/app_language.h"
#include "ui/translation_table.h"

#include <QColor>

#include <gtest/gtest.h>

#include <map>

namespace diz::kanban::workload_test {
namespace {

// Decodes as UTF-8 because the expected tile lines hold characters such as "·", "→", "~" and "é";
// reading them as Latin-1 would garble them and the comparisons would fail.
QString s(const char* text) { return QString::fromUtf8(text); }

// The initialiser runs while the test binary starts up, before a test body asks for a text, so the
// tile tests find their wording registered. Nothing reads the constant, hence the attribute.
[[maybe_unused]] const bool kTextsRegistered = [] {
  for (const ui::TranslationBlock& block : kanbanTexts()) ui::addTranslations(block);
  return true;
}();

// A null assignee leaves assigneeId at its default, while "" stores an empty id. The tests use
// both, since neither may produce a row of its own.
KanbanCard cardOf(const char* column, const char* assignee, double hours) {
  KanbanCard card;
  card.columnId = s(column);
  if (assignee) card.assigneeId = s(assignee);
  card.estimateHours = hours;
  return card;
}

KanbanColumn columnOf(const char* id, const char* name) {
  KanbanColumn column;
  column.id = s(id);
  column.name = s(name);
  return column;
}

// "name open/cards/weekly" per row, in order.
QStringList rowsOf(const KanbanWorkload& workload) {
  // QString::number writes a double without trailing zeros, so 30.0 open hours over 3 cards at
  // 10.0 a week read "Bea Berg 30/3/10".
  QStringList rows;
  for (const KanbanWorkloadEntry& entry : workload.entries) {
    rows << entry.displayName + s(" ") + QString::number(entry.openHours) + s("/") + QString::number(entry.openCards) +
                s("/") + QString::number(entry.weeklyHours);
  }
  return rows;
}

TEST(KanbanWorkload, TheDoneColumnIsTheFirstOfTheFiveNamesTrimmedAndInAnyCase) {
  struct Case {
    QList<KanbanColumn> columns;
    std::optional<QString> done;
  };
  // The whole trimmed name has to match, so "Erledigt!" and "Fertig gestellt" find nothing. Where
  // two columns match, as "FERTIG" and "closed" do, the earlier one wins. An empty board yields no
  // id.
  const Case cases[] = {
      {{columnOf("a", "Offen"), columnOf("b", "Erledigt")}, s("b")},
      {{columnOf("a", "Offen"), columnOf("b", " Done ")}, s("b")},
      {{columnOf("a", "FERTIG"), columnOf("b", "closed")}, s("a")},
      {{columnOf("a", "Abgeschlossen")}, s("a")},
      {{columnOf("a", "Erledigt!"), columnOf("b", "Fertig gestellt")}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(findDoneColumn(c.columns), c.done);
}

// One leading "@" is dropped and the rest is cut at the first colon, so a port after the server
// name doesn't matter. Only a single "@" goes, which leaves "@bea" from "@@bea".
TEST(KanbanWorkload, TheLocalPartOfAUserId) {
  EXPECT_EQ(userLocalPart(s("@bea:example.org")), s("bea"));
  EXPECT_EQ(userLocalPart(s("bea:example.org:8448")), s("bea"));
  EXPECT_EQ(userLocalPart(s("@@bea")), s("@bea"));
  EXPECT_EQ(userLocalPart(QString()), QString());
}

TEST(KanbanWorkload, TheRowsTheUnassignedHoursAndTheUnestimatedCards) {
  const std::map<QString, double> weekly{{s("@bea:x"), 10.0}, {s("@carl:x"), 20.0}};
  // Carl has an empty name and Dora has no entry at all. Both must fall back to the local part of
  // the id, giving "carl" and "dora".
  const std::map<QString, QString> names{{s("@bea:x"), s("Bea Berg")}, {s("@carl:x"), QString()}};
  const QList<KanbanColumn> threeColumns{columnOf("open", "Offen"), columnOf("doing", "In Arbeit"),
                                         columnOf("done", " Done ")};
  const QList<KanbanColumn> noDone{columnOf("open", "Offen"), columnOf("doing", "In Arbeit"),
                                   columnOf("done", "Archiv")};
  // Bea's open cards sum to 20 + 10 + 0 = 30 over three cards; her 8 hours in "done" join only
  // when no column counts as done, making 38 over four. Likewise the unassigned hours are 4, or 4
  // + 2 = 6. The three cards with 0 hours all lie in "open", so the unestimated count stays 3
  // either way.
  const QList<KanbanCard> cards{
      cardOf("open", "@bea:x", 20), cardOf("doing", "@bea:x", 10),  cardOf("open", "@bea:x", 0),
      cardOf("done", "@bea:x", 8),  cardOf("open", nullptr, 4),     cardOf("open", "", 0),
      cardOf("open", "@dora:x", 0), cardOf("doing", "@carl:x", 30), cardOf("done", nullptr, 2),
  };
  struct Case {
    const char* what;
    QList<KanbanColumn> columns;
    std::optional<QString> planning;
    bool hasDone;
    QStringList rows;
    double unassigned;
    int unestimated;
  };
  // With a planning, the lead times are 30/10 = 3 for Bea and 30/20 = 1.5 for Carl, with Dora last
  // for want of weekly hours. Without one, open hours decide, and Bea stays ahead of Carl at an
  // equal 30.
  const Case cases[] = {
      {"a done column with blanks, a planning",
       threeColumns,
       s("q3"),
       true,
       {s("Bea Berg 30/3/10"), s("carl 30/1/20"), s("dora 0/1/0")},
       4,
       3},
      {"no done column: every card counts",
       noDone,
       s("q3"),
       false,
       {s("Bea Berg 38/4/10"), s("carl 30/1/20"), s("dora 0/1/0")},
       6,
       3},
      {"no planning: no weekly hours, by open hours",
       threeColumns,
       std::nullopt,
       true,
       {s("Bea Berg 30/3/0"), s("carl 30/1/0"), s("dora 0/1/0")},
       4,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList asked;
    KanbanWorkloadScreen::Inputs inputs;
    inputs.cards = cards;
    inputs.columns = c.columns;
    inputs.planningId = c.planning;
    // Records each lookup as user id, "@" and planning id, so the test can check how often and in
    // what order it is called. Dora is missing from the map and gets 0, which counts as having no
    // weekly profile.
    inputs.weeklyHours = [&](const QString& userId, const QString& planningId) {
      asked << userId + s("@") + planningId;
      const auto found = weekly.find(userId);
      return found == weekly.end() ? 0.0 : found->second;
    };
    // Keeps an unknown user (nullopt) apart from a known one with an empty name, so both fallbacks
    // are exercised.
    inputs.displayName = [&](const QString& userId) -> std::optional<QString> {
      const auto found = names.find(userId);
      if (found == names.end()) return std::nullopt;
      return found->second;
    };
    const KanbanWorkload workload = KanbanWorkloadScreen::entries(inputs);
    EXPECT_EQ(workload.hasDoneColumn, c.hasDone);
    EXPECT_EQ(workload.hasPlanning, c.planning.has_value());
    EXPECT_EQ(rowsOf(workload), c.rows);
    EXPECT_DOUBLE_EQ(workload.unassignedHours, c.unassigned);
    EXPECT_EQ(workload.unestimated, c.unestimated);
    if (c.planning) {
      // Dora is asked before Carl because her first card comes earlier in the list, although her
      // row ends up below his: the lookups follow the cards, not the sorted rows.
      EXPECT_EQ(asked, (QStringList{s("@bea:x@q3"), s("@dora:x@q3"), s("@carl:x@q3")}))
          << "once per assignee, in order of first appearance";
    } else {
      EXPECT_TRUE(asked.isEmpty());
    }
  }
}

TEST(KanbanWorkload, TheOrderByLeadTimeThenOpenHoursWithoutProfileLast) {
  struct Row {
    const char* user;
    double open;
    double weekly;
  };
  struct Case {
    const char* what;
    QList<Row> rows;
    QStringList order;
  };
  // Lead time is open hours divided by weekly hours. In the first case that gives a = 1, b = 3, c
  // = 0.5. In the second, a has 50 open hours but no profile, so its -1 puts it below b with 0/10
  // = 0. In the third, a and b tie at 1 and c and d at -1, so the larger open hours go first
  // within each pair.
  const Case cases[] = {
      {"lead times, largest first", {{"@a:x", 10, 10}, {"@b:x", 30, 10}, {"@c:x", 10, 20}}, {s("b"), s("a"), s("c")}},
      {"no profile counts as -1, below a lead of 0",
       {{"@a:x", 50, 0}, {"@b:x", 0, 10}, {"@c:x", 5, 10}},
       {s("c"), s("b"), s("a")}},
      {"equal leads by open hours",
       {{"@a:x", 10, 10}, {"@b:x", 20, 20}, {"@c:x", 5, 0}, {"@d:x", 8, 0}},
       {s("b"), s("a"), s("d"), s("c")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No columns are given, so no card is taken as done, and no names are given, so the rows carry
    // the local parts "a" to "d".
    KanbanWorkloadScreen::Inputs inputs;
    std::map<QString, double> weekly;
    for (const Row& row : c.rows) {
      inputs.cards.append(cardOf("open", row.user, row.open));
      weekly[s(row.user)] = row.weekly;
    }
    inputs.planningId = s("p");
    inputs.weeklyHours = [&](const QString& userId, const QString&) { return weekly[userId]; };
    QStringList order;
    for (const KanbanWorkloadEntry& entry : KanbanWorkloadScreen::entries(inputs).entries) order << entry.displayName;
    EXPECT_EQ(order, c.order);
  }
}

TEST(KanbanWorkloadTile, LeadBarColourAndLineInGermanAndEnglish) {
  struct Case {
    ui::AppLanguage language;
    double open;
    int cards;
    double weekly;
    bool overloaded;
    double bar;
    const char* hours;
    const char* line;
  };
  // With a profile the expected bar fits half the lead time, capped at 1: 30/20 = 1.5 weeks gives
  // 0.75. Without one it fits open hours over 40, so 10 gives 0.25 and 60 is capped. A lead of
  // exactly 2.0 weeks is not yet overloaded, 3.0 is, and 60 hours without a profile are not. The
  // decimal sign and the singular or plural follow the language.
  const Case cases[] = {
      {ui::AppLanguage::german, 30, 3, 10, true, 1.0, "30h", "3 offene Karten · 10h/Woche → ~3,0 Wochen Vorlauf"},
      {ui::AppLanguage::english, 30, 3, 10, true, 1.0, "30h", "3 open cards · 10h/week → ~3.0 weeks of lead time"},
      {ui::AppLanguage::german, 30, 1, 20, false, 0.75, "30h", "1 offene Karte · 20h/Woche → ~1,5 Wochen Vorlauf"},
      {ui::AppLanguage::english, 30, 1, 20, false, 0.75, "30h", "1 open card · 20h/week → ~1.5 weeks of lead time"},
      {ui::AppLanguage::french, 7.5, 2, 2.5, true, 1.0, "7,5h",
       "2 cartes ouvertes · 2,5h/semaine → ~3,0 semaines de délai"},
      {ui::AppLanguage::german, 40, 2, 20, false, 1.0, "40h", "2 offene Karten · 20h/Woche → ~2,0 Wochen Vorlauf"},
      {ui::AppLanguage::german, 10, 1, 0, false, 0.25, "10h", "1 offene Karte · kein Wochenprofil hinterlegt"},
      {ui::AppLanguage::english, 60, 3, 0, false, 1.0, "60h", "3 open cards · no weekly profile set"},
      {ui::AppLanguage::german, 0, 2, 10, false, 0.0, "0h", "2 offene Karten · 10h/Woche → ~0,0 Wochen Vorlauf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The language is shared state rather than an argument of the tile function, so it has to be
    // set before the row is built.
    ui::setCurrentLanguage(c.language);
    // Filled by position: user id, name, open hours, open cards, weekly hours. Reordering the
    // struct's fields would silently shift these values.
    KanbanWorkloadEntry entry{s("@bea:x"), s("bea"), c.open, c.cards, c.weekly};
    const QVariantMap row = kanbanWorkloadTileRow(entry);
    EXPECT_EQ(row.value(s("overloaded")).toBool(), c.overloaded);
    EXPECT_DOUBLE_EQ(row.value(s("bar")).toDouble(), c.bar);
    EXPECT_EQ(row.value(s("hours")).toString(), s(c.hours));
    EXPECT_EQ(row.value(s("line")).toString(), s(c.line));
    EXPECT_EQ(row.value(s("key")).toString(), s("@bea:x"));
  }
  // Sets German explicitly so that the checks on the initial don't depend on which case the table
  // ends with.
  ui::setCurrentLanguage(ui::AppLanguage::german);
  // The initial is the first letter in upper case, also beyond ASCII: "éva" gives "É". Once the
  // name is cleared, "?" stands in; the user id isn't used for it.
  KanbanWorkloadEntry named{s("@x:y"), s("éva"), 0.0, 1, 0.0};
  EXPECT_EQ(kanbanWorkloadTileRow(named).value(s("initial")).toString(), s("É"));
  named.displayName.clear();
  EXPECT_EQ(kanbanWorkloadTileRow(named).value(s("initial")).toString(), s("?"));
}

}  // namespace
}  // namespace diz::kanban::workload_test
