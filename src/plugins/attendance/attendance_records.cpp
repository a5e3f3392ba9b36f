/*
 * Converts between the room's stored JSON and the attendance records. Both readers fetch their
 * fields through the typed key helpers, which give a fallback for a missing or null key and throw
 * WrongKeyType for a value of another JSON type. The reader catches that, tells the `skipped`
 * callback and drops the entry, so one malformed entry doesn't hide the others when the plural
 * readers walk a whole entry map. In the other direction toJson builds the content, and
 * attendanceDateText and parseAttendanceDate carry a session's instant through its text form. The
 * current time is passed in by the caller, so a read depends on nothing but its arguments and the
 * local time zone.
 */
#include "plugins/attendance/attendance_records.h"

#include "base/text.h"
#include "log/dev_log.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace diz::plugins::attendance {

namespace {

// A present key whose JSON type is not the one the record keeps.
class WrongKeyType : public std::runtime_error {
 public:
  // The message is just the key's name, because the catch blocks below hand what() to `skipped` as
  // the key.
  explicit WrongKeyType(const char* key) : std::runtime_error(key) {}
};

// An explicit null counts as missing, so it leads to the fallback and not to WrongKeyType.
bool absent(const Json& content, const char* key) {
  const auto found = content.find(key);
  return found == content.end() || found->is_null();
}

QString textKey(const Json& content, const char* key, const QString& fallback) {
  if (absent(content, key)) return fallback;
  const Json& value = content.at(key);
  if (!value.is_string()) throw WrongKeyType(key);
  return toQString(value.get<std::string>());
}

bool boolKey(const Json& content, const char* key, bool fallback) {
  if (absent(content, key)) return fallback;
  const Json& value = content.at(key);
  if (!value.is_boolean()) throw WrongKeyType(key);
  return value.get<bool>();
}

// A whole number stored as a float is accepted: 3.0 reads as 3, while 2.5 throws. The bound of
// 9e15 lies below 2^53 (about 9.007e15), up to which a double holds whole numbers exactly, so the
// cast loses nothing.
qint64 integerKey(const Json& content, const char* key, qint64 fallback) {
  if (absent(content, key)) return fallback;
  const Json& value = content.at(key);
  if (value.is_number_integer()) return value.get<qint64>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 9e15) {
      return static_cast<qint64>(number);
    }
  }
  throw WrongKeyType(key);
}

// An element as text: a text as it is, a number as its decimal text, anything else as its JSON.
QString elementText(const Json& element) {
  if (element.is_string()) return toQString(element.get<std::string>());
  // Asked before is_number_integer, which is also true for unsigned numbers; a value above the
  // qint64 range would come out negative there.
  if (element.is_number_unsigned()) return QString::number(element.get<quint64>());
  if (element.is_number_integer()) return QString::number(element.get<qint64>());
  return toQString(element.dump());
}

QStringList textListKey(const Json& content, const char* key) {
  QStringList texts;
  if (absent(content, key)) return texts;
  const Json& value = content.at(key);
  if (!value.is_array()) throw WrongKeyType(key);
  for (const Json& element : value) texts.append(elementText(element));
  return texts;
}

// Pairs in a list keep the order in which the object iterates; a sorted map would reorder the
// guests by id.
QList<QPair<QString, QString>> textMapKey(const Json& content, const char* key) {
  QList<QPair<QString, QString>> pairs;
  if (absent(content, key)) return pairs;
  const Json& value = content.at(key);
  if (!value.is_object()) throw WrongKeyType(key);
  for (auto it = value.begin(); it != value.end(); ++it) pairs.append({toQString(it.key()), elementText(*it)});
  return pairs;
}

// Starting from Json::array() makes an empty list come out as [] and not as null.
Json textArray(const QStringList& texts) {
  Json array = Json::array();
  for (const QString& text : texts) array.push_back(toStdString(text));
  return array;
}

}  // namespace

// An unset optional keeps the current value, which differs from an empty one: nullopt for
// newAllowedRoles leaves the roles alone, an empty QStringList removes them all.
AttendanceList AttendanceList::copyWith(std::optional<bool> newSelfCheckIn, std::optional<bool> newStatsPublic,
                                        std::optional<qint64> newMinViewLevel,
                                        std::optional<QList<QPair<QString, QString>>> newCustomMembers,
                                        std::optional<QStringList> newAllowedRoles) const {
  AttendanceList copy = *this;
  if (newSelfCheckIn) copy.selfCheckIn = *newSelfCheckIn;
  if (newStatsPublic) copy.statsPublic = *newStatsPublic;
  if (newMinViewLevel) copy.minViewLevel = *newMinViewLevel;
  if (newCustomMembers) copy.customMembers = std::move(*newCustomMembers);
  if (newAllowedRoles) copy.allowedRoles = std::move(*newAllowedRoles);
  return copy;
}

