/*
 * Builds the wording of the to-do screens from plain counts, flags and millisecond times, keeping
 * no state between calls. Texts that go through the local tr are handed on as a German source with
 * named values to be translated; texts returned as a QStringLiteral bypass it and stay German. Due
 * times are milliseconds since the epoch, with 0 standing for no due date, and pass through
 * localTimeOf before they are formatted or turned into a day.
 */
#include "plugins/lists/todo/todo_texts.h"

#include "plugins/lists/date_polls/doodle_texts.h"
#include "ui/i18n.h"

#include <QDateTime>

namespace diz::plugins::lists {

namespace {

// The keys in params have to match the names in braces in the source, such as "offen" for {offen}.
QString tr(const char16_t* source, const QVariantMap& params = {}) {
  return ui::I18n::translate(QString::fromUtf16(source), params);
}

// The day and weekday shown are those of the device's time zone, so one instant can read as
// different dates on two devices.
QDateTime localTimeOf(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime(); }

}  // namespace

QString todoCountLine(int open, int done) {
  // The sum is tested, not the open count alone: 0 open and 3 done still gives "0 offen · 3
  // erledigt".
  if (open + done == 0) return tr(u"Noch nichts drauf");
  return tr(u"{offen} offen · {erledigt} erledigt",
            {{QStringLiteral("offen"), open}, {QStringLiteral("erledigt"), done}});
}

QString todoOverdueLine(int overdue) {
  if (overdue <= 0) return {};
  // The singular is a source text of its own, so a language whose singular and plural differ can
  // word it separately.
  if (overdue == 1) return tr(u"1 überfällig");
  return tr(u"{n} überfällig", {{QStringLiteral("n"), overdue}});
}

QString todoAdminOnlyLine() { return tr(u"Nur Admins verteilen"); }

// Trimming serves the test only; the name itself stays as typed.
bool canCreateTodoList(const QString& name) { return !name.trimmed().isEmpty(); }

QString todoModeTitle(bool adminOnly) {
  return adminOnly ? QStringLiteral("Nur Admins verteilen") : QStringLiteral("Jeder weist sich selbst zu");
}

QString todoModeSubtitle(bool adminOnly) {
  return adminOnly ? tr(u"Nur wer im Chat Admin ist, verteilt die Aufgaben") : tr(u"Jeder nimmt sich, was er erledigt");
}

QString todoOnlyMineLabel(int ownOpen) {
  if (ownOpen <= 0) return tr(u"Nur meine");
  return tr(u"Nur meine ({n})", {{QStringLiteral("n"), ownOpen}});
}

QString todoEmptyText(bool onlyMine) {
  return onlyMine ? tr(u"Dir ist gerade nichts zugewiesen.")
                  : tr(u"Noch nichts drauf. Tipp unten die erste Aufgabe ein.");
}

QString todoDueChip(qint64 dueAtMs) {
  if (dueAtMs == 0) return {};
  return germanDate(localTimeOf(dueAtMs), QStringLiteral("ddd, dd.MM."));
}

QString todoAssigneeChip(bool own, const QString& name) { return own ? tr(u"Ich") : name; }

QString todoDoneByChip(bool own, const QString& name) {
  return QStringLiteral("von ") + (own ? QStringLiteral("mir") : name);
}

QString todoAssignHeading(const QString& title) {
  return tr(u"„{titel}\" zuweisen", {{QStringLiteral("titel"), title}});
}

QString todoNobodyLabel() { return tr(u"Niemandem"); }

QString todoMemberLabel(bool own, const QString& displayName, const QString& userId) {
  if (own) return tr(u"Mir");
  return displayName.isEmpty() ? userId : displayName;
}

QString todoAssignRefusal() { return tr(u"Bei dieser Liste verteilen nur Admins die Aufgaben."); }

QString todoBlankTitleRefusal() { return tr(u"Ohne Titel lässt sich die Aufgabe nicht sichern."); }

QString todoDeleteListMessage(const QString& name) {
  return tr(u"„{name}\" wird für alle im Chat gelöscht — samt aller Aufgaben.", {{QStringLiteral("name"), name}});
}

QList<QVariantMap> todoMenuItems(int doneCount, bool mayDelete) {
  // The values are the same in every language while the labels are translated, so a choice has to
  // be recognised by its value.
  const auto entry = [](const char16_t* label, const char* value) {
    return QVariantMap{{QStringLiteral("label"), tr(label)}, {QStringLiteral("value"), QString::fromLatin1(value)}};
  };
  QList<QVariantMap> items{entry(u"Umbenennen", "rename")};
  if (doneCount > 0) items.append(entry(u"Erledigte entfernen", "clear_done"));
  if (mayDelete) items.append(entry(u"Liste löschen", "delete"));
  return items;
}

QString todoEditorDueText(qint64 dueAtMs) {
  if (dueAtMs == 0) return tr(u"Kein Termin");
  return germanDate(localTimeOf(dueAtMs), QStringLiteral("dddd, dd.MM.yyyy"));
}

QStringList todoPriorityLabels() {
  return {QStringLiteral("Niedrig"), QStringLiteral("Normal"), QStringLiteral("Hoch")};
}

// The inverse of localTimeOf(...).date() in the same time zone, so a chosen day comes back as that
// day when the editor reads it again.
qint64 todoDueTimeOf(const QDate& day) { return day.startOfDay().toMSecsSinceEpoch(); }

TodoDueRange todoDueRange(qint64 dueAtMs, const QDate& today) {
  TodoDueRange range;
  // With today in 2025 the choice runs from 1 January 2024 to 1 January 2030, whatever the month
  // of today.
  range.first = QDate(today.year() - 1, 1, 1);
  range.last = QDate(today.year() + 5, 1, 1);
  // A due date outside the days offered opens the choice at that day as it is.
  range.initial = dueAtMs != 0 ? localTimeOf(dueAtMs).date() : today;
  return range;
}

}  // namespace diz::plugins::lists
