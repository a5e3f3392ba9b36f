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
#include "backend/base/string_list_prefs.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_content_map.h"

#include <QCoroTask>

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
}  // namespace diz::backend

namespace diz::plugins {

// Where the owners of one kind of record are kept beyond a run: a string list of the account's
// preferences, one "room id|state key|owner" line per record. Without a list (or without the
// key's account) nothing is kept.
struct OwnerBook {
  backend::StringListPrefs prefs;
  // The list's key; empty while the account is not known.
  std::function<QString()> key;
};

// Where the owners of a room's records are read from: the room's state log (oldest first), each
// member's power level, the own user, and whom to tell when the history taught something (the
// screens of the type rebuild then). Without a state log the first version seen is trusted as
// far as the creator it names.
struct RecordHistory {
  std::function<QCoro::Task<QList<backend::FetchedStateEvent>>(QString roomId)> stateLog;
  std::function<qint64(const QString& roomId, const QString& userId)> levelIn;
  std::function<std::optional<QString>()> ownUserId;
  std::function<void(const QString& roomId, const QString& type)> learned;
};

class AcceptedStates {
 public:
  AcceptedStates() = default;
  explicit AcceptedStates(OwnerBook book, RecordHistory history = {}, QString type = {})
      : m_book(std::move(book)), m_history(std::move(history)), m_type(std::move(type)) {}
  AcceptedStates(const AcceptedStates&) = delete;
  AcceptedStates& operator=(const AcceptedStates&) = delete;

  // A member's power level in the room.
  using LevelOf = std::function<qint64(const QString& userId)>;
  // The creator a first version names (its content's creator key, or the creator of the record a
  // vote entry belongs to).
  using NamedCreator = std::function<QString(const QString& stateKey, const Json& content)>;

  static constexpr qint64 kEditorLevel = 50;

  // The accepted contents of one room's entries (state key → non-empty object); entries with an
  // empty state key are left out.
  QMap<QString, Json> follow(const QString& roomId, const backend::StateSenderMap& entries,
                             const NamedCreator& namedCreator, const LevelOf& levelOf);
  // The creator of the record under the key, as the first accepted version named it.
  std::optional<QString> creatorOf(const QString& roomId, const QString& stateKey) const;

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

  // Logged once per room, key and sender.
  void noteRefused(const QString& roomId, const QString& stateKey, const QString& sender);
  // The kept owner of the record, read from the book once per run.
  std::optional<QString> bookedOwner(const QString& roomId, const QString& stateKey);
  void bookOwner(const QString& roomId, const QString& stateKey, const QString& owner);

  OwnerBook m_book;
  RecordHistory m_history;
  QString m_type;
  QHash<QString, RoomHistory> m_histories;
  // Gone with this object: a history read that ends later touches nothing.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
  // The book's key when it was read, and its lines (room id|state key → owner).
  QString m_bookKey;
  QHash<QString, QString> m_booked;

  // room id → (state key → kept version)
  QHash<QString, QHash<QString, Kept>> m_kept;
  QSet<QString> m_noted;
};

// The account's book for one kind of record ("plugin_record_owners_" + kind + "_" + user id),
// over the graph's string-list preferences and the mirror's user id.
OwnerBook accountOwnerBook(backend::AccountGraph& graph, const QString& kind);

// The text under the key, "" when missing or not a text.
QString creatorNamedBy(const Json& content, const char* key);

}  // namespace diz::plugins
