#pragma once

// Room-state records that every member may write (the room-state polls and date polls) take a
// version only from the record's owner or from a member of level 50 or more. The owner is the
// sender of the record's first version, read from the room's history (its state log), so every
// client on every start agrees, whatever the current content names. Until the history answered
// a record this device never held is not shown, except the own user's new one; a record older
// than the history reaches is judged by the creator its first accepted version names. The owners
// are kept in the account's preferences (`OwnerBook`). A version from anyone else leaves the last
// valid one in place, also after a start: a forged rewrite or deletion met on a start sends the
// reader to the history, whose last valid version is shown (a sealed one cannot be shown from
// there, so the record then stays hidden). What the state no longer holds at all (an own write
// the vault or the server refused, which the reads then drop) is forgotten for the run, so the
// record rolls back to what the state holds.

#include "backend/base/json.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_content_map.h"
#include "backend/state/state_items.h"
#include "plugins/framework/history/owner_book.h"

#include <QCoroTask>

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class RoomStateAccess;
}

namespace diz::plugins {

// Where the owners of a room's records are read from: the room's state log (oldest first), each
// member's power level, the own user, and whom to tell when the history taught something (the
// screens of the type rebuild then). Without a state log the first version seen is trusted as
// far as the creator it names.
struct RecordHistory {
  std::function<QCoro::Task<QList<backend::FetchedStateEvent>>(QString roomId)> stateLog;
  // A sealed version of the history opened with the room's ring where this device holds it, so
  // that the rules judge what it says; none: it stays sealed.
  std::function<std::optional<Json>(const QString& roomId, const QString& type, const QString& stateKey,
                                    const Json& sealed)>
      openSealed;
  std::function<qint64(const QString& roomId, const QString& userId)> levelIn;
  std::function<std::optional<QString>()> ownUserId;
  std::function<void(const QString& roomId, const QString& type)> learned;
};

class AcceptedStates {
 public:
  AcceptedStates() = default;
  explicit AcceptedStates(OwnerBook book, RecordHistory history = {}, QString type = {})
      : m_owners(std::move(book)), m_history(std::move(history)), m_type(std::move(type)) {}
  AcceptedStates(const AcceptedStates&) = delete;
  AcceptedStates& operator=(const AcceptedStates&) = delete;

  // A member's power level in the room.
  using LevelOf = std::function<qint64(const QString& userId)>;
  // The creator a first version names (its content's creator key, or the creator of the record a
  // vote entry belongs to).
  using NamedCreator = std::function<QString(const QString& stateKey, const Json& content)>;

  static constexpr qint64 kEditorLevel = 50;

  // A version that a member who may not write the record may still make, judged against the last
  // accepted one (both non-empty objects): the attendance sessions' own tick.
  using Amendment = std::function<bool(const QString& roomId, const QString& stateKey, const QString& sender,
                                       const Json& before, const Json& after)>;
  struct Rule {
    // The sender of a record's first version (its owner) writes it later too; off: only members of
    // level 50 or more write, the first version as well.
    bool ownerWrites = true;
    Amendment amendment;
  };
  void setRule(Rule rule) { m_rule = std::move(rule); }

  // The accepted contents of one room's entries (state key → non-empty object); entries with an
  // empty state key are left out.
  QMap<QString, Json> follow(const QString& roomId, const backend::StateSenderMap& entries,
                             const NamedCreator& namedCreator, const LevelOf& levelOf);
  // `follow` over a read of the room's entries (readStatesWithSender) whose members' levels come
  // from `levels`: while the entries are the same shared map as the last such follow of the room,
  // the levels and the own user are the same and nothing else moved what `follow` decides there,
  // the last answer again (shared, not copied); else `follow`.
  QMap<QString, Json> followRead(const QString& roomId, const backend::StateSenderMap& entries,
                                 const NamedCreator& namedCreator, const LevelOf& levelOf,
                                 const std::optional<Json>& levels);
  // The creator of the record under the key, as the first accepted version named it.
  std::optional<QString> creatorOf(const QString& roomId, const QString& stateKey) const;

