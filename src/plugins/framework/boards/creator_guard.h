#pragma once

// Which versions of a room's member-written records (state entries of one type that every member
// may edit: kanban cards, sprint items) this client takes. A live version counts from anyone; a
// deletion ({"deleted": true}) counts only from the record's creator or from a member of level 50
// or more, else the record stays as last taken. The creator is the sender of the first version
// this client took that names its own sender under "created_by", whatever later versions name; it
// is kept in the account's book beyond the run. `tag` names the developer-log lines.

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"
#include "backend/state/state_items.h"
#include "plugins/framework/history/owner_book.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace diz::backend {
class RoomStateAccess;
}

namespace diz::plugins {

// "deleted" holds the boolean true.
bool isTombstoneContent(const Json& content);

class CreatorGuard {
 public:
  using LevelOf = std::function<qint64(const QString& userId)>;
  static constexpr qint64 kModeratorLevel = 50;

  explicit CreatorGuard(QString tag) : m_tag(std::move(tag)) {}
  CreatorGuard(QString tag, OwnerBook book) : m_tag(std::move(tag)), m_owners(std::move(book)) {}
  CreatorGuard(const CreatorGuard&) = delete;
  CreatorGuard& operator=(const CreatorGuard&) = delete;

  // The taken version of each record of one read of the room's cards (state key → content), in no
  // set order; the contents stay owned by the guard until the next call for the room.
  QList<std::pair<QString, const Json*>> follow(const QString& roomId, const backend::StateSenderMap& entries,
                                                const LevelOf& levelOf);
  // The same over a read without senders, which costs less: the senders are read (`withSenders`,
  // then as above) only when an entry needs one, that is a live version of a record whose creator
  // is not known and that differs from the one taken, or a deletion this client has not met under
  // that key yet. A deletion met before keeps what was decided then.
  QList<std::pair<QString, const Json*>> follow(const QString& roomId, backend::StateContentMap contents,
                                                const std::function<backend::StateSenderMap()>& withSenders,
                                                const LevelOf& levelOf);
  // The same over the cached items as they are (RoomStateAccess::readPlainItems), which carry
  // their senders: only the items whose version differs from the one this guard judged last are
  // judged again, while the room's levels (`levels`, compared as they are) stay the same; a change
  // of the levels, or a follow over a read since, judges every item again.
  void followItems(const QString& roomId, const backend::StateItems& items, const std::optional<Json>& levels,
                   const LevelOf& levelOf);
  // The taken version of one record as the last follow left it; null when none is taken.
  const Json* takenContent(const QString& roomId, const QString& stateKey) const;
  // What a reader of the taken versions has seen of a room's changes.
  struct Seen {
    quint64 epoch = 0;
    qsizetype position = 0;
  };
  // The keys whose taken version may have changed since the reader's last call (each may come more
  // than once), and the reader's mark moved on; none when any record may have changed since (the
  // reader starts from `follow`'s whole answer or `taken`).
  std::optional<QStringList> changesSince(const QString& roomId, Seen& seen) const;
  // Every taken version of the room, as `follow` answered it last.
  QList<std::pair<QString, const Json*>> taken(const QString& roomId) const;

  // A record this client just created: taken at once with the own user as its creator, so a
  // member's tombstone that arrives before the next read does not count.
  void takeOwn(const QString& roomId, const QString& cardId, const QString& ownUser, const Json& content);
  // Counts the room's records taken other than by `follow` (takeOwn): `follow` answers the same
  // for the same entries while this stays.
  quint64 turn(const QString& roomId) const { return m_turns.value(roomId); }
  // The record's creator as this client took it; none while unknown.
  std::optional<QString> creatorOf(const QString& roomId, const QString& cardId);

 private:
  struct Kept {
    QString creator;
    Json content;
    // The last read held a deletion under the key (taken, or refused and the last taken kept).
    bool deletion = false;
    // A refused deletion of a record this client never took: nothing shown.
    bool hidden = false;
  };

  // The version taken from one entry, given the one taken last under its key (null: none); a
  // creator met for the first time is kept for the next `m_owners.flush()`.
  Kept judge(const QString& roomId, const QString& key, const Json& content, const QString& sender, Kept* known,
             const LevelOf& levelOf);
  // What followItems met of a room's items last, in the items' order; and which keys' taken
  // versions changed since the room's epoch began.
  struct Followed {
    bool valid = false;
    quint64 itemsVersion = 0;
    std::optional<Json> levels;
    QStringList keys;
    QList<quint64> versions;
    // Keys taken other than from the items (takeOwn): judged again at the next followItems.
    QSet<QString> dirty;
  };
  struct ChangeLog {
    quint64 epoch = 1;
    QStringList keys;
  };
  // Every taken version of the room may have changed: readers start again.
  void restart(const QString& roomId);
  void logChange(const QString& roomId, const QString& key);

  QString m_tag;
  OwnerLedger m_owners;
  QHash<QString, QHash<QString, Kept>> m_kept;
  QSet<QString> m_noted;
  QHash<QString, quint64> m_turns;
  QHash<QString, Followed> m_followed;
  QHash<QString, ChangeLog> m_changes;
};

// Follows the room's cached items of `type` (`CreatorGuard::followItems`, the members' levels read
// from `levels`) when the state road answers them item by item; false when it does not (a write
// of the type on its way), and the caller takes a whole read instead.
bool followCachedItems(CreatorGuard& guard, backend::RoomStateAccess& state, const QString& roomId, const QString& type,
                       const std::optional<Json>& levels);

}  // namespace diz::plugins
