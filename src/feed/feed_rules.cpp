/*
 * Holds the feed's rules as functions without shared state: which messages are status posts, when
 * they expire, what text a card shows, and how settings and exclusions are read from and written
 * to JSON. The readers accept absent or wrongly typed JSON and fall back to a default or an empty
 * result. Readers and writers come in pairs that must keep the same keys and formats, such as
 * expiryMarker() with isExpired().
 */
#include "feed/feed_rules.h"

#include "base/text.h"
#include "ui/i18n.h"

#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTimeZone>

namespace diz::feed {

namespace {

// A missing key, a value that is not text and a non-object all give an empty text, so callers
// can't tell these from a stored empty one.
QString jsonText(const Json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  return toQString(it->get<std::string>());
}

// Gives 72 hours as 3 days, but 24 as 24 hours and 50 as 50 hours, since only full multiples of 24
// become days. One hour has its own singular wording.
QString unit(Period period) {
  const qint64 hours = period.count();
  // 24 hours stay hours; whole days from two on.
  const bool days = hours % 24 == 0 && hours >= 48;
  const qint64 count = days ? hours / 24 : hours;
  if (!days && count == 1) {
    return QStringLiteral("1") + ui::I18n::pickLocalized(ui::I18n::languageMap(
                                     {u" Stunde", u" hour", u" uur", u" heure", u" hora", u" ora", u" hora"}));
  }
  const QVariantMap words =
      days ? ui::I18n::languageMap({u" Tage", u" days", u" dagen", u" jours", u" días", u" giorni", u" dias"})
           : ui::I18n::languageMap({u" Stunden", u" hours", u" uur", u" heures", u" horas", u" ore", u" horas"});
  return QString::number(count) + ui::I18n::pickLocalized(words);
}

}  // namespace

// Replies and edits are left out as well as redacted messages. While the creator is unknown, no
// message counts as a post.
bool isStatusPost(const backend::DizMessage& message, const std::optional<QString>& creatorId) {
  if (message.eventType != QStringLiteral("m.room.message") || message.isRedacted) return false;
  if (message.replyToEventId || message.replacesEventId) return false;
  if (!creatorId || creatorId->isEmpty()) return false;
  return message.senderId == *creatorId;
}

// Gives microseconds since the epoch, or none for a text that does not fit the pattern or names an
// impossible date or time. The fraction is handled apart because QDateTime keeps only
// milliseconds.
std::optional<qint64> isoMicros(const QString& text) {
  static const QRegularExpression form(
      QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})(?:\.(\d+))?(Z|[+-]\d{2}:?\d{2})?$)"));
  const QRegularExpressionMatch match = form.match(text.trimmed());
  if (!match.hasMatch()) return std::nullopt;
  const QString zone = match.captured(3);
  // A time without a zone is read as UTC.
  QDateTime whole =
      QDateTime::fromString(match.captured(1) + (zone.isEmpty() ? QStringLiteral("Z") : zone), Qt::ISODate);
  if (!whole.isValid()) return std::nullopt;
  // Cut or padded to six digits, so that "5" counts as 500000 microseconds and "1234567" as
  // 123456.
  QString fraction = match.captured(2).left(6);
  while (fraction.size() < 6) fraction.append(QLatin1Char('0'));
  return whole.toMSecsSinceEpoch() * 1000 + fraction.toLongLong();
}

// A post with no marker or an unreadable time does not expire, and one whose end equals now has
// not expired yet.
bool isExpired(const std::optional<Json>& marker, qint64 nowMicros) {
  if (!marker) return false;
  const QString at = jsonText(*marker, "expires_at");
  if (at.isEmpty()) return false;
  const std::optional<qint64> end = isoMicros(at);
  return end && *end < nowMicros;
}

Json expiryMarker(const QDateTime& nowUtc, Period period, const std::optional<QString>& mediaUri) {
  // Converted to UTC first, so the written time ends in "Z" and isoMicros() can read it back.
  const QDateTime end = nowUtc.toUTC().addSecs(qint64(std::chrono::seconds(period).count()));
  Json marker{{"expires_at", toStdString(end.toString(Qt::ISODateWithMs))}};
  if (mediaUri && !mediaUri->isEmpty()) marker["mxc"] = toStdString(*mediaUri);
  return marker;
}

Period defaultExpiryOf(const std::optional<Json>& settings) {
  if (!settings || !settings->is_object()) return Period(24);
  const auto it = settings->find(toStdString(kDefaultHoursKey));
  if (it == settings->end() || !it->is_number_integer()) return Period(24);
  const qint64 hours = it->get<qint64>();
  // Zero is what settingsWithDefault() stores for no period, so that choice is read back as 168
  // hours, while a missing or non-integer value gives 24.
  if (hours <= 0) return Period(7 * 24);
  return Period(hours);
}

