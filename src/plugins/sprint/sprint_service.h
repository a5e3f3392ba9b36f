#pragma once

// The sprint plannings of one signed-in account: the plannings of a space (its board entries of
// kind sprint, read from the state on every call), their items and sprints (sprint_records.h)
// read through one state read per call, every write of them, and the link to the kanban board a
// planning names: the cards an item is made from and the card an item that becomes done moves
// into the board's done column. Kept by the account graph (SprintService::of), released at
// sign-out with the family services.

#include "backend/base/lifetime_token.h"
#include "plugins/framework/boards/creator_guard.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/sprint/sprint_records.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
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

namespace diz::sprint {

// The refusals, in German; the screens translate them.
inline const QString kDeleteRightText =
    QStringLiteral("Nur die Moderation oder wer den Eintrag angelegt hat, darf ihn löschen.");
inline const QString kItemNotFoundText = QStringLiteral("Item nicht gefunden");

// A write the room's power levels do not let the own user make.
class SprintRightsError : public StateError {
 public:
  using StateError::StateError;
};

// The plannings of a space: its "com.diz.sprint.planning" entries by the framework's reading
// rule, read from the state (this device's pending writes included) on every call.
struct SprintIndex {
  static QList<plugins::SpaceBoard> planningsOf(backend::RoomStateAccess& state, const QString& spaceId);
};

// A kanban card as the sprint link reads it from the room's "com.diz.kanban.card" entries.
struct LinkedCard {
  QString id;
  QString title;
  QString description;
  QString columnId;
  // "__legacy__" for a card without a board.
  QString boardId;
  qint64 order = 0;
  QString assignee;
  double estimateHours = 0.0;
  // {"event_id", "name", "msgtype"} as the card holds them.
  QList<Json> attachments;
};

// The cards of all boards of one read of the room's cards: deleted ones and those without a
// column left out, a malformed one skipped and told; by order.
QList<LinkedCard> linkedCardsOf(const StateEntries& entries, const SkippedEntry& skipped);
// The board's done column among one read of the room's columns: the first in column order whose
// trimmed, lower-cased name is "erledigt", "done", "fertig", "abgeschlossen" or "closed".
std::optional<QString> doneColumnOf(const StateEntries& columns, const QString& boardId);

class SprintService {
 public:
  struct Parts {
    // The signed-in user's id; none before the session knows it.
    std::function<std::optional<QString>()> ownUserId;
    // Microseconds since 1970; unset: the system clock.
    std::function<qint64()> nowMicros;
    // Where the items' creators are kept beyond a run; empty: for the run only.
    plugins::OwnerBook owners{};
    // Unset: the account's state access.
    std::function<QCoro::Task<void>(QString roomId, QString type, QString stateKey, Json content)> writeState;
    // Whether the own user is a room admin (level 50); unset: the rooms facade.
    std::function<bool(const QString& roomId)> isAdmin;
  };

  SprintService(backend::RoomStateAccess& state, std::shared_ptr<plugins::PluginPermissionService> permissions,
                Parts parts);
  SprintService(const SprintService&) = delete;
  SprintService& operator=(const SprintService&) = delete;

  // The account's, made on first use; gone at sign-out.
  static SprintService& of(backend::AccountGraph& graph);

  // Plannings.
  QList<plugins::SpaceBoard> planningsOf(const QString& spaceId);
  // At the end of the space's plannings; refused without the room's level for the type.
  QCoro::Task<plugins::SpaceBoard> createSprintPlanning(QString roomId, QString linkedBoardId, QString name,
                                                        QString targetId, plugins::PlaceKind targetType);
  QCoro::Task<void> deleteSprintPlanning(QString roomId, QString planningId);

  // The readers: one state read each.
  QList<SprintItem> loadItems(const QString& roomId, const QString& planningId);
  // Kept per planning while the cached items are read as they are: a change costs the changed
  // items alone (their judgement, decode and place), else made anew from one read.
  QList<SprintItem> loadBacklog(const QString& roomId, const QString& planningId);
  QList<Sprint> loadSprints(const QString& roomId, const QString& planningId);
  // The item as this client takes it now; none when missing, deleted or malformed.
  std::optional<SprintItem> itemOf(const QString& roomId, const QString& itemId);
  // The item as loadBacklog would list it now; none when the backlog holds no such item.
  std::optional<SprintItem> backlogItemOf(const QString& roomId, const QString& planningId, const QString& itemId);
  QList<LinkedCard> loadAllKanbanCards(const QString& roomId);
  std::optional<QString> findKanbanDoneColumn(const QString& roomId, const QString& boardId);

