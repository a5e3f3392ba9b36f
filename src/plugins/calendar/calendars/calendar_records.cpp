/*
 * Converts calendars, events and categories between their records and the JSON of room state, and
 * answers questions about them such as who may edit. The list builders hand each entry to its
 * record's reader, which takes the id from the state key and the fields through the typed helpers
 * below. A helper throws CalendarKeyType on a wrong JSON type; the reader catches it, reports the
 * key to the skipped callback and drops that entry alone, so one bad entry doesn't cost the list.
 * The builders then sort what is left.
 */
#include "plugins/calendar/calendars/calendar_records.h"

#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/records/iso_micros.h"
#include "ui/formats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace diz::plugins::calendar {

namespace {

// A present key whose JSON type is not the one the record keeps.
class CalendarKeyType : public std::runtime_error {
 public:
  // The message has to stay the bare key name, because the readers pass what() on as the key they
  // report.
  explicit CalendarKeyType(const char* key) : std::runtime_error(key) {}
};

// A null value counts as a missing key, so both lead to the fallback and not to a type error.
bool calendarKeyAbsent(const Json& content, const char* key) {
  const auto found = content.find(key);
  return found == content.end() || found->is_null();
}

QString calendarText(const Json& content, const char* key) {
  if (calendarKeyAbsent(content, key)) return {};
  const Json& value = content.at(key);
  if (!value.is_string()) throw CalendarKeyType(key);
  return toQString(value.get<std::string>());
}

qint64 calendarInteger(const Json& content, const char* key, qint64 fallback) {
  if (calendarKeyAbsent(content, key)) return fallback;
  const Json& value = content.at(key);
  // is_number_integer is also true for unsigned numbers, so this case must come first: a value
  // above the qint64 maximum is then refused and not wrapped to a negative one.
  if (value.is_number_unsigned()) {
    const auto number = value.get<quint64>();
    if (number <= quint64(std::numeric_limits<qint64>::max())) return qint64(number);
    throw CalendarKeyType(key);
  }
  if (value.is_number_integer()) return value.get<qint64>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // Accepts a float that holds a whole number: 3.0 gives 3, while 3.5 throws. The bound lies
    // just under 2^53, about 9.007e15, up to which a double holds each integer exactly.
    if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 9e15) {
      return static_cast<qint64>(number);
    }
  }
  throw CalendarKeyType(key);
}

// An element as text: a text as it is, a number as its decimal text, anything else as its JSON.
QString calendarElementText(const Json& element) {
  if (element.is_string()) return toQString(element.get<std::string>());
  // Unsigned is asked before integer for the same reason as in calendarInteger: values above the
  // qint64 maximum keep their digits.
  if (element.is_number_unsigned()) return QString::number(element.get<quint64>());
  if (element.is_number_integer()) return QString::number(element.get<qint64>());
  return toQString(element.dump());
}

QStringList calendarTextList(const Json& content, const char* key) {
  QStringList texts;
  if (calendarKeyAbsent(content, key)) return texts;
  const Json& value = content.at(key);
  if (!value.is_array()) throw CalendarKeyType(key);
  for (const Json& element : value) texts.append(calendarElementText(element));
  return texts;
}

// Missing and unreadable texts both become `now`; only a value that isn't a string throws, from
// calendarText. An event stored without an end thus ends at the time of reading.
QDateTime calendarLocalTime(const Json& content, const char* key, const QDateTime& now) {
  const std::optional<QDateTime> parsed = ui::tryParseDateTime(calendarText(content, key));
  return parsed ? parsed->toLocalTime() : now;
}

// An empty object stands for an entry that holds nothing, so it is passed over without a report to
// the skipped callback.
bool liveContent(const QString& stateKey, const Json& content) {
  return !stateKey.isEmpty() && content.is_object() && !content.empty();
}

Json textsArray(const QStringList& texts) {
  // Starting from an explicit array makes an empty list "[]"; a default Json would be written as
  // null, which is a different type.
  Json array = Json::array();
  for (const QString& text : texts) array.push_back(toStdString(text));
  return array;
}

}  // namespace

