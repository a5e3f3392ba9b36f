// The presence and typing lines' texts, the typing dots, role colours and the slider's rule.
#include "chat/indicators/pinned_events.h"
#include "chat/indicators/presence_labels.h"
#include "chat/indicators/role_colours.h"

#include "backend/base/json.h"

#include <QLocale>

#include <gtest/gtest.h>

using diz::Json;
using diz::backend::DizPresence;
using diz::backend::DizUser;
using diz::backend::PresenceEntry;
using namespace diz::chat;

namespace {

// A fixed moment in UTC that is handed to each function under test as the present, so no result
// depends on when the tests run.
const QDateTime kNow = QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);

// Without a number of seconds the last activity stays unset, which is a case of its own and not
// the same as 0 seconds ago.
PresenceEntry presence(DizPresence state, std::optional<qint64> secondsAgo) {
  PresenceEntry entry{QStringLiteral("@anna:hs"), state, {}};
  if (secondsAgo) entry.lastActive = kNow.addSecs(-*secondsAgo);
  return entry;
}

// Online needs the state `online` and an activity at most 300 seconds old, or none given: 300
// passes, 301 does not. Otherwise the label tells the age, cut down to whole units: 301 s are 5m,
// 30 s are 0m, and 23 h 59 min are 23h. Minutes are used below 60 minutes and hours below a day.
// Without an activity time, a state other than online reads as offline.
TEST(PresenceLabel, ReadsOnlineOfflineOrTheAgeOfTheLastActivity) {
  const struct {
    DizPresence state;
    std::optional<qint64> secondsAgo;
    const char* language;
    bool online;
    QString label;
  } cases[] = {
      {DizPresence::online, 4 * 60, "de", true, QStringLiteral("Online")},
      {DizPresence::online, 300, "de", true, QStringLiteral("Online")},
      {DizPresence::online, 301, "de", false, QStringLiteral("Aktiv vor 5m")},
      {DizPresence::online, 6 * 60, "de", false, QStringLiteral("Aktiv vor 6m")},
      {DizPresence::unavailable, 30, "de", false, QStringLiteral("Aktiv vor 0m")},
      // Online now without an activity time: the server leaves it out for a user active now.
      {DizPresence::online, std::nullopt, "de", true, QStringLiteral("Online")},
      {DizPresence::offline, std::nullopt, "de", false, QStringLiteral("Offline")},
      {DizPresence::unavailable, std::nullopt, "fr", false, QStringLiteral("Hors ligne")},
      {DizPresence::offline, 59 * 60, "de", false, QStringLiteral("Aktiv vor 59m")},
      {DizPresence::offline, 60 * 60, "de", false, QStringLiteral("Aktiv vor 1h")},
      {DizPresence::offline, 23 * 3600 + 59 * 60, "de", false, QStringLiteral("Aktiv vor 23h")},
      {DizPresence::offline, 3 * 3600, "en", false, QStringLiteral("Active 3h ago")},
      {DizPresence::offline, 3 * 3600, "nl", false, QStringLiteral("Actief 3h geleden")},
      {DizPresence::offline, 3 * 3600, "it", false, QStringLiteral("Attivo 3h fa")},
      {DizPresence::offline, 3 * 3600, "pt", false, QStringLiteral("Ativo há 3h")},
      {DizPresence::offline, 3 * 3600, "es", false, QStringLiteral("Activo hace 3h")},
      {DizPresence::online, 3, "es", true, QStringLiteral("En línea")},
      // An unknown language reads as English.
      {DizPresence::online, 3, "xx", true, QStringLiteral("Online")},
  };
  for (const auto& c : cases) {
    const PresenceEntry entry = presence(c.state, c.secondsAgo);
    const QString language = QString::fromLatin1(c.language);
    // Both functions get the same entry and the same present, so the flag and the label are held
    // to one rule and cannot drift apart at the limit of 300 seconds.
    EXPECT_EQ(isRecentlyOnline(entry, kNow), c.online) << c.label.toStdString();
    EXPECT_EQ(presenceLabel(entry, kNow, language), c.label);
  }
}

// Exactly 24 hours is the first age shown as a date; one minute less would still read 23h.
TEST(PresenceLabel, ADayOrMoreAgoNamesTheMonthAndDay) {
  const PresenceEntry entry = presence(DizPresence::offline, 24 * 3600);
  // The label names the day in local time, so the expected day is worked out the same way. The
  // activity is at 12:00 UTC on 15 December, which is already 01:00 on the 16th in a zone 13 hours
  // ahead, and a fixed 15 would fail there.
  const QDate day = entry.lastActive->toLocalTime().date();
  // The short month name is asked of QLocale and not written out, because its spelling belongs to
  // the locale data and can change with the Qt in use.
  const QString month = QLocale(QStringLiteral("de")).monthName(day.month(), QLocale::ShortFormat);
  EXPECT_EQ(presenceLabel(entry, kNow, QStringLiteral("de")),
            QStringLiteral("Aktiv vor %1. %2").arg(day.day()).arg(month));
  const QString english = QLocale(QStringLiteral("en")).monthName(day.month(), QLocale::ShortFormat);
  // The order is part of the language: English puts the month before the day, while German puts
  // the day first with a dot after it.
  EXPECT_EQ(presenceLabel(entry, kNow, QStringLiteral("en")),
            QStringLiteral("Active %1 %2 ago").arg(english).arg(day.day()));
}