  // What the last follow of a room's type accepted from the cached items as they are, kept for
  // the next read of the same items (see followRoomState). It holds while the cache holds the same
  // version of the items, the room's levels and the own user are the same, and nothing else moved
  // what `follow` decides in the room (another follow, a history read): its generation counts
  // those.
  struct Followed {
    // The version of the items (StateItems::version), not a copy: the cache changes them in place.
    quint64 itemsVersion = 0;
    std::optional<Json> levels;
    QString ownUserId;
    quint64 generation = 0;
    QMap<QString, Json> accepted;
  };
  const Followed* followed(const QString& roomId, const QString& type) const;
  void keepFollowed(const QString& roomId, const QString& type, const Followed& followed);
  quint64 generation(const QString& roomId) const { return m_generations.value(roomId); }

 private:
  struct Kept {
    QString creator;
    Json content;
  };
  // What one read of a room's history left.
  struct RoomHistory {
    bool inFlight = false;
    bool again = false;
    // key|sender pairs that asked for the history, each once per run.
    QSet<QString> asked;
    // Keys asked since the last read started.
    QSet<QString> waiting;
    // Keys a read asked for that the history does not reach.
    QSet<QString> beyondReach;
  };
  // Reads the room's history once for the key (a first sight, a refused version).
  void askHistory(const QString& roomId, const QString& stateKey, const QString& sender);
  void startHistoryRead(const QString& roomId);
  QCoro::Task<void> readHistory(QString roomId, QSet<QString> covering);
  void applyHistory(const QString& roomId, const QList<backend::FetchedStateEvent>& events,
                    const QSet<QString>& covering);
  bool historyMayWrite(const QString& roomId, const QString& sender, const QString& owner) const;
  bool amends(const QString& roomId, const QString& stateKey, const QString& sender, const Json& before,
              const Json& after) const;

  // Logged once per room, key and sender.
  void noteRefused(const QString& roomId, const QString& stateKey, const QString& sender);
  // The kept owner of the record, read from the book once per run.
  std::optional<QString> bookedOwner(const QString& roomId, const QString& stateKey);
  void bookOwner(const QString& roomId, const QString& stateKey, const QString& owner);

  OwnerLedger m_owners;
  RecordHistory m_history;
  Rule m_rule;
  QString m_type;
  QHash<QString, RoomHistory> m_histories;
  // Gone with this object: a history read that ends later touches nothing.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);

  // room id → (state key → kept version)
  QHash<QString, QHash<QString, Kept>> m_kept;
  QSet<QString> m_noted;
  // room id + "|" + type → the last follow of the cached items
  QHash<QString, Followed> m_followed;
  // What followRead answered last, by room id.
  struct FollowedRead {
    backend::StateSenderMap entries;
    std::optional<Json> levels;
    std::optional<QString> ownUserId;
    quint64 generation = 0;
    QMap<QString, Json> accepted;
  };
  QHash<QString, FollowedRead> m_followedReads;
  // room id → changes of what `follow` decides there
  QHash<QString, quint64> m_generations;
};

// The text under the key, "" when missing or not a text.
QString creatorNamedBy(const Json& content, const char* key);

// What `follow` accepts of one type in a room as the state holds it now: the contents read with
// the ring, each with its sender (this device's own write the server has not echoed yet with the
// own user id), the members' levels from the room's power levels read once, the creator as the
// content names it under `creatorKey`. While no write is on its way and no item is sealed, the
// cached items are read as they are, and a second read of the same items answers the first one's
// map (shared, not copied): a caller may keep what it made of a map while the next read answers
// one that `isSharedWith` it.
QMap<QString, Json> followRoomState(AcceptedStates& accepted, backend::RoomStateAccess& state, const QString& roomId,
                                    const QString& type, const std::optional<QString>& ringId, const QString& ownUserId,
                                    const char* creatorKey);

}  // namespace diz::plugins
