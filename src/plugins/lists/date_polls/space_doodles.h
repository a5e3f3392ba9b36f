#pragma once

// The date polls of the room plugin "doodle": one "com.diz.doodle" state entry per poll in the
// room it is attached to (state key = poll id), each member's answers in his own
// "com.diz.doodle.answer" entry (`voter_state.h`) and, in an older form, all answers of a poll in
// one "com.diz.doodle.votes" entry, of which only its sender's own answers count. A poll's
// versions count only from its owner or a member of level 50 or more. Kept by the account graph.

#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "plugins/framework/boards/accepted_states.h"
#include "plugins/framework/space_record_parts.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {
class PluginPermissionService;
}

namespace diz::plugins::lists {

inline const QString kSpaceDoodleType = QStringLiteral("com.diz.doodle");
inline const QString kSpaceDoodleAnswerType = QStringLiteral("com.diz.doodle.answer");
inline const QString kSpaceDoodleVotesType = QStringLiteral("com.diz.doodle.votes");

// The answer values of a vote list.
enum SpaceDoodleAnswer : int { kDoodleNoAnswer = -1, kDoodleNo = 0, kDoodleMaybe = 1, kDoodleYes = 2 };

struct SpaceDoodle {
  QString id;
  QString title;
  // Local time, earliest first as the editor sorts them.
  QList<QDateTime> options;
  QString creatorId;
  bool closed = false;
  QDateTime createdAt;
  QList<QDateTime> allDayOptions;
  // The stored content carried "all_day".
  bool hasAllDayList = false;

  // None for a content without "title" (not a date poll). `now` stands for a missing creation.
  static std::optional<SpaceDoodle> fromState(const QString& stateKey, const Json& content, const QDateTime& now);
  // "title", "options", "creator_id", "closed", "created_at" (milliseconds), "all_day".
  Json toContent() const;
  // With the all-day list: whether the option is in it; without (older content): 00:00.
  bool isAllDay(const QDateTime& option) const;

  bool operator==(const SpaceDoodle&) const = default;
};

// The local date-time as ISO-8601 text without zone.
QString localIsoText(const QDateTime& time);

// The poll's dates as an answer names them ("dates"): an answer counts only while they are the
// poll's, so a change of the dates resets every answer without writing other members' entries.
Json doodleDatesOf(const SpaceDoodle& doodle);

// User id → one value per option (2 yes, 1 maybe, 0 no, -1 no answer); may be shorter than the
// options.
using SpaceDoodleVotes = QMap<QString, QList<int>>;

// Elements that are missing or no number read as -1; numbers are truncated.
QList<int> doodleValuesOf(const Json& list);
// {"votes": {user: [values]}}.
SpaceDoodleVotes aggregateDoodleVotes(const Json& content);
// The users with at least one value other than -1.
QStringList doodleParticipants(const SpaceDoodleVotes& votes);
// Same length, same options position by position, each with the same all-day test.
bool sameDoodleOptions(const SpaceDoodle& before, const SpaceDoodle& after);

class SpaceDoodles {
 public:
  using Parts = plugins::SpaceRecordParts;

  SpaceDoodles(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
               std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts);

  // The account's (accountSpaceService), made on first use; gone at sign-out.
  static SpaceDoodles& of(backend::AccountGraph& graph);

  // Newest created first; the local additions (polls the page wrote) join while the state does
  // not list them yet.
  QList<SpaceDoodle> readSpaceDoodles(const QString& roomId, const QList<SpaceDoodle>& localAdditions = {});
  SpaceDoodle readSpaceDoodle(const QString& roomId, const QString& doodleId, const SpaceDoodle& fallback);
  SpaceDoodleVotes readSpaceDoodleVotes(const QString& roomId, const QString& doodleId);
  // The creator (as the first accepted version names it) or the own level 50 or more.
  bool canManage(const QString& roomId, const SpaceDoodle& doodle);
  // The signed-in user's id, empty without one.
  QString ownUserId() const;
  // The member's display name in the room, empty when the mirror holds none.
  QString memberName(const QString& roomId, const QString& userId);

  // None when the room is not known.
  QCoro::Task<std::optional<SpaceDoodle>> createSpaceDoodle(QString roomId, QString title, QList<QDateTime> options,
                                                            QList<QDateTime> allDayOptions);
  // Changed options reset every vote.
  QCoro::Task<void> editSpaceDoodle(QString roomId, SpaceDoodle old, QString title, QList<QDateTime> options,
                                    QList<QDateTime> allDayOptions);
  QCoro::Task<void> closeSpaceDoodle(QString roomId, SpaceDoodle doodle);
  QCoro::Task<void> deleteSpaceDoodle(QString roomId, QString doodleId);
  // Sets the own value of one option; fails when the write is refused.
  QCoro::Task<void> voteSpaceDoodle(QString roomId, SpaceDoodle doodle, int optionIndex, int value);

 private:
  qint64 levelIn(const QString& roomId, const QString& userId);
  QMap<QString, Json> acceptedDoodles(const QString& roomId);

  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  std::shared_ptr<plugins::PluginPermissionService> m_permissions;
  Parts m_parts;
  plugins::AcceptedStates m_doodles;
  backend::LifetimeToken m_lifetime{"SpaceDoodles"};
};

}  // namespace diz::plugins::lists
