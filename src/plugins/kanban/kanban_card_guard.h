#pragma once

// Which versions of the room's cards this client takes. Every member may move and edit every
// card, so a live version counts from anyone; a deletion ({"deleted": true}) counts only from the
// card's creator or from a member of level 50 or more, else the card stays as last taken. The
// creator is the sender of the first version this client took that names its own sender under
// "created_by", whatever later versions name; it is kept in the account's book beyond the run.

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"
#include "plugins/framework/history/owner_book.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace diz::kanban {

class KanbanCardGuard {
 public:
  using LevelOf = std::function<qint64(const QString& userId)>;
  static constexpr qint64 kModeratorLevel = 50;

  KanbanCardGuard() = default;
  explicit KanbanCardGuard(plugins::OwnerBook book) : m_owners(std::move(book)) {}
  KanbanCardGuard(const KanbanCardGuard&) = delete;
  KanbanCardGuard& operator=(const KanbanCardGuard&) = delete;

  // The taken version of each card of one read of the room's cards (state key → content), in
  // key order; the contents stay owned by the guard until the next call for the room.
  QList<std::pair<QString, const Json*>> follow(const QString& roomId, backend::StateSenderMap entries,
                                                const LevelOf& levelOf);
  // A card this client just created: taken at once with the own user as its creator, so a
  // member's tombstone that arrives before the next read does not count.
  void takeOwn(const QString& roomId, const QString& cardId, const QString& ownUser, const Json& content);
  // The card's creator as this client took it; none while unknown.
  std::optional<QString> creatorOf(const QString& roomId, const QString& cardId);

 private:
  struct Kept {
    QString creator;
    Json content;
  };

  plugins::OwnerLedger m_owners;
  QHash<QString, QHash<QString, Kept>> m_kept;
  QSet<QString> m_noted;
};

}  // namespace diz::kanban