// This is not the text stored under "target_type": toJson writes plain "section" or "channel", and
// fromJson would take the longer form for a channel.
QString calendarTargetTypeText(CalendarTargetType type) {
  return type == CalendarTargetType::section ? QStringLiteral("CalendarTargetType.section")
                                             : QStringLiteral("CalendarTargetType.channel");
}

// The id is left out because it is the entry's state key; a caller has to store the content under
// that key for fromJson to get the id back.
Json SpaceCalendar::toJson() const {
  Json content = Json::object();
  content["name"] = toStdString(name);
  content["target_type"] = targetType == CalendarTargetType::section ? "section" : "channel";
  content["target_id"] = toStdString(targetId);
  content["edit_roles"] = textsArray(editRoles);
  content["order"] = order;
  return content;
}

std::optional<SpaceCalendar> SpaceCalendar::fromJson(const QString& stateKey, const Json& content,
                                                     const SkippedEntry& skipped) {
  // A calendar without a name, or with a null one, is dropped silently; the skipped callback hears
  // only of wrong types.
  if (!liveContent(stateKey, content) || calendarKeyAbsent(content, "name")) return std::nullopt;
  try {
    SpaceCalendar calendar;
    calendar.id = stateKey;
    calendar.name = calendarText(content, "name");
    // Any text other than "section", a missing key included, means channel.
    calendar.targetType = calendarText(content, "target_type") == QStringLiteral("section")
                              ? CalendarTargetType::section
                              : CalendarTargetType::channel;
    calendar.targetId = calendarText(content, "target_id");
    calendar.editRoles = calendarTextList(content, "edit_roles");
    calendar.order = calendarInteger(content, "order", 0);
    return calendar;
  } catch (const CalendarKeyType& wrong) {
    if (skipped) skipped(stateKey, QString::fromLatin1(wrong.what()));
    return std::nullopt;
  }
}

QList<SpaceCalendar> calendarsFromState(const backend::StateContentMap& entries, const SkippedEntry& skipped) {
  QList<SpaceCalendar> calendars;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (std::optional<SpaceCalendar> calendar = SpaceCalendar::fromJson(it.key(), it.value(), skipped)) {
      calendars.append(std::move(*calendar));
    }
  }
  // The stable sort leaves calendars of equal order as the map gave them, so the list doesn't
  // shuffle between reads of the same entries.
  std::stable_sort(calendars.begin(), calendars.end(),
                   [](const SpaceCalendar& a, const SpaceCalendar& b) { return a.order < b.order; });
  return calendars;
}

namespace {

std::optional<SpaceCalendar> firstTargeting(const QList<SpaceCalendar>& calendars, CalendarTargetType type,
                                            const QString& targetId) {
  // Type and id must both match, so a channel and a section with the same id stay apart. If
  // several calendars share a target, the first in the list wins; in a list from
  // calendarsFromState that is the one with the lowest order.
  const auto found = std::find_if(calendars.cbegin(), calendars.cend(), [&](const SpaceCalendar& calendar) {
    return calendar.targetType == type && calendar.targetId == targetId;
  });
  if (found == calendars.cend()) return std::nullopt;
  return *found;
}

}  // namespace

std::optional<SpaceCalendar> calendarForChannelIn(const QList<SpaceCalendar>& calendars, const QString& channelId) {
  return firstTargeting(calendars, CalendarTargetType::channel, channelId);
}

std::optional<SpaceCalendar> calendarForSectionIn(const QList<SpaceCalendar>& calendars, const QString& sectionId) {
  return firstTargeting(calendars, CalendarTargetType::section, sectionId);
}

// Neither id nor roomId is written: fromState gets them back from the state key and its argument.
Json CalendarEvent::toJson() const {
  Json content = Json::object();
  content["title"] = toStdString(title);
  content["description"] = toStdString(description);
  content["start"] = toStdString(calendarTimeText(start));
  content["end"] = toStdString(calendarTimeText(end));
  content["creator"] = toStdString(creator);
  content["calendar_id"] = toStdString(calendarId);
  content["category_id"] = toStdString(categoryId);
  content["created_at"] = toStdString(calendarTimeText(createdAt));
  return content;
}

