/*
 * Translates community events and RSVP answers between their JSON state content and the values the
 * program uses. Reading is strict about types but lenient about missing keys: one wrongly typed
 * known key rejects the whole event, while an absent one gets a fallback. Writing goes through the
 * proposal first, and an approval then extends a copy of that proposal's content. The functions
 * keep no state; the moment used as a fallback and the creation and approval times come from the
 * caller.
 */
#include "plugins/calendar/community/community_event_records.h"

#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/records/iso_micros.h"
#include "ui/formats.h"

#include <array>

namespace diz::plugins::calendar {

namespace {

constexpr std::array<const char*, 7> kCommunityTextKeys{"title",       "start_time",  "end_time",  "location",
                                                        "description", "proposed_by", "created_at"};

QString communityTextOf(const Json& content, const char* key) {
  const auto found = content.find(key);
  return found != content.end() && found->is_string() ? toQString(found->get<std::string>()) : QString();
}

// Falls back to readAt when the text is missing, empty or not a time, so the result alone does not
// show whether the content held one; `valid`, which may be null, tells.
QDateTime communityLocalTimeOf(const Json& content, const char* key, const QDateTime& readAt, bool* valid) {
  const QString text = communityTextOf(content, key);
  if (const std::optional<QDateTime> parsed = ui::tryParseDateTime(text); parsed && parsed->isValid()) {
    if (valid) *valid = true;
    return parsed->toLocalTime();
  }
  if (valid) *valid = false;
  return readAt;
}

// Just the test trims: "   " becomes nullopt, but " Park " is returned with its spaces.
std::optional<QString> communityNonBlank(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

QString rsvpStatusKey(RsvpStatus status) {
  switch (status) {
    case RsvpStatus::yes: return QStringLiteral("yes");
    case RsvpStatus::maybe: return QStringLiteral("maybe");
    case RsvpStatus::no: return QStringLiteral("no");
  }
  // Reached only by a value outside the three enumerators; without a default case the compiler can
  // warn when a new one is not handled.
  return {};
}

// Must mirror rsvpStatusKey, or a written answer cannot be read back. Case counts: "Yes" gives
// nullopt.
std::optional<RsvpStatus> rsvpStatusFromKey(const QString& key) {
  if (key == QLatin1String("yes")) return RsvpStatus::yes;
  if (key == QLatin1String("maybe")) return RsvpStatus::maybe;
  if (key == QLatin1String("no")) return RsvpStatus::no;
  return std::nullopt;
}

QString rsvpStatusName(RsvpStatus status) { return QStringLiteral("RsvpStatus.") + rsvpStatusKey(status); }

// No answer becomes an empty object, without a "status" key.
Json rsvpContent(std::optional<RsvpStatus> status) {
  if (!status) return Json::object();
  return Json{{"status", toStdString(rsvpStatusKey(*status))}};
}

QString rsvpStateKey(const QString& eventId, const QString& userId) { return eventId + QLatin1Char('|') + userId; }

QString communityTimeTextOfMicros(qint64 micros) { return utcMicrosText(micros); }

// QDateTime counts in milliseconds, so the last three microsecond digits are zero: 1500 ms becomes
// 1500000. Going through the epoch makes the time's zone irrelevant.
QString communityTimeText(const QDateTime& time) { return utcMicrosText(time.toMSecsSinceEpoch() * 1000); }

std::optional<CommunityEvent> CommunityEvent::fromState(const QString& stateKey, const Json& content,
                                                        const QDateTime& readAt,
                                                        const std::function<void(const QString& key)>& skipped) {
  // Empty content counts as no event and is not reported to `skipped`.
  if (!content.is_object() || content.empty()) return std::nullopt;
  // Has to run before the reading below, as communityTextOf turns a wrong type into "" and would
  // hide it. A JSON null counts as a wrong type too. The first bad key ends the check, so one key
  // at most is reported.
  for (const char* key : kCommunityTextKeys) {
    const auto found = content.find(key);
    if (found != content.end() && !found->is_string()) {
      if (skipped) skipped(QString::fromLatin1(key));
      return std::nullopt;
    }
  }
  for (const char* key : {"approved_by", "approved_at"}) {
    const auto found = content.find(key);
    if (found != content.end() && !found->is_string()) {
      if (skipped) skipped(QString::fromLatin1(key));
      return std::nullopt;
    }
  }
  CommunityEvent event;
  event.id = stateKey;
  event.title = communityTextOf(content, "title");
  event.start = communityLocalTimeOf(content, "start_time", readAt, nullptr);
  // Without a readable end this is readAt, which may lie before the start; hasEnd must be looked
  // at before the end is used.
  event.end = communityLocalTimeOf(content, "end_time", readAt, &event.hasEnd);
  event.location = communityNonBlank(communityTextOf(content, "location"));
  event.description = communityNonBlank(communityTextOf(content, "description"));
  event.proposedBy = communityTextOf(content, "proposed_by");
  return event;
}

// Writes every key of kCommunityTextKeys as a string, so fromState accepts the result. A blank
// location or description is stored as "" and read back as nullopt.
Json proposalContent(const QString& title, const QDateTime& start, const QDateTime& end, const QString& location,
                     const QString& description, const QString& proposedBy, qint64 createdAtMicros) {
  Json content = Json::object();
  content["title"] = toStdString(title.trimmed());
  content["start_time"] = toStdString(communityTimeText(start));
  content["end_time"] = toStdString(communityTimeText(end));
  content["location"] = toStdString(location.trimmed());
  content["description"] = toStdString(description.trimmed());
  content["proposed_by"] = toStdString(proposedBy);
  content["created_at"] = toStdString(communityTimeTextOfMicros(createdAtMicros));
  return content;
}

Json approvedContent(const Json& proposal, const QString& approvedBy, qint64 approvedAtMicros) {
  // Starting from the full copy keeps keys this code does not know; approving again overwrites the
  // two approval keys.
  Json content = proposal;
  content["approved_by"] = toStdString(approvedBy);
  content["approved_at"] = toStdString(communityTimeTextOfMicros(approvedAtMicros));
  return content;
}

// Unlike fromState, a wrongly typed proposer gives "" here instead of a rejection.
QString proposerOf(const Json& content) {
  return content.is_object() ? communityTextOf(content, "proposed_by") : QString();
}

void logSkippedCommunityEntry(const QString& type, const QString& stateKey, const QString& key) {
  log::devLog(QStringLiteral("Community"), type + QLatin1Char('/') + stateKey + QStringLiteral(" übersprungen: \"") +
                                               key + QStringLiteral("\" hat den falschen Typ"));
}

}  // namespace diz::plugins::calendar