Json AttendanceList::toJson() const {
  // Created as an object so that a list without guests stores {} and not null. If an id occurs
  // twice, the later name wins.
  Json guests = Json::object();
  for (const auto& [guestId, guestName] : customMembers) guests[toStdString(guestId)] = toStdString(guestName);
  return Json{{"name", toStdString(name)},
              {"target_type", toStdString(targetType)},
              {"target_id", toStdString(targetId)},
              {"self_check_in", selfCheckIn},
              {"stats_public", statsPublic},
              {"order", order},
              {"custom_members", std::move(guests)},
              {"min_view_level", minViewLevel},
              {"allowed_roles", textArray(allowedRoles)}};
}

AttendanceSession AttendanceSession::withPresent(QStringList present) const {
  AttendanceSession copy = *this;
  copy.presentMembers = std::move(present);
  return copy;
}

Json AttendanceSession::toJson() const {
  return Json{{"liste_id", toStdString(listId)},
              {"title", toStdString(title)},
              {"date", toStdString(attendanceDateText(date, dateMicros))},
              {"present_members", textArray(presentMembers)}};
}

QString attendanceDateText(const QDateTime& date, int micros) {
  QString text = date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  // Padded to three digits, because they continue the fraction after the milliseconds: 123 ms and
  // 7 µs must read .123007, not .1237. Values outside 1 to 999 are left out.
  if (micros > 0 && micros < 1000) text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
  return text + QLatin1Char('Z');
}