std::optional<CalendarEvent> CalendarEvent::fromState(const QString& stateKey, const QString& roomId,
                                                      const Json& content, const QDateTime& now,
                                                      const SkippedEntry& skipped) {
  // Unlike a calendar's name, the title needs only its key: a null title passes and reads as empty
  // text.
  if (!liveContent(stateKey, content) || !content.contains("title")) return std::nullopt;
  try {
    CalendarEvent event;
    event.id = stateKey;
    event.title = calendarText(content, "title");
    event.description = calendarText(content, "description");
    event.start = calendarLocalTime(content, "start", now);
    event.end = calendarLocalTime(content, "end", now);
    event.creator = calendarText(content, "creator");
    event.createdAt = calendarLocalTime(content, "created_at", now);
    event.roomId = roomId;
    event.calendarId = calendarText(content, "calendar_id");
    event.categoryId = calendarText(content, "category_id");
    return event;
  } catch (const CalendarKeyType& wrong) {
    if (skipped) skipped(stateKey, QString::fromLatin1(wrong.what()));
    return std::nullopt;
  }
}

Json CalendarCategory::toJson() const {
  Json content = Json::object();
  content["name"] = toStdString(name);
  content["color"] = static_cast<std::uint64_t>(color);
  return content;
}

std::optional<CalendarCategory> CalendarCategory::fromState(const QString& stateKey, const Json& content,
                                                            const SkippedEntry& skipped) {
  if (!liveContent(stateKey, content)) return std::nullopt;
  const auto deleted = content.find("deleted");
  // Only the boolean true marks a deletion; the text "true" or the number 1 doesn't. The check
  // precedes the field readers, so a deleted category is never reported as skipped.
  if (deleted != content.end() && deleted->is_boolean() && deleted->get<bool>()) return std::nullopt;
  try {
    CalendarCategory category;
    category.id = stateKey;
    category.name = calendarKeyAbsent(content, "name") ? kDefaultCategoryName : calendarText(content, "name");
    const qint64 color = calendarInteger(content, "color", kDefaultCategoryColor);
    // The colour is read as 64 bits and checked before narrowing. Opaque colours exceed a signed
    // 32-bit number: 0xFF6366F1 is 4284704497. A value outside 0 to 0xFFFFFFFF is treated like a
    // wrong type, as the cast would silently wrap it.
    if (color < 0 || color > qint64(0xFFFFFFFFU)) throw CalendarKeyType("color");
    category.color = static_cast<quint32>(color);
    return category;
  } catch (const CalendarKeyType& wrong) {
    if (skipped) skipped(stateKey, QString::fromLatin1(wrong.what()));
    return std::nullopt;
  }
}

QList<CalendarEvent> eventsFromState(const backend::StateContentMap& entries, const QString& roomId,
                                     const QDateTime& now, const SkippedEntry& skipped) {
  QList<CalendarEvent> events;
  events.reserve(entries.size());
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    // All entries share one `now`, so events without a readable start compare equal and keep the
    // map's order in the sort below.
    if (std::optional<CalendarEvent> event = CalendarEvent::fromState(it.key(), roomId, it.value(), now, skipped)) {
      events.append(std::move(*event));
    }
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
  return events;
}

// Keeps the order of `events`. An empty calendarId selects the events that name no calendar, since
// a missing "calendar_id" reads as empty text.
QList<CalendarEvent> eventsOfCalendarIn(const QList<CalendarEvent>& events, const QString& calendarId) {
  QList<CalendarEvent> of;
  std::copy_if(events.cbegin(), events.cend(), std::back_inserter(of),
               [&](const CalendarEvent& event) { return event.calendarId == calendarId; });
  return of;
}

QList<CalendarCategory> categoriesFromState(const backend::StateContentMap& entries, const SkippedEntry& skipped) {
  QList<CalendarCategory> categories;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (std::optional<CalendarCategory> category = CalendarCategory::fromState(it.key(), it.value(), skipped)) {
      categories.append(std::move(*category));
    }
  }
  std::stable_sort(categories.begin(), categories.end(), [](const CalendarCategory& a, const CalendarCategory& b) {
    // Compares by code point, so case counts and "Z" comes before "a". Comparing the UTF-16 units
    // would put characters beyond U+FFFF, stored as surrogates, ahead of some that have lower code
    // points.
    return a.name.toUcs4() < b.name.toUcs4();
  });
  return categories;
}