Json settingsWithDefault(const std::optional<Json>& stored, std::optional<Period> period) {
  // Starts from the stored object, so its other keys survive the change.
  Json content = stored && stored->is_object() ? *stored : Json::object();
  content[toStdString(kDefaultHoursKey)] = period ? qint64(period->count()) : qint64(0);
  return content;
}

QList<ExpiryChoice> statusExpiryChoices() {
  QList<ExpiryChoice> choices;
  for (const Period period : {Period(6), Period(24), Period(3 * 24), Period(7 * 24)})
    choices.append(ExpiryChoice{period, expiryLabel(period)});
  return choices;
}

QString expiryLabel(Period period) { return unit(period); }

QStringList exclusionIdsOf(const std::optional<Json>& content) {
  QStringList ids;
  if (!content || !content->is_object()) return ids;
  const auto it = content->find("ids");
  if (it == content->end() || !it->is_array()) return ids;
  for (const Json& id : *it) {
    // Entries that are not text are skipped; order and duplicates stay.
    if (id.is_string()) ids.append(toQString(id.get<std::string>()));
  }
  return ids;
}

Json exclusionsContent(const QStringList& ids) {
  // Made as an array from the start, so an empty list is written as [] and not as null.
  Json list = Json::array();
  for (const QString& id : ids) list.push_back(toStdString(id));
  return Json{{"ids", std::move(list)}};
}

// Drops the leading ">" lines and one blank line after them: "> hi", a blank line and "yes" leave
// "yes". A body that is nothing but quote comes back trimmed instead of empty.
QString stripReplyQuote(const QString& body) {
  QStringList lines = body.split(QLatin1Char('\n'));
  qsizetype dropped = 0;
  while (dropped < lines.size() && lines.at(dropped).startsWith(QLatin1Char('>'))) ++dropped;
  lines = lines.mid(dropped);
  if (dropped > 0 && !lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
  const QString rest = lines.join(QLatin1Char('\n')).trimmed();
  return rest.isEmpty() ? body.trimmed() : rest;
}

bool isImagePost(const backend::DizMessage& message) {
  if (message.kind == backend::DizMessageKind::image) return true;
  if (message.kind != backend::DizMessageKind::file) return false;
  // Images sent as plain files are known by their name's ending in any case, so "A.JPG" counts.
  // The body stands in when the media has no file name.
  const QString name = (message.media && message.media->fileName ? *message.media->fileName : message.body).toLower();
  for (const char* ending : {".jpg", ".jpeg", ".png", ".webp", ".gif", ".heic"}) {
    if (name.endsWith(QLatin1String(ending))) return true;
  }
  return false;
}

bool isVideoPost(const backend::DizMessage& message) { return message.kind == backend::DizMessageKind::video; }

QString cardText(const backend::DizMessage& message) {
  const bool media = isImagePost(message) || isVideoPost(message);
  if (!media) return message.body.trimmed().isEmpty() ? QString() : message.body;
  const QString fileName = jsonText(message.content.value(), "filename");
  // The body of a media message counts as a caption only if a separate file name exists and
  // differs from it; otherwise the body may be just the file's name.
  if (fileName.isEmpty() || message.body.trimmed().isEmpty() || message.body == fileName) return {};
  return message.body;
}

std::optional<QString> feedBotUserIdOf(const std::optional<QString>& ownUserId) {
  if (!ownUserId) return std::nullopt;
  const qsizetype colon = ownUserId->indexOf(QLatin1Char(':'));
  if (colon < 0) return std::nullopt;
  // Splits at the first colon, so a port stays part of the server: "@anna:example.org:8448" gives
  // "@feed-bot:example.org:8448".
  return QStringLiteral("@feed-bot:") + ownUserId->mid(colon + 1);
}

Json statusRoomPowerLevels() {
  // Members start at level 0 and may send messages, while changing the room's state, inviting,
  // removing people or redacting others' messages takes level 100.
  return Json{{"events_default", 0}, {"state_default", 100}, {"invite", 100},     {"kick", 100},
              {"ban", 100},          {"redact", 100},        {"users_default", 0}};
}

QString imageMimeTypeOf(const QString& fileName) {
  // Only the name is looked at, so the file need not exist. An unknown ending yields the
  // database's default type, which is replaced by JPEG below.
  const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return QStringLiteral("image/jpeg");
  return type.name();
}

}  // namespace diz::feed
