/*
 * Builds the texts of a chat's presence and typing lines and the brightness of the typing dots.
 * Each text function picks one row of a constant table by language code and joins its pieces
 * around an age or the users' names. The presence label first asks the online test and only then
 * falls back to offline or an age. No state is kept: the caller passes the current time, the
 * language and the animation value.
 */
#include "chat/indicators/presence_labels.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace diz::chat {

namespace {

struct IndicatorTexts {
  const char* code;
  const char16_t* online;
  const char16_t* offline;
  // Around the age: prefix + age + suffix.
  const char16_t* activePrefix;
  const char16_t* activeSuffix;
  const char16_t* encrypted;
  const char16_t* typingOne;
  const char16_t* typingMany;
};

// Row order matters: textsFor falls back to index 1, so English must stay second. Removing a row
// without lowering the 7 would leave an entry of null pointers at the end.
constexpr std::array<IndicatorTexts, 7> kTexts{{
    {"de", u"Online", u"Offline", u"Aktiv vor ", u"", u"Verschlüsselt", u" schreibt...", u"schreiben..."},
    {"en", u"Online", u"Offline", u"Active ", u" ago", u"Encrypted", u" is typing...", u"are typing..."},
    {"nl", u"Online", u"Offline", u"Actief ", u" geleden", u"Versleuteld", u" schrijft...", u"schrijven..."},
    {"fr", u"En ligne", u"Hors ligne", u"Actif il y a ", u"", u"Chiffré", u" écrit...", u"écrivent..."},
    {"es", u"En línea", u"Desconectado", u"Activo hace ", u"", u"Cifrado", u" está escribiendo...",
     u"están escribiendo..."},
    {"it", u"Online", u"Offline", u"Attivo ", u" fa", u"Crittografata", u" sta scrivendo...", u"stanno scrivendo..."},
    {"pt", u"Online", u"Offline", u"Ativo há ", u"", u"Criptografado", u" está digitando...", u"estão digitando..."},
}};

const IndicatorTexts& textsFor(const QString& languageCode) {
  for (const IndicatorTexts& texts : kTexts) {
    // The match is exact: "de" finds its row, while "DE" or "de-DE" ends at the fallback.
    if (languageCode == QLatin1String(texts.code)) return texts;
  }
  return kTexts.at(1);
}

QString text(const char16_t* value) { return QString::fromUtf16(value); }

// The abbreviated month and day of the language's locale ("MMMd").
QString monthAndDay(const QDate& date, const QString& languageCode) {
  const QLocale locale(languageCode);
  const QString month = locale.monthName(date.month(), QLocale::ShortFormat);
  const QString day = QString::number(date.day());
  // Languages that put the month first; the rest write the day first.
  if (languageCode == QLatin1String("en")) return month + QLatin1Char(' ') + day;
  if (languageCode == QLatin1String("de")) return day + QStringLiteral(". ") + month;
  return day + QLatin1Char(' ') + month;
}

}  // namespace

bool isRecentlyOnline(const backend::PresenceEntry& entry, const QDateTime& now) {
  if (entry.presence != backend::DizPresence::online) return false;
  if (!entry.lastActive || !entry.lastActive->isValid()) return true;
  // Inclusive: 300 s still counts, 301 s does not. An activity time ahead of now gives a negative
  // difference and counts as online.
  return entry.lastActive->secsTo(now) <= kRecentlyOnline.count();
}

QString presenceLabel(const backend::PresenceEntry& entry, const QDateTime& now, const QString& languageCode) {
  const IndicatorTexts& texts = textsFor(languageCode);
  if (isRecentlyOnline(entry, now)) return text(texts.online);
  if (!entry.lastActive || !entry.lastActive->isValid()) return text(texts.offline);
  // An activity time ahead of now would otherwise give a negative age: -90 s would read "-1m"
  // instead of "0m".
  const qint64 seconds = std::max<qint64>(0, entry.lastActive->secsTo(now));
  // Whole divisions round down: 3599 s reads "59m", 7199 s reads "1h", and from 86400 s on the
  // date is shown.
  const qint64 minutes = seconds / 60;
  const qint64 hours = minutes / 60;
  QString age;
  if (minutes < 60) {
    age = QString::number(minutes) + QLatin1Char('m');
  } else if (hours < 24) {
    age = QString::number(hours) + QLatin1Char('h');
  } else {
    age = monthAndDay(entry.lastActive->toLocalTime().date(), languageCode);
  }
  return text(texts.activePrefix) + age + text(texts.activeSuffix);
}

QString labelEncrypted(const QString& languageCode) { return text(textsFor(languageCode).encrypted); }

QString typingText(const QList<backend::DizUser>& users, const QString& languageCode) {
  if (users.isEmpty()) return {};
  QStringList names;
  names.reserve(users.size());
  for (const backend::DizUser& user : users) {
    names << (user.displayName && !user.displayName->isEmpty() ? *user.displayName : user.userId);
  }
  const IndicatorTexts& texts = textsFor(languageCode);
  if (names.size() == 1) return names.first() + text(texts.typingOne);
  // typingOne brings its own leading space, typingMany does not, so it is added here.
  return names.join(QStringLiteral(", ")) + QLatin1Char(' ') + text(texts.typingMany);
}

double typingDotOpacity(int dot, double t) {
  double m = std::fmod(t - 0.2 * dot, 1.0);
  // fmod keeps the sign of its first argument. Dot 2 at t = 0.1 gives -0.3, which wraps to 0.7 and
  // an opacity of 1.0 - 1.4 * 0.2 = 0.72.
  if (m < 0) m += 1.0;
  const double opacity = m < 0.5 ? 0.3 + 1.4 * m : 1.0 - 1.4 * (m - 0.5);
  return std::clamp(opacity, 0.3, 1.0);
}

}  // namespace diz::chat