// The counterpart of the "deleted" check in CalendarCategory::fromState; the value must stay a
// boolean for it to be recognised.
Json deletedCategoryContent() { return Json{{"deleted", true}}; }

QString calendarTimeText(qint64 microsSinceEpoch) { return utcMicrosText(microsSinceEpoch); }

// QDateTime counts milliseconds, so the factor 1000 gives the microseconds the other overload
// takes; the last three digits are zero.
QString calendarTimeText(const QDateTime& time) { return utcMicrosText(time.toMSecsSinceEpoch() * 1000); }

QString noticeTimeRange(const QDateTime& start, const QDateTime& end) {
  const QDateTime from = start.toLocalTime();
  const QDateTime to = end.toLocalTime();
  return from.toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QStringLiteral(" - ") +
         to.toString(QStringLiteral("HH:mm"));
}

Json calendarNoticeContent(const CalendarEvent& event) {
  Json content = Json::object();
  content["msgtype"] = toStdString(kCalendarNoticeMsgtype);
  // The body gives the times in the zone of the machine that builds the notice; "start" and "end"
  // below carry them in the form the event's own state uses.
  content["body"] = toStdString(event.title + QLatin1Char('\n') + noticeTimeRange(event.start, event.end));
  content["event_id"] = toStdString(event.id);
  content["title"] = toStdString(event.title);
  content["description"] = toStdString(event.description);
  content["start"] = toStdString(calendarTimeText(event.start));
  content["end"] = toStdString(calendarTimeText(event.end));
  return content;
}

// The tests run from widest to narrowest: level 99 and up passes whatever the roles, an empty role
// list admits everyone, then one shared role is enough. The default role counts even when
// memberRoles lacks it: with editRoles ["r1"], no member roles and default role "r1" the answer is
// true.
bool mayEditCalendar(qint64 level, const QStringList& memberRoles, const QString& defaultRole,
                     const SpaceCalendar& calendar) {
  if (level > 98) return true;
  if (calendar.editRoles.isEmpty()) return true;
  if (std::any_of(memberRoles.cbegin(), memberRoles.cend(),
                  [&](const QString& role) { return calendar.editRoles.contains(role); })) {
    return true;
  }
  return !defaultRole.isEmpty() && calendar.editRoles.contains(defaultRole);
}

// Looks up the type's own entry, then "state_default", then 50. A value that isn't a number is
// passed over and not an error: with "75" as text for the type and 60 as "state_default", the
// result is 60. Fractions are cut towards zero, so 50.9 gives 50.
qint64 stateLevelFor(const std::optional<Json>& powerLevels, const QString& type) {
  constexpr qint64 kStateDefault = 50;
  if (!powerLevels || !powerLevels->is_object()) return kStateDefault;
  const auto number = [](const Json& value) -> std::optional<qint64> {
    if (!value.is_number()) return std::nullopt;
    return qint64(std::trunc(value.get<double>()));
  };
  const auto events = powerLevels->find("events");
  if (events != powerLevels->end() && events->is_object()) {
    const auto entry = events->find(toStdString(type));
    if (entry != events->end()) {
      if (const std::optional<qint64> level = number(*entry)) return *level;
    }
  }
  const auto fallback = powerLevels->find("state_default");
  if (fallback != powerLevels->end()) {
    if (const std::optional<qint64> level = number(*fallback)) return *level;
  }
  return kStateDefault;
}

// Takes the entry type besides the state key and key a SkippedEntry receives, so a caller using it
// as that callback has to supply the type itself.
void logSkippedCalendarEntry(const QString& type, const QString& stateKey, const QString& key) {
  log::devLog(QStringLiteral("Kalender"), type + QLatin1Char('/') + stateKey + QStringLiteral(" übersprungen: \"") +
                                              key + QStringLiteral("\" hat den falschen Typ"));
}

}  // namespace diz::plugins::calendar
