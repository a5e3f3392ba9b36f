/*
 * Builds the texts shown for date polls, and holds two small rules for polls of the SpaceDoodle
 * type: the next vote on a tap and the leading options. The functions keep no state between calls,
 * apart from one constant locale. Dates go through germanDate and so look German in every
 * language, while some words are picked by language through I18n and others are fixed German.
 */
#include "plugins/lists/date_polls/doodle_texts.h"

#include "ui/i18n.h"

#include <QLocale>

#include <algorithm>

namespace diz::plugins::lists {

// The locale is named outright, so day names do not follow the system's language. It is built
// once, on the first call.
QString germanDate(const QDateTime& time, const QString& pattern) {
  static const QLocale german(QLocale::German, QLocale::Germany);
  return german.toString(time, pattern);
}

// The position in the list stands for the language: German, English, Dutch, French, Spanish,
// Italian, Portuguese. The other lists here use the same order, so a text put in the middle would
// shift those after it.
QString allDayWord() {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(
      {u"Ganztägig", u"All day", u"Hele dag", u"Toute la journée", u"Todo el día", u"Tutto il giorno", u"Todo o dia"}));
}

QString pickTimeWord() {
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Uhrzeit wählen", u"Pick a time", u"Tijd kiezen", u"Choisir une heure", u"Elegir hora",
                             u"Scegli un orario", u"Escolher hora"}));
}

QString allDayQuestion() {
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Gilt der Vorschlag den ganzen Tag oder zu einer bestimmten Uhrzeit?",
                             u"Is this proposal for the whole day or at a specific time?",
                             u"Geldt dit voorstel de hele dag of op een bepaald tijdstip?",
                             u"Cette proposition vaut-elle pour toute la journée ou à une heure précise\u00A0?",
                             u"¿La propuesta es para todo el día o a una hora concreta?",
                             u"La proposta vale per tutto il giorno o a un orario preciso?",
                             u"A proposta é para o dia todo ou a uma hora específica?"}));
}

// startOfDay gives the first moment that exists on that day, which matters in zones where a clock
// change skips midnight.
QString allDayQuestionTitle(const QDate& day) { return germanDate(day.startOfDay(), QStringLiteral("ddd, dd.MM.")); }

// An all-day slot returns early, so its end is not shown. A timed slot's end appears as a time
// alone, as in "18:00 – 20:30", without a date even when it falls on another day.
QString doodleSlotLabel(const DoodleSlot& slot) {
  const QDateTime start = slot.start.toLocalTime();
  if (slot.allDay) return germanDate(start, QStringLiteral("ddd, dd.MM.")) + QStringLiteral(" · ") + allDayWord();
  QString label = germanDate(start, QStringLiteral("ddd, dd.MM. · HH:mm"));
  if (slot.end) label += QStringLiteral(" – ") + germanDate(slot.end->toLocalTime(), QStringLiteral("HH:mm"));
  return label;
}

// The decided slot counts only while the poll is closed. Only exactly 1 takes the singular, so no
// answers read "0 Personen haben geantwortet".
QString doodleStatusLine(const Doodle& doodle, int respondents) {
  QString state;
  if (!doodle.closed) {
    state = QStringLiteral("Offen");
  } else if (doodle.decidedSlot) {
    const int decided = *doodle.decidedSlot;
    // A decided index that names no slot any more (slots removed after fixing) shows as closed.
    state = decided >= 0 && decided < doodle.dateSlots.size()
                ? QStringLiteral("Festgelegt: ") + doodleSlotLabel(doodle.dateSlots.at(decided))
                : QStringLiteral("Geschlossen");
  } else {
    state = QStringLiteral("Geschlossen");
  }
  const QString people = respondents == 1
                             ? QStringLiteral("1 Person hat geantwortet")
                             : QString::number(respondents) + QStringLiteral(" Personen haben geantwortet");
  return state + QStringLiteral(" · ") + people;
}

QString doodleCountsLine(const DoodleSlotTally& tally) {
  return QString::number(tally.yes.size()) + QStringLiteral("× ja · ") + QString::number(tally.maybe.size()) +
         QStringLiteral("× vielleicht · ") + QString::number(tally.no.size()) + QStringLiteral("× nein");
}

// Takes its own copy, since it sorts. At most three names are written out: D, B, A, E, C becomes
// "A, B, C +2".
QString yesNamesLine(QStringList names) {
  names.sort();
  if (names.size() <= 3) return names.join(QStringLiteral(", "));
  return names.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(" +") + QString::number(names.size() - 3);
}

// Takes the first and last option by position, so the range is right only when the options are in
// time order. One option gives a single date, and none gives a dash on both sides.
QString spaceDoodleDateRange(const SpaceDoodle& doodle) {
  const QString dash = QStringLiteral("–");
  const auto day = [](const QDateTime& time) { return germanDate(time.toLocalTime(), QStringLiteral("dd.MM.yyyy")); };
  if (doodle.options.size() == 1) return day(doodle.options.constFirst());
  const QString first = doodle.options.isEmpty() ? dash : day(doodle.options.constFirst());
  const QString last = doodle.options.isEmpty() ? dash : day(doodle.options.constLast());
  return first + QStringLiteral(" – ") + last;
}

QString spaceDoodleCardLine(const SpaceDoodle& doodle) {
  return ui::I18n::translate(QStringLiteral("{n} Optionen"), {{QStringLiteral("n"), doodle.options.size()}}) +
         QStringLiteral(" · ") + spaceDoodleDateRange(doodle);
}

QString spaceDoodleOptionDate(const QDateTime& option) {
  return germanDate(option.toLocalTime(), QStringLiteral("ddd, dd.MM.yyyy"));
}

QString spaceDoodleOptionTime(const QDateTime& option, bool allDay) {
  return allDay ? allDayWord() : germanDate(option.toLocalTime(), QStringLiteral("HH:mm"));
}

// The line break in the pattern puts the weekday above the date.
QString spaceDoodleColumnHead(const QDateTime& option) {
  return germanDate(option.toLocalTime(), QStringLiteral("ddd\ndd.MM."));
}

// Four taps lead back to the start: none, yes, maybe, no, none. An unknown value is treated like
// no answer and becomes yes.
int nextDoodleVote(int value) {
  switch (value) {
    case kDoodleNoAnswer: return kDoodleYes;
    case kDoodleYes: return kDoodleMaybe;
    case kDoodleMaybe: return kDoodleNo;
    case kDoodleNo: return kDoodleNoAnswer;
    default: return kDoodleYes;
  }
}

// A display name of spaces alone counts as missing. Otherwise the part before the first colon is
// used without its leading @, so "@user:server" gives "user".
QString spaceDoodleVoterName(const QString& displayName, const QString& userId) {
  if (!displayName.trimmed().isEmpty()) return displayName;
  QString local = userId.section(QLatin1Char(':'), 0, 0);
  if (local.startsWith(QLatin1Char('@'))) local.remove(0, 1);
  return local;
}

// Returns every index that shares the highest count: 2, 0, 2 gives 0 and 2.
QList<int> bestSpaceDoodleOptions(const QList<int>& yesCounts) {
  QList<int> best;
  if (yesCounts.isEmpty()) return best;
  const int top = *std::max_element(yesCounts.cbegin(), yesCounts.cend());
  // Without any yes all options would tie at zero and all be marked as best, so none is.
  if (top <= 0) return best;
  for (int i = 0; i < yesCounts.size(); ++i) {
    if (yesCounts.at(i) == top) best.append(i);
  }
  return best;
}

}  // namespace diz::plugins::lists