// Each language is checked by its full text, so a missing translation that fell back to English
// would show up here.
TEST(PresenceLabel, EncryptedInEveryLanguage) {
  const struct {
    const char* language;
    QString text;
  } cases[] = {
      {"de", QStringLiteral("Verschlüsselt")}, {"en", QStringLiteral("Encrypted")},
      {"nl", QStringLiteral("Versleuteld")},   {"fr", QStringLiteral("Chiffré")},
      {"es", QStringLiteral("Cifrado")},       {"it", QStringLiteral("Crittografata")},
      {"pt", QStringLiteral("Criptografado")},
  };
  for (const auto& c : cases) EXPECT_EQ(labelEncrypted(QString::fromLatin1(c.language)), c.text) << c.language;
}

// An empty list gives an empty text, one user takes the singular verb and two or more take the
// plural one. The names are joined by commas in the order given, without an "and" that would need
// translating.
TEST(TypingText, NamesOneOrSeveralTypingUsers) {
  const DizUser anna{QStringLiteral("@anna:hs"), QStringLiteral("Anna")};
  const DizUser ben{QStringLiteral("@ben:hs"), QStringLiteral("Ben")};
  // The user without a name and the one below with an empty name look alike on screen but are
  // different values. Both must fall back to the id, or the line would begin with a bare verb.
  const DizUser nameless{QStringLiteral("@x:hs")};
  const DizUser blank{QStringLiteral("@y:hs"), QString()};
  const struct {
    QList<DizUser> users;
    const char* language;
    QString text;
  } cases[] = {
      {{}, "de", QString()},
      {{nameless}, "de", QStringLiteral("@x:hs schreibt...")},
      {{blank}, "de", QStringLiteral("@y:hs schreibt...")},
      {{anna, ben}, "de", QStringLiteral("Anna, Ben schreiben...")},
      {{anna}, "en", QStringLiteral("Anna is typing...")},
      {{anna, ben, nameless}, "en", QStringLiteral("Anna, Ben, @x:hs are typing...")},
      {{anna}, "nl", QStringLiteral("Anna schrijft...")},
      {{anna, ben}, "nl", QStringLiteral("Anna, Ben schrijven...")},
      {{anna}, "fr", QStringLiteral("Anna écrit...")},
      {{anna, ben}, "fr", QStringLiteral("Anna, Ben écrivent...")},
      {{anna}, "es", QStringLiteral("Anna está escribiendo...")},
      {{anna, ben}, "es", QStringLiteral("Anna, Ben están escribiendo...")},
      {{anna}, "it", QStringLiteral("Anna sta scrivendo...")},
      {{anna, ben}, "it", QStringLiteral("Anna, Ben stanno scrivendo...")},
      {{anna}, "pt", QStringLiteral("Anna está digitando...")},
      {{anna, ben}, "pt", QStringLiteral("Anna, Ben estão digitando...")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(typingText(c.users, QString::fromLatin1(c.language)), c.text) << c.text.toStdString();
  }
}

// With m as t − 0.2 × dot wrapped into 0..1, the opacity rises as 0.3 + 1.4 m up to m = 0.5 and
// falls as 1 − 1.4 (m − 0.5) after it. For dot 2 at t = 0.25, m is −0.15 and wraps to 0.85, which
// gives 0.51. Without the wrap the later dots would leave the range at the start of each cycle.
TEST(TypingDots, EachDotPulsesOncePerCycleAFifthAfterTheOneBefore) {
  // Never outside 0.3..1, whatever the value.
  for (double t = -1.0; t <= 2.0; t += 0.01) {
    for (int dot = 0; dot < 3; ++dot) {
      // The small margin allows for rounding at the ends of the range. The loop runs from −1 to 2
      // and so also covers values outside one cycle.
      EXPECT_GE(typingDotOpacity(dot, t), 0.3 - 1e-12);
      EXPECT_LE(typingDotOpacity(dot, t), 1.0 + 1e-12);
    }
  }
  const struct {
    double t;
    std::array<double, 3> opacity;
  } cases[] = {
      // dot 0 at its start; dot 1: m 0.8 (1 - 1.4 * 0.3); dot 2: m 0.6.
      {0.0, {0.3, 0.58, 0.86}},
      // dot 0: m 0.25; dot 1: m 0.05; dot 2: m 0.85 (fading: 1 - 1.4 * 0.35 = 0.51).
      {0.25, {0.65, 0.37, 0.51}},
      // dot 0 at its top; dot 1 m 0.3; dot 2 m 0.1.
      {0.5, {1.0, 0.72, 0.44}},
      // dot 0 almost faded: m 0.99; dot 1: m 0.79; dot 2: m 0.59.
      {0.99, {0.314, 0.594, 0.874}},
  };
  for (const auto& c : cases) {
    for (int dot = 0; dot < 3; ++dot) {
      EXPECT_NEAR(typingDotOpacity(dot, c.t), c.opacity.at(std::size_t(dot)), 1e-9) << "t " << c.t << " dot " << dot;
    }
  }
}

// The # may be missing here, and a text that is no colour gives the fixed 0xFF7289DA instead of an
// empty result, so callers need no check of their own. Six digits become opaque, while eight keep
// the alpha they bring, as 0x80 in the third row.
TEST(RoleColour, ReadsHexColoursOpaqueAndFallsBackForTheRest) {
  const struct {
    const char* text;
    QRgb argb;
  } cases[] = {
      {"#3498DB", 0xFF3498DB},
      {"3498db", 0xFF3498DB},
      {"#803498DB", 0x803498DB},
      // The short form is the long one, never a colour without alpha.
      {"#abc", 0xFFAABBCC},
      {"#FFF", 0xFFFFFFFF},
      {"kein Hex", 0xFF7289DA},
      {"#12G456", 0xFF7289DA},
      {"", 0xFF7289DA},
      {"#", 0xFF7289DA},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseSolidHexColour(QString::fromUtf8(c.text)).rgba(), c.argb) << c.text;
  }
}

