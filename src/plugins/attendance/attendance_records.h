#pragma once

// The attendance plugin's records in the room that holds it (as a rule a space): one
// "com.diz.anwesenheit" state entry per list (state key = list id) and one
// "com.diz.anwesenheit.termin" entry per dated session (state key = session id) that names its
// list. The reading rule here is the one every reader uses: the index, and the module bar that
// finds a channel's list.

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::plugins::attendance {

inline const QString kAttendanceListType = QStringLiteral("com.diz.anwesenheit");
inline const QString kAttendanceSessionType = QStringLiteral("com.diz.anwesenheit.termin");
inline const QString kGuestIdPrefix = QStringLiteral("custom::");
inline const QString kTargetChannel = QStringLiteral("channel");
inline const QString kTargetSection = QStringLiteral("section");

struct AttendanceList {
  QString id;
  QString name;
  QString targetType = kTargetChannel;
  QString targetId;
  bool selfCheckIn = false;
  bool statsPublic = false;
  qint64 order = 0;
  // Guest id → display name, in the stored order.
  QList<QPair<QString, QString>> customMembers;
  qint64 minViewLevel = 0;
  QStringList allowedRoles;

  // A copy with any of the five settings replaced; id, name, target and order stay.
  AttendanceList copyWith(std::optional<bool> selfCheckIn, std::optional<bool> statsPublic = std::nullopt,
                          std::optional<qint64> minViewLevel = std::nullopt,
                          std::optional<QList<QPair<QString, QString>>> customMembers = std::nullopt,
                          std::optional<QStringList> allowedRoles = std::nullopt) const;
  // The nine keys in their order.
  Json toJson() const;

  bool operator==(const AttendanceList&) const = default;
};

struct AttendanceSession {
  QString id;
  QString listId;
  QString title;
  // Local time.
  QDateTime date;
  // The microseconds below the millisecond that the stored text carried (0 to 999).
  int dateMicros = 0;
  QStringList presentMembers;

  // A copy with other present ids.
  AttendanceSession withPresent(QStringList present) const;
  // The four keys in their order; "date" as UTC text with milliseconds (and microseconds when
  // they are not zero) and "Z".
  Json toJson() const;

  bool operator==(const AttendanceSession&) const = default;
};

// The instant in UTC: date, "T", time with three digits of milliseconds, three more of
// microseconds only when `micros` is not zero, and "Z".
QString attendanceDateText(const QDateTime& date, int micros = 0);
// An ISO-8601 text as local time and its microseconds below the millisecond; none when it does
// not parse. A text without zone is local time.
std::optional<QPair<QDateTime, int>> parseAttendanceDate(const QString& text);

// A guest id: "custom::" and the microseconds since the epoch in base 36.
QString guestIdAt(qint64 microsSinceEpoch);

// Called once per entry that is skipped because a key has the wrong JSON type.
using SkippedEntry = std::function<void(const QString& stateKey, const QString& key)>;

// One list from its entry; none for an empty content or one without "name", and for a key of the
// wrong JSON type (then `skipped` hears of it).
std::optional<AttendanceList> attendanceListFrom(const QString& stateKey, const Json& content,
                                                 const SkippedEntry& skipped = {});
// One session; a missing or unparsable "date" reads as `now`.
std::optional<AttendanceSession> attendanceSessionFrom(const QString& stateKey, const Json& content,
                                                       const QDateTime& now, const SkippedEntry& skipped = {});

// The lists of the entries, ascending by order (entries with an empty state key left out).
QList<AttendanceList> attendanceListsFrom(const backend::StateContentMap& entries, const SkippedEntry& skipped = {});
QList<AttendanceSession> attendanceSessionsFrom(const backend::StateContentMap& entries, const QDateTime& now,
                                                const SkippedEntry& skipped = {});

// The first list (in list order) attached to the target: "channel" and a channel's room id, or
// "section" and a section id.
std::optional<AttendanceList> attendanceListOf(const QList<AttendanceList>& lists, const QString& targetType,
                                               const QString& targetId);

// The sessions of one list, latest first.
QList<AttendanceSession> sessionsOfList(const QList<AttendanceSession>& sessions, const QString& listId);

// The developer-log line of a skipped entry: "Eintrag " + state key + " übersprungen: " + key,
// under the tag "Anwesenheit".
void logSkippedAttendanceEntry(const QString& stateKey, const QString& key);

}  // namespace diz::plugins::attendance
