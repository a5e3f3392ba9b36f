#pragma once

// Room-state records that every member may write (the room-state polls and date polls) take a
// version only from the record's owner or from a member of level 50 or more. The owner is the
// sender of the record's first version, read from the room's history (its state log), so every
// client on every start agrees, whatever the current content names. Until the history answered
// a record this device never held is not shown, except the own user's new one; a record older
// than the history reaches is judged by the creator its first accepted version names. The owners
// are kept in the account's preferences (`OwnerBook`). A version from anyone else leaves the last
// valid one in place, also after a start: a forged rewrite or deletion met on a start sends the
// reader to the history, whose last valid version is shown (a sealed one is opened with the
// record's ring; while that ring is closed the record stays hidden). What the state no longer
// holds at all (an own write the vault or the server refused, which the reads then drop) is
// forgotten for the run, and its history is read again at its next sight, so the record rolls
// back to its last valid version; so does an own write refused while the state holds another
// member's version, which is not judged against the refused one. When a ring opens, closes, is merged or replaced, what
// the history could not open is forgotten and read again, and the screens of the type are told.

#include "backend/base/json.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_content_map.h"
#include "backend/state/state_items.h"
#include "plugins/framework/history/owner_book.h"

#include <QCoroTask>

#include <QHash>
#include <QMap>
#include <QMetaObject>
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
  std::function<qint64(const QString& roomId, const QString& userId)> levelIn;
  std::function<std::optional<QString>()> ownUserId;
  std::function<void(const QString& roomId, const QString& type)> learned;
  // Opens a sealed version of the log with the ring the reads name (none: the room's own ring);
  // none while that ring is closed. Unset: a sealed version stays closed.
  std::function<std::optional<Json>(const QString& roomId, const QString& type, const QString& stateKey,
                                    const Json& content, const std::optional<QString>& ringId)>
      open;
  // Calls back whenever a ring opens, closes, is merged or replaced on this device (an empty id:
  // every ring); the reader ends the connection when it goes.
  std::function<QMetaObject::Connection(std::function<void(const QString& ringId)>)> watchRings;
  // Calls back whenever the server or the vault refused one of this device's writes (room, type,
  // state key); the reader ends the connection when it goes.
  std::function<QMetaObject::Connection(
      std::function<void(const QString& roomId, const QString& type, const QString& stateKey)>)>
      watchRefusals;
};

class AcceptedStates {
 public:
  AcceptedStates() = default;
  explicit AcceptedStates(OwnerBook book, RecordHistory history = {}, QString type = {});
  ~AcceptedStates();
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
  void setRule(Rule rule) {
    m_rule = std::move(rule);
    m_followedItems.clear();
  }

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

  // What a follow of one type in a room keeps of its answer: the accepted contents (state key →
  // non-empty object), the version of each, new whenever the content under its key changed, and
  // the version of the whole answer, new whenever any of it changed (neither given twice in a
  // run). Held here and changed in place by the next follow of the room's type: a reader that
  // keeps the versions rather than a copy of the contents leaves nothing to copy.
  struct AcceptedItems {
    QMap<QString, Json> contents;
    QHash<QString, quint64> versions;
    quint64 version = 0;
  };
  // `follow` over the cached items of the type in the room (no write on its way; sealed ones as the
  // vault opened them), followed item by item: while the room's levels, the own user and the ring
  // its reads name are the same as at the last follow of these items and nothing else moved what
  // `follow` decides in the room (another follow, a history read, a ring), only the items whose
  // version changed are judged again and taken and the keys gone are dropped, each as `follow`
  // would; else every item is judged anew.
  const AcceptedItems& followItems(const QString& roomId, const QString& type, const backend::StateItems& items,
                                   const NamedCreator& namedCreator, const LevelOf& levelOf,
                                   const std::optional<Json>& levels);
  // `followRead` over entries read otherwise (a write on its way, a sealed item, a fetch), its
  // answer kept as followItems keeps one: what stayed the same keeps its version.
  const AcceptedItems& followEntries(const QString& roomId, const QString& type, const backend::StateSenderMap& entries,
                                     const NamedCreator& namedCreator, const LevelOf& levelOf,
                                     const std::optional<Json>& levels);
  quint64 generation(const QString& roomId) const { return m_generations.value(roomId); }

