#include "plugins/lists/poll_records.h"

#include "base/text.h"
#include "log/dev_log.h"

#include <QRegularExpression>

namespace diz::plugins::lists {

namespace {

qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

std::optional<qint64> parseIsoMicros(const QString& text) {
  static const QRegularExpression fraction(QStringLiteral(R"((T\d{2}:\d{2}:\d{2})[.,](\d+))"));
  QString whole = text;
  qint64 fractionMicros = 0;
  const QRegularExpressionMatch match = fraction.match(text);
  if (match.hasMatch()) {
    fractionMicros = match.captured(2).left(6).leftJustified(6, QLatin1Char('0')).toLongLong();
    whole.replace(match.capturedStart(), match.capturedLength(), match.captured(1));
  }
  const QDateTime parsed = QDateTime::fromString(whole, Qt::ISODate);
  if (!parsed.isValid()) return std::nullopt;
  return parsed.toMSecsSinceEpoch() * 1000 + fractionMicros;
}

QDateTime localTimeOfMicros(qint64 micros) { return QDateTime::fromMSecsSinceEpoch(floorDiv(micros, 1000)); }

QString textKey(const Json& content, const char* key, const QString& fallback) {
  return optionalTextKey(content, key).value_or(fallback);
}

std::optional<QString> optionalTextKey(const Json& content, const char* key) {
  const auto found = content.find(key);
  if (found == content.end()) return std::nullopt;
  if (!found->is_string()) throw WrongKeyType(key);
  return toQString(found->get<std::string>());
}

bool boolKey(const Json& content, const char* key, bool fallback) {
  const auto found = content.find(key);
  if (found == content.end()) return fallback;
  if (!found->is_boolean()) throw WrongKeyType(key);
  return found->get<bool>();
}

QStringList textListKey(const Json& content, const char* key) {
  QStringList list;
  const auto found = content.find(key);
  if (found == content.end()) return list;
  if (!found->is_array()) throw WrongKeyType(key);
  for (const Json& element : *found) {
    list.append(element.is_string() ? toQString(element.get<std::string>()) : toQString(element.dump()));
  }
  return list;
}

void logSkippedVersion(const QString& tag, const QString& eventId, const char* key) {
  log::devLog(tag, QStringLiteral("Eintrag ") + eventId + QStringLiteral(" übersprungen: ") + QString::fromLatin1(key));
}

}  // namespace diz::plugins::lists