std::optional<QPair<QDateTime, int>> parseAttendanceDate(const QString& text) {
  // The time is optional as a whole, and within it the seconds and the fraction. The pattern
  // checks only the shape; ranges are checked by QDate, QTime and the offset test below.
  static const QRegularExpression kIso(QStringLiteral(
      R"(^(\d{4}-\d{2}-\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
  const QRegularExpressionMatch match = kIso.match(text.trimmed());
  if (!match.hasMatch()) return std::nullopt;
  const QDate day = QDate::fromString(match.captured(1), Qt::ISODate);
  if (!day.isValid()) return std::nullopt;
  // Filled up with zeros on the right and cut to six digits: "5" becomes "500000", so 500 ms and 0
  // µs; "1234567" becomes "123456", so 123 ms and 456 µs. Further digits are cut off, not rounded.
  const QString fraction = (match.captured(5) + QStringLiteral("000000")).left(6);
  const int millis = fraction.left(3).toInt();
  const int micros = fraction.mid(3, 3).toInt();
  // Groups that took no part in the match are empty and convert to 0, so a bare date means 00:00.
  // An hour of 24 or a second of 60 makes the time invalid and the text unparsable.
  const QTime time(match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt(), millis);
  if (!time.isValid()) return std::nullopt;
  const QString zone = match.captured(6);
  QDateTime instant;
  if (zone.isEmpty()) {
    instant = QDateTime(day, time);
  } else if (zone == QLatin1String("Z")) {
    instant = QDateTime(day, time, QTimeZone::utc());
  } else {
    QString digits = zone.mid(1);
    // Without the colon "+05:30" and "+0530" take the same path: 5 * 3600 + 30 * 60 = 19800
    // seconds. "-03" has no minutes and gives -10800.
    digits.remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
    if (hours > 23 || minutes > 59) return std::nullopt;
    const int offset = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    instant = QDateTime(day, time, QTimeZone(offset));
  }
  if (!instant.isValid()) return std::nullopt;
  // QDateTime resolves no finer than a millisecond, so the microseconds travel beside it and the
  // stored text can be written back without losing them.
  return QPair<QDateTime, int>{instant.toLocalTime(), micros};
}

// Equal input gives an equal id, so the caller has to supply a different number for each guest.
// 1000, for example, gives "custom::rs" (27 * 36 + 28).
QString guestIdAt(qint64 microsSinceEpoch) { return kGuestIdPrefix + QString::number(microsSinceEpoch, 36); }

std::optional<AttendanceList> attendanceListFrom(const QString& stateKey, const Json& content,
                                                 const SkippedEntry& skipped) {
  // An empty content is what a cleared entry leaves behind, so it is passed over without telling
  // `skipped`; that callback is for wrong types.
  if (stateKey.isEmpty() || !content.is_object() || content.empty() || absent(content, "name")) return std::nullopt;
  try {
    AttendanceList list;
    list.id = stateKey;
    list.name = textKey(content, "name", {});
    list.targetType = textKey(content, "target_type", kTargetChannel);
    list.targetId = textKey(content, "target_id", {});
    list.selfCheckIn = boolKey(content, "self_check_in", false);
    list.statsPublic = boolKey(content, "stats_public", false);
    list.order = integerKey(content, "order", 0);
    list.customMembers = textMapKey(content, "custom_members");
    list.minViewLevel = integerKey(content, "min_view_level", 0);
    list.allowedRoles = textListKey(content, "allowed_roles");
    return list;
  } catch (const WrongKeyType& wrong) {
    // The default SkippedEntry is empty, and calling an empty std::function would throw out of
    // this handler.
    if (skipped) skipped(stateKey, QString::fromLatin1(wrong.what()));
    return std::nullopt;
  }
}

std::optional<AttendanceSession> attendanceSessionFrom(const QString& stateKey, const Json& content,
                                                       const QDateTime& now, const SkippedEntry& skipped) {
  if (stateKey.isEmpty() || !content.is_object() || content.empty() || absent(content, "title")) return std::nullopt;
  try {
    AttendanceSession session;
    session.id = stateKey;
    session.listId = textKey(content, "liste_id", {});
    session.title = textKey(content, "title", {});
    // Set first, so that it stays when "date" is missing or its text can't be parsed. A "date"
    // that isn't text at all drops the whole session instead.
    session.date = now;
    if (!absent(content, "date")) {
      const Json& date = content.at("date");
      if (!date.is_string()) throw WrongKeyType("date");
      if (const auto parsed = parseAttendanceDate(toQString(date.get<std::string>()))) {
        session.date = parsed->first;
        session.dateMicros = parsed->second;
      }
    }
    session.presentMembers = textListKey(content, "present_members");
    return session;
  } catch (const WrongKeyType& wrong) {
    if (skipped) skipped(stateKey, QString::fromLatin1(wrong.what()));
    return std::nullopt;
  }
}

QList<AttendanceList> attendanceListsFrom(const backend::StateContentMap& entries, const SkippedEntry& skipped) {
  QList<AttendanceList> lists;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (std::optional<AttendanceList> list = attendanceListFrom(it.key(), it.value(), skipped)) {
      lists.append(std::move(*list));
    }
  }
  // Stable, so lists with the same order, such as those without an "order" key (read as 0), keep
  // the order of the entry map and don't swap places between reads.
  std::stable_sort(lists.begin(), lists.end(),
                   [](const AttendanceList& a, const AttendanceList& b) { return a.order < b.order; });
  return lists;
}

QList<AttendanceSession> attendanceSessionsFrom(const backend::StateContentMap& entries, const QDateTime& now,
                                                const SkippedEntry& skipped) {
  QList<AttendanceSession> sessions;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (std::optional<AttendanceSession> session = attendanceSessionFrom(it.key(), it.value(), now, skipped)) {
      sessions.append(std::move(*session));
    }
  }
  return sessions;
}

std::optional<AttendanceList> attendanceListOf(const QList<AttendanceList>& lists, const QString& targetType,
                                               const QString& targetId) {
  const auto found = std::find_if(lists.cbegin(), lists.cend(), [&](const AttendanceList& list) {
    return list.targetType == targetType && list.targetId == targetId;
  });
  if (found == lists.cend()) return std::nullopt;
  return *found;
}

QList<AttendanceSession> sessionsOfList(const QList<AttendanceSession>& sessions, const QString& listId) {
  QList<AttendanceSession> ofList;
  for (const AttendanceSession& session : sessions) {
    if (session.listId == listId) ofList.append(session);
  }
  // The microseconds decide only between sessions in the same millisecond; full ties keep the
  // order they came in.
  std::stable_sort(ofList.begin(), ofList.end(), [](const AttendanceSession& a, const AttendanceSession& b) {
    return a.date != b.date ? a.date > b.date : a.dateMicros > b.dateMicros;
  });
  return ofList;
}

void logSkippedAttendanceEntry(const QString& stateKey, const QString& key) {
  log::devLog(QStringLiteral("Anwesenheit"),
              QStringLiteral("Eintrag ") + stateKey + QStringLiteral(" übersprungen: ") + key);
}

}  // namespace diz::plugins::attendance
