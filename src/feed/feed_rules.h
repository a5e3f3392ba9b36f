#pragma once

// The rules of the status feed that need no account: what a post is, when it has expired, the
// default period, the offered periods, the comment text without its reply quote, which posts
// show a picture and what text a card shows.

#include "backend/base/diz_message.h"
#include "backend/base/json.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace diz::feed {

inline const QString kExpiryType = QStringLiteral("com.diz.feed_expiry");
inline const QString kSettingsType = QStringLiteral("com.diz.feed_settings");
inline const QString kExclusionsType = QStringLiteral("com.diz.feed_exclusions");
inline const QString kDefaultHoursKey = QStringLiteral("default_expiry_hours");
inline const QString kStatusRoomName = QStringLiteral("Status");

using Period = std::chrono::hours;

// A message of a status room that is a post: an m.room.message that is not redacted, no reply
// and no edit, sent by the room's creator. When the creator is unknown nothing is a post: a room
// whose owner cannot be told could carry anyone's words under the owner's name.
bool isStatusPost(const backend::DizMessage& message, const std::optional<QString>& creatorId);

// The instant of an ISO 8601 date and time in microseconds since the epoch, with its fraction
// to the microsecond; none when it does not parse.
std::optional<qint64> isoMicros(const QString& text);
// Whether the marker's "expires_at" lies strictly before `nowMicros`; a missing marker, a missing
// or unreadable time keep the post.
bool isExpired(const std::optional<Json>& marker, qint64 nowMicros);
// The marker written beside a post: its end of visibility in UTC and, for a photo, its media URI.
Json expiryMarker(const QDateTime& nowUtc, Period period, const std::optional<QString>& mediaUri);

// The default period of the settings content: 24 hours unless "default_expiry_hours" is an
// integer; 7 days for one of 0 or less; else that many hours.
Period defaultExpiryOf(const std::optional<Json>& settings);
// The settings content with the default period set in whole hours (0 without one), other keys kept.
Json settingsWithDefault(const std::optional<Json>& stored, std::optional<Period> period);

struct ExpiryChoice {
  Period period;
  QString label;
};
// 6 hours, 24 hours, 3 days, 7 days, labelled in the current language.
QList<ExpiryChoice> statusExpiryChoices();
// "6 Stunden", "3 Tage", "1 Tag" … in the current language.
QString expiryLabel(Period period);

// The user ids of the exclusions content; empty when it is missing or has no list.
QStringList exclusionIdsOf(const std::optional<Json>& content);
Json exclusionsContent(const QStringList& ids);

// A reply's text without the quote of the message it answers; the whole body trimmed when
// nothing else remains.
QString stripReplyQuote(const QString& body);

// An image message, or a file message whose file name (else its body) ends in a picture's
// extension.
bool isImagePost(const backend::DizMessage& message);
bool isVideoPost(const backend::DizMessage& message);
// The text a card shows under its header: the body of a text post when not blank; for a media
// post the body as a caption only when the content names a different, non-empty "filename".
QString cardText(const backend::DizMessage& message);

// "@feed-bot:" + the server of the own user id; none without an id or a colon in it.
std::optional<QString> feedBotUserIdOf(const std::optional<QString>& ownUserId);
// The power levels a new status room is made with.
Json statusRoomPowerLevels();

// The MIME type of a picked picture by its file name, "image/jpeg" when it is not known.
QString imageMimeTypeOf(const QString& fileName);

}  // namespace diz::feed
