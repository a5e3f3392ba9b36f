#pragma once

// The community events of a room as its state holds them: proposals
// ("com.diz.community_event.request", keyed by the event id), published events
// ("com.diz.community_event", the proposal's keys plus who published it and when) and the
// members' answers ("com.diz.community_event.rsvp", keyed by event id + "|" + user id). The empty
// object marks a cleared entry. Times are UTC ISO-8601 texts with milliseconds (microseconds when
// not zero) and "Z"; they are read into local time.

#include "backend/base/json.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace diz::plugins::calendar {

inline const QString kCommunityEventType = QStringLiteral("com.diz.community_event");
inline const QString kCommunityRequestType = QStringLiteral("com.diz.community_event.request");
inline const QString kCommunityRsvpType = QStringLiteral("com.diz.community_event.rsvp");
// A moderator publishes, rejects and removes.
inline constexpr qint64 kCommunityModeratorLevel = 50;

enum class RsvpStatus { yes, maybe, no };

// "yes", "maybe", "no".
QString rsvpStatusKey(RsvpStatus status);
// None for any other text.
std::optional<RsvpStatus> rsvpStatusFromKey(const QString& key);
// "RsvpStatus.yes", ...
QString rsvpStatusName(RsvpStatus status);
// {"status": key}, or the empty object for none (the answer taken back).
Json rsvpContent(std::optional<RsvpStatus> status);
// The answer's state key.
QString rsvpStateKey(const QString& eventId, const QString& userId);

// The UTC ISO-8601 text of a moment: milliseconds, six fraction digits when the microseconds are
// not zero, and "Z".
QString communityTimeText(const QDateTime& time);
QString communityTimeTextOfMicros(qint64 micros);

// A proposal or a published event.
struct CommunityEvent {
  QString id;
  QString title;
  QDateTime start;
  QDateTime end;
  std::optional<QString> location;
  std::optional<QString> description;
  QString proposedBy;
  // Whether the content held "end_time" as a valid time (a published event without it has not
  // ended).
  bool hasEnd = true;

  // The entry under the state key; none for an empty content or one whose key has another JSON
  // type than text (`skipped` hears that key). A missing or invalid time reads as `readAt`.
  static std::optional<CommunityEvent> fromState(const QString& stateKey, const Json& content, const QDateTime& readAt,
                                                 const std::function<void(const QString& key)>& skipped = {});
  bool operator==(const CommunityEvent&) const = default;
};

// The proposal's content, keys in their order: "title", "start_time", "end_time", "location",
// "description", "proposed_by", "created_at"; texts trimmed.
Json proposalContent(const QString& title, const QDateTime& start, const QDateTime& end, const QString& location,
                     const QString& description, const QString& proposedBy, qint64 createdAtMicros);
// The proposal with "approved_by" and "approved_at" added.
Json approvedContent(const Json& proposal, const QString& approvedBy, qint64 approvedAtMicros);
// "proposed_by" of the content, "" when missing or not a text.
QString proposerOf(const Json& content);

// One developer-log line for an entry skipped because the key has the wrong JSON type.
void logSkippedCommunityEntry(const QString& type, const QString& stateKey, const QString& key);

}  // namespace diz::plugins::calendar