TEST(RoleColour, OffersTheTenChoicesInOrder) {
  const QStringList choices = roleColourChoices();
  // Checked with ASSERT because first() and at(5) below need a list that is long enough.
  ASSERT_EQ(choices.size(), 10);
  EXPECT_EQ(choices.first(), QStringLiteral("#E74C3C"));
  EXPECT_EQ(choices.at(5), QStringLiteral("#E91E63"));
  EXPECT_EQ(choices.last(), QStringLiteral("#95A5A6"));
  for (const QString& choice : choices) EXPECT_EQ(parseSolidHexColour(choice).alpha(), 255) << choice.toStdString();
}

// A press gives x / width held within 0..1, so dragging past either end stays at that end: 250 of
// 200 is 1 and −5 is 0. A width of 0, as before the first layout, gives 0 and is not divided by.
TEST(GradientSlider, TurnsThePointerIntoAValueAndTheValueIntoTheThumb) {
  const struct {
    double x;
    double width;
    double value;
  } presses[] = {
      {200, 200, 1.0}, {250, 200, 1.0}, {-5, 200, 0.0}, {0, 200, 0.0}, {50, 200, 0.25}, {10, 0, 0.0},
  };
  for (const auto& p : presses)
    EXPECT_DOUBLE_EQ(gradientSliderValue(p.x, p.width), p.value) << p.x << " of " << p.width;

  const struct {
    double value;
    double width;
    double x;
  } thumbs[] = {
      {0.0, 228, 0}, {1.0, 228, 200}, {0.5, 228, 100}, {1.5, 228, 200}, {-1, 228, 0}, {0.5, 20, 0},
  };
  // The thumb is 28 wide and has to stay on the track, so it travels width − 28: of 228 that is
  // 200, and the value 0.5 puts it at 100. The value is clamped first. On a track of 20, narrower
  // than the thumb, the position is 0 and not negative.
  for (const auto& t : thumbs) EXPECT_DOUBLE_EQ(gradientSliderThumbX(t.value, t.width, 28), t.x) << t.value;
}

// There are two kinds of empty answer. No content, no "pinned" key or a "pinned" that is not a
// list all mean that nothing is pinned and give an empty list. A list with an entry that is not a
// text gives no value at all, and its valid "$a" is not handed out alone.
TEST(PinnedEvents, ReadTheIdsOfAListOnly) {
  const struct {
    std::optional<Json> content;
    std::optional<QStringList> ids;
  } cases[] = {
      {std::nullopt, QStringList{}},
      {Json::object(), QStringList{}},
      {Json{{"pinned", "$a"}}, QStringList{}},
      {Json{{"pinned", Json::array()}}, QStringList{}},
      {Json{{"pinned", {"$a", "$b"}}}, QStringList{QStringLiteral("$a"), QStringLiteral("$b")}},
      {Json{{"pinned", Json::array({"$a", 3})}}, std::nullopt},
  };
  for (const auto& c : cases) {
    // The content is printed only if there is one, as a missing optional must not be dereferenced
    // for the failure text.
    EXPECT_EQ(pinnedEventIdsOf(c.content), c.ids) << (c.content ? c.content->dump() : std::string("none"));
  }
}

}  // namespace