  // The ring the reads of the room name (none: the room's own); the history's sealed versions
  // are opened with it.
  void readWithRing(const QString& roomId, const std::optional<QString>& ringId);
  // A ring opened, closed, was merged or replaced (empty: every ring): what the history could not
  // open is forgotten, the history is asked again at the next sight of each record, and the
  // screens of the type are told. The room history's watch calls it.
  void ringChanged(const QString& ringId);
  // This device's write of the record was refused: where the room's history can be read, what
  // was kept of the record goes, and the state's version is judged anew at its next sight, the
  // history read again where it does not count, whoever sent it. The screens of the type are
  // told. The refusals' watch calls it.
  void writeRefused(const QString& roomId, const QString& type, const QString& stateKey);

 private:
  struct Kept {
    QString creator;
    Json content;
    // Taken from a history whose last valid version this device could not open.
    bool sealed = false;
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
  // The version as the log holds it, a sealed one opened with the room's ring when it is open.
  Json openedVersion(const QString& roomId, const QString& stateKey, const Json& content) const;
  // The history is asked again for every sender of the key.
  void askAgainFor(const QString& roomId, const QString& stateKey);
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
  // What followItems and followEntries followed last of one room's type.
  struct FollowedItems {
    // The version of the items judged (StateItems::version), 0 when the answer came of entries.
    quint64 itemsVersion = 0;
    // The version of each item judged, by state key.
    QHash<QString, quint64> itemVersions;
    std::optional<Json> levels;
    std::optional<QString> ownUserId;
    std::optional<QString> ringId;
    quint64 generation = 0;
    AcceptedItems answer;
  };
  // room id + "|" + type → what was followed last
  QHash<QString, FollowedItems> m_followedItems;
  // The answer made anew of a whole follow's contents, each version kept where its content stayed.
  static void renew(AcceptedItems& answer, QMap<QString, Json> contents);
  // `follow` over `count` entries that `visit` hands one by one in key order, each key once, to
  // the function it is given (key, content, sender); `holds` tells whether a key is among them.
  template <typename Visit, typename Holds>
  QMap<QString, Json> followEach(const QString& roomId, qsizetype count, const Visit& visit, const Holds& holds,
                                 const NamedCreator& namedCreator, const LevelOf& levelOf);
  // The judgement of one entry as `follow` makes it, given what is held of its key (null: none):
  // the version to hold next, none when nothing is held.
  std::optional<Kept> judge(const QString& roomId, const QString& key, const Json& content, const QString& sender,
                            const Kept* known, const NamedCreator& namedCreator, const LevelOf& levelOf,
                            const std::optional<QString>& ownUser);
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
  // room id → the ring its reads name
  QHash<QString, std::optional<QString>> m_rings;
  QMetaObject::Connection m_ringWatch;
  QMetaObject::Connection m_refusalWatch;
};

// The text under the key, "" when missing or not a text.
QString creatorNamedBy(const Json& content, const char* key);

// What `follow` accepts of one type in a room as the state holds it now: the contents read with
// the ring, each with its sender (this device's own write the server has not echoed yet with the
// own user id), the members' levels from the room's power levels read once, the creator as the
// content names it under `creatorKey`. While no write is on its way, the cached items are read as
// they are (sealed ones as the vault opened them), and a second read of the same items answers
// the first one's map (shared, not copied): a caller may keep what it made of a map while the
// next read answers one that `isSharedWith` it. After a change of some of the items only those are judged again.
// followRoomItems answers the same as followItems keeps it, with its versions: a reader that keeps
// only those leaves the answer to be changed in place.
const AcceptedStates::AcceptedItems& followRoomItems(AcceptedStates& accepted, backend::RoomStateAccess& state,
                                                     const QString& roomId, const QString& type,
                                                     const std::optional<QString>& ringId, const QString& ownUserId,
                                                     const char* creatorKey);
QMap<QString, Json> followRoomState(AcceptedStates& accepted, backend::RoomStateAccess& state, const QString& roomId,
                                    const QString& type, const std::optional<QString>& ringId, const QString& ownUserId,
                                    const char* creatorKey);

// What a reader's memo (ReadMemo) remembers of an accepted answer: its version, not a copy.
inline quint64 readMark(const AcceptedStates::AcceptedItems& read) { return read.version; }
inline bool sameRead(quint64 keptVersion, const AcceptedStates::AcceptedItems& read) {
  return keptVersion == read.version;
}

}  // namespace diz::plugins