  // Items.
  QCoro::Task<SprintItem> createItem(QString roomId, QString planningId, QString title,
                                     std::optional<QString> sprintId = std::nullopt);
  QCoro::Task<SprintItem> createItemFromCard(QString roomId, LinkedCard card, QString planningId);
  // The item as the state holds it now with the fields changed from `base` to `edited` (all of
  // `edited` without a base); refused for an item the state holds no more. Gives what it wrote.
  QCoro::Task<SprintItem> saveItem(QString roomId, SprintItem edited, std::optional<SprintItem> base = std::nullopt);
  // The share operations, each over the item as the state holds it now (only the shares and the
  // status changed against `item`); each gives what it wrote. Setting: the given shares, todo when
  // none. To the backlog: none and todo. Into a sprint: one share of 0 hours in it and todo.
  // Releasing: the sprint's shares off, todo when none is left.
  QCoro::Task<SprintItem> setAllocations(QString roomId, SprintItem item, QList<SprintAllocation> shares);
  QCoro::Task<SprintItem> moveToBacklog(QString roomId, SprintItem item);
  QCoro::Task<SprintItem> addToSprint(QString roomId, SprintItem item, QString sprintId);
  QCoro::Task<SprintItem> releaseFromSprint(QString roomId, SprintItem item, QString sprintId);
  // The planning's items with a share in the sprint, in read order.
  QList<SprintItem> itemsOfSprint(const QString& roomId, const QString& planningId, const QString& sprintId);
  // The linked board's cards that no item of the planning names; none without a board.
  QList<LinkedCard> importableCards(const QString& roomId, const QString& linkedBoardId, const QString& planningId);
  static QList<LinkedCard> importableOf(const QList<LinkedCard>& cards, const QList<SprintItem>& items,
                                        const QString& linkedBoardId);
  // Refused unless the own user is a room admin or the item's creator (as this client took it).
  QCoro::Task<void> deleteItem(QString roomId, QString itemId);
  void checkDeleteRight(const QString& roomId, const QString& itemId);

  // Sprints.
  QCoro::Task<Sprint> createSprint(QString roomId, QString planningId, QString name, QString goal,
                                   std::optional<plugins::RecordTime> start, std::optional<plugins::RecordTime> end);
  QCoro::Task<void> startSprint(QString roomId, Sprint sprint);
  // Every open item of the sprint loses its share (todo when none is left), then the sprint done.
  QCoro::Task<void> completeSprint(QString roomId, QString planningId, Sprint sprint);
  // Every item of the sprint loses its share (todo when none is left), then the sprint's tombstone.
  QCoro::Task<void> deleteSprint(QString roomId, QString planningId, QString sprintId);

  // The card link: the card moved to the end of its board's done column; nothing without the
  // card, without a done column or when it lies there already. Fails as the write.
  QCoro::Task<void> moveCardToDone(QString roomId, QString cardId);

  // Gives "com.diz.sprint.item" level 0 in the room where it has none, when the user may.
  QCoro::Task<void> ensureItemPowerLevel(QString roomId);
  bool isAdmin(const QString& roomId) const;
  QString ownUser() const;

 private:
  StateEntries takenItems(const QString& roomId);
  // The guard's follow over a whole read of the items.
  StateEntries takenOverRead(const QString& roomId, const std::optional<Json>& levels);
  // The taken version of one item (null: none) after the guard followed the state.
  const Json* takenItem(const QString& roomId, const QString& itemId);
  StateEntries entriesOf(const QString& roomId, const QString& type, backend::StateContentMap& holder);
  void noteSkipped(const QString& roomId, const QString& stateKey, const QString& error);
  plugins::RecordTime now() const;
  void requireRight(const QString& roomId, const QString& type);
  QCoro::Task<void> write(QString roomId, QString type, QString stateKey, Json content);
  QCoro::Task<void> writeItem(QString roomId, SprintItem item);
  QCoro::Task<SprintItem> writeShares(QString roomId, SprintItem item, QList<SprintAllocation> shares, bool todo);
  // Rewrites each item of the sprint (only the open ones when `openOnly`) without its share.
  QCoro::Task<void> releaseShares(QString roomId, QString planningId, QString sprintId, bool openOnly);

  backend::RoomStateAccess& m_state;
  std::shared_ptr<plugins::PluginPermissionService> m_permissions;
  Parts m_parts;
  plugins::CreatorGuard m_guard;
  QSet<QString> m_skippedNoted;
  // Each planning's backlog (room "|" planning) while the guard follows the cached items, with
  // what the backlog has seen of the guard's changes.
  struct FollowedBacklog {
    plugins::CreatorGuard::Seen seen;
    KeptBacklog backlog;
  };
  QHash<QString, FollowedBacklog> m_backlogs;
  backend::LifetimeToken m_lifetime{"SprintService"};
};

}  // namespace diz::sprint
