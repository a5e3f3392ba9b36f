/*
 * Keeps a room's sprint plannings, items and sprints as Matrix state entries and links them to
 * kanban cards. Item reads first let the creator guard follow the room's state and then decode
 * what it has taken, while sprints, cards and columns are decoded straight from a state read. Item
 * changes build on the version the guard holds now, and nearly all writes pass one permission
 * check before the state writer. Coroutines that need the service after a suspension take a
 * lifetime guard first and check it on resuming. The guard, the kept backlogs and the set of
 * logged errors are shared by the calls, so a change to how items are followed affects both
 * reading and deleting.
 */
#include "plugins/sprint/sprint_service.h"

#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/family_services.h"
#include "plugins/framework/history/owner_book.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/permissions/plugin_permission_service.h"
#include "plugins/framework/records/effort_hours.h"
#include "shared/local_id.h"
#include "ui/i18n.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <utility>

namespace diz::sprint {

namespace {

using backend::LifetimeGuard;
using plugins::RecordTime;
using plugins::SpaceBoard;
using plugins::SpaceBoardKind;

const QString kPowerLevelsType = QStringLiteral("m.room.power_levels");
const QString kCardType = QStringLiteral("com.diz.kanban.card");
const QString kColumnType = QStringLiteral("com.diz.kanban.column");

// Matrix room state has no removal, so deleting means overwriting the entry under the same state
// key with this marker.
Json tombstone() { return Json{{"deleted", true}}; }

// A text under the key, "" when missing; a value of another type fails.
QString cardText(const Json& content, const char* key) {
  const auto found = content.find(key);
  // An explicit JSON null counts as missing, so it gives "" and does not fail the entry.
  if (found == content.end() || found->is_null()) return {};
  if (!found->is_string()) throw SprintFormatError(QStringLiteral("\"%1\" ist kein Text").arg(QLatin1String(key)));
  return toQString(found->get<std::string>());
}

// Unlike the text fields, a bad order does not fail the entry: a missing or non-numeric one gives
// 0, and a fraction such as 2.7 is cut to 2.
qint64 orderOf(const Json& content) {
  const auto found = content.find("order");
  return found != content.end() && found->is_number() ? found->get<qint64>() : 0;
}

// Cards and columns both go through this, so a card without a board finds its done column among
// the columns without a board. An empty board_id is treated like a missing one.
QString boardOf(const Json& content) {
  const QString board = cardText(content, "board_id");
  return board.isEmpty() ? QStringLiteral("__legacy__") : board;
}

// A null pointer, a non-object, an empty object and a tombstone all count as gone. Empty content
// matters because a redacted state event keeps its key but loses its fields.
bool liveObject(const Json* content) {
  return content && content->is_object() && !content->empty() && !plugins::isTombstoneContent(*content);
}

std::optional<Json> levelsOf(backend::RoomStateAccess& state, const QString& roomId) {
  return state.readState(roomId, kPowerLevelsType, QString());
}

}  // namespace

QList<SpaceBoard> SprintIndex::planningsOf(backend::RoomStateAccess& state, const QString& spaceId) {
  return plugins::readSpaceBoards(state, spaceId, SpaceBoardKind::sprint);
}

QList<LinkedCard> linkedCardsOf(const StateEntries& entries, const SkippedEntry& skipped) {
  QList<LinkedCard> cards;
  for (const auto& [key, content] : entries) {
    if (!liveObject(content)) continue;
    // The try block sits inside the loop, so a malformed card costs only itself and the remaining
    // cards are still read.
    try {
      LinkedCard card;
      card.id = key;
      card.columnId = cardText(*content, "column_id");
      // This comes before the other fields are read, so a card without a column is dropped
      // silently even if its title, say, is malformed.
      if (card.columnId.isEmpty()) continue;
      card.title = cardText(*content, "title");
      card.description = cardText(*content, "description");
      card.boardId = boardOf(*content);
      card.order = orderOf(*content);
      card.assignee = cardText(*content, "assignee_id");
      card.estimateHours = plugins::readHoursField(*content, "estimated_hours");
      const auto attachments = content->find("attachments");
      // Attachments are read leniently: a value that is no array, or an element that is no object,
      // is left out without failing the card.
      if (attachments != content->end() && attachments->is_array()) {
        for (const Json& entry : *attachments) {
          if (entry.is_object()) card.attachments.append(entry);
        }
      }
      cards.append(std::move(card));
    } catch (const SprintFormatError& error) {
      if (skipped) skipped(key, error.message());
    }
  }
  // Stable, so cards of equal order keep their read order. With A at 5, B without an order and C
  // at 0, read in that sequence, the result is B, C, A.
  std::stable_sort(cards.begin(), cards.end(),
                   [](const LinkedCard& a, const LinkedCard& b) { return a.order < b.order; });
  return cards;
}

std::optional<QString> doneColumnOf(const StateEntries& columns, const QString& boardId) {
  static const std::array<QString, 5> kDoneNames{QStringLiteral("erledigt"), QStringLiteral("done"),
                                                 QStringLiteral("fertig"), QStringLiteral("abgeschlossen"),
                                                 QStringLiteral("closed")};
  QList<std::pair<qint64, QString>> found;
  for (const auto& [key, content] : columns) {
    if (!liveObject(content)) continue;
    try {
      if (boardOf(*content) != boardId) continue;
      // The comparison is against the whole name: " Done " becomes "done" and matches, "Done
      // (old)" does not.
      const QString name = cardText(*content, "name").trimmed().toLower();
      if (std::find(kDoneNames.cbegin(), kDoneNames.cend(), name) == kDoneNames.cend()) continue;
      found.append({orderOf(*content), key});
    } catch (const SprintFormatError&) {
      // A malformed column is no done column.
    }
  }
  if (found.isEmpty()) return std::nullopt;
  // With "Fertig" at order 3 and "Done" at order 1 the column "Done" wins; on equal orders the one
  // read first does.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return found.first().second;
}

// The guard is built from m_parts.owners, not from the moved-from parameter. That relies on
// m_parts being declared before m_guard in the class, because members are initialised in
// declaration order.
SprintService::SprintService(backend::RoomStateAccess& state,
                             std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts)
    : m_state(state),
      m_permissions(std::move(permissions)),
      m_parts(std::move(parts)),
      m_guard(QStringLiteral("Sprint"), m_parts.owners) {
  // The fallback holds the state access by reference, so that object has to outlive the service.
  // The lambda is no coroutine itself; it only passes on the task of the inner write, so its
  // captures are not needed once that task exists.
  if (!m_parts.writeState) {
    m_parts.writeState = [&state](QString roomId, QString type, QString stateKey, Json content) {
      return state.writeState(std::move(roomId), std::move(type), std::move(stateKey), std::move(content));
    };
  }
}

// The caller passes the power levels it has already read, so following the cache and falling back
// to a whole read use the same levels. Both lambdas refer to this call's arguments and are meant
// for use during follow() only.
StateEntries SprintService::takenOverRead(const QString& roomId, const std::optional<Json>& levels) {
  const auto levelOf = [&levels](const QString& userId) { return plugins::memberLevelIn(levels, userId); };
  // The senders only when the guard needs them: a read without them costs a third.
  return m_guard.follow(
      roomId, m_state.readStates(roomId, kItemType),
      [this, &roomId] { return m_state.readStatesWithSender(roomId, kItemType); }, levelOf);
}

// The entries carry pointers to the contents, not copies. The callers here decode them at once and
// keep none of the pointers.
StateEntries SprintService::takenItems(const QString& roomId) {
  const std::optional<Json> levels = levelsOf(m_state, roomId);
  // The cached items as they are: the guard judges only the ones that changed since.
  if (plugins::followCachedItems(m_guard, m_state, roomId, kItemType, levels)) return m_guard.taken(roomId);
  return takenOverRead(roomId, levels);
}

// The result of takenOverRead is dropped on purpose: the call is made to bring the guard up to
// date, after which the single item is looked up in it.
const Json* SprintService::takenItem(const QString& roomId, const QString& itemId) {
  const std::optional<Json> levels = levelsOf(m_state, roomId);
  if (!plugins::followCachedItems(m_guard, m_state, roomId, kItemType, levels)) takenOverRead(roomId, levels);
  return m_guard.takenContent(roomId, itemId);
}

// The returned entries point into `holder`, which is why the caller supplies it. It must stay
// alive and unchanged until the entries are decoded; a map local to this method would leave them
// dangling.
StateEntries SprintService::entriesOf(const QString& roomId, const QString& type, backend::StateContentMap& holder) {
  holder = m_state.readStates(roomId, type);
  StateEntries entries;
  entries.reserve(holder.size());
  for (auto it = holder.cbegin(); it != holder.cend(); ++it) entries.append({it.key(), &it.value()});
  return entries;
}

// Readers run again and again over the same entries, so each combination of room, key and error is
// logged once per service lifetime. An entry whose error text changes is logged again.
void SprintService::noteSkipped(const QString& roomId, const QString& stateKey, const QString& error) {
  const QString note = roomId + QLatin1Char('|') + stateKey + QLatin1Char('|') + error;
  if (m_skippedNoted.contains(note)) return;
  m_skippedNoted.insert(note);
  log::devLog(QStringLiteral("Sprint"),
              QStringLiteral("Eintrag ") + stateKey + QStringLiteral(" übersprungen: ") + error);
}

RecordTime SprintService::now() const {
  // The system clock gives milliseconds and records use microseconds: 1700000000123 ms becomes
  // 1700000000123000.
  const qint64 micros = m_parts.nowMicros ? m_parts.nowMicros() : QDateTime::currentMSecsSinceEpoch() * 1000;
  return RecordTime::fromMicrosLocal(micros);
}

// An id that is not known yet becomes "", so code comparing users has to rule out the empty string
// first, as checkDeleteRight does.
QString SprintService::ownUser() const {
  const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  return own.value_or(QString());
}

// Without the callback nobody counts as admin, which leaves deletion to the item's creator. The
// account's instance gets the callback in of().
bool SprintService::isAdmin(const QString& roomId) const { return m_parts.isAdmin && m_parts.isAdmin(roomId); }

// Inside a coroutine the exception is stored in the task and reaches the caller when it awaits,
// not at the call itself.
void SprintService::requireRight(const QString& roomId, const QString& type) {
  if (!m_state.canWriteState(roomId, type)) throw SprintRightsError(QStringLiteral("Keine Berechtigung"));
}

// Every write of plannings, items and sprints goes through here; only moveCardToDone calls the
// writer directly. The arguments are taken by value because a suspended coroutine can outlive what
// the caller passed.
QCoro::Task<void> SprintService::write(QString roomId, QString type, QString stateKey, Json content) {
  requireRight(roomId, type);
  co_await m_parts.writeState(std::move(roomId), std::move(type), std::move(stateKey), std::move(content));
}

QCoro::Task<void> SprintService::writeItem(QString roomId, SprintItem item) {
  const QString id = item.id;
  co_await write(std::move(roomId), kItemType, id, item.toJson());
}

// Plannings

QList<SpaceBoard> SprintService::planningsOf(const QString& spaceId) {
  return SprintIndex::planningsOf(m_state, spaceId);
}

QCoro::Task<SpaceBoard> SprintService::createSprintPlanning(QString roomId, QString linkedBoardId, QString name,
                                                            QString targetId, plugins::PlaceKind targetType) {
  // The service can be released at sign-out while the write is pending. The guard is therefore
  // taken before the first suspension and checked after it.
  const LifetimeGuard guard = m_lifetime.guard();
  SpaceBoard planning;
  planning.id = shared::generateLocalId();
  planning.name = name;
  planning.placeKind = targetType;
  // Any kind other than section is stored as "channel".
  planning.targetType =
      targetType == plugins::PlaceKind::section ? QStringLiteral("section") : QStringLiteral("channel");
  planning.targetId = targetId;
  planning.linkedBoardId = linkedBoardId;
  // Orders start at 0, so the current count is the next one: with three plannings listed, the new
  // one gets 3. The room id is used as the space id here.
  planning.order = static_cast<int>(planningsOf(roomId).size());
  co_await write(roomId, plugins::spaceBoardType(SpaceBoardKind::sprint), planning.id,
                 plugins::spaceBoardToJson(SpaceBoardKind::sprint, planning));
  guard.check();
  co_return planning;
}

// Only the planning's own entry is overwritten; its items and sprints stay in the state as they
// are.
QCoro::Task<void> SprintService::deleteSprintPlanning(QString roomId, QString planningId) {
  co_await write(std::move(roomId), plugins::spaceBoardType(SpaceBoardKind::sprint), std::move(planningId),
                 tombstone());
}

// Readers

QList<SprintItem> SprintService::loadItems(const QString& roomId, const QString& planningId) {
  return itemsOfPlanning(takenItems(roomId), planningId, now(),
                         [&](const QString& key, const QString& error) { noteSkipped(roomId, key, error); });
}

QList<SprintItem> SprintService::loadBacklog(const QString& roomId, const QString& planningId) {
  const SkippedEntry skipped = [&](const QString& key, const QString& error) { noteSkipped(roomId, key, error); };
  const QString keptKey = roomId + QLatin1Char('|') + planningId;
  // Taken once, so all items of this call are decoded against the same moment.
  const RecordTime time = now();
  const std::optional<Json> levels = levelsOf(m_state, roomId);
  if (!plugins::followCachedItems(m_guard, m_state, roomId, kItemType, levels)) {
    // The kept list is only maintained while the guard follows the cache. Dropping it here keeps a
    // later cached call from adding changes to a list that missed this whole read.
    m_backlogs.remove(keptKey);
    return backlogOf(itemsOfPlanning(takenOverRead(roomId, levels), planningId, time, skipped));
  }
  // The guard followed the cached items: the kept backlog takes over only what it judged anew.
  FollowedBacklog& kept = m_backlogs[keptKey];
  // No value means the guard cannot tell the changes since `seen`, and the list is then rebuilt
  // from everything taken. The reference `kept` stays valid because nothing below inserts into
  // m_backlogs.
  if (const std::optional<QStringList> changed = m_guard.changesSince(roomId, kept.seen)) {
    for (const QString& key : *changed) {
      // The content may be null when the guard holds no version of the item; it is passed on so
      // that the backlog can deal with the key too.
      kept.backlog.put(key, m_guard.takenContent(roomId, key), planningId, time, skipped);
    }
    // Items that did not change were last handled with an earlier time, so the whole list is given
    // the current one.
    kept.backlog.restamp(time);
  } else {
    kept.backlog.reset(m_guard.taken(roomId), planningId, time, skipped);
  }
  return kept.backlog.items();
}

// Sprints do not pass through the creator guard as items do: what the state holds is what gets
// decoded.
QList<Sprint> SprintService::loadSprints(const QString& roomId, const QString& planningId) {
  backend::StateContentMap holder;
  return sprintsOfPlanning(entriesOf(roomId, kSprintType, holder), planningId, now(),
                           [&](const QString& key, const QString& error) { noteSkipped(roomId, key, error); });
}

// No planning is asked for, so an item of any planning in the room is found. saveItem builds on
// this to get the current version.
std::optional<SprintItem> SprintService::itemOf(const QString& roomId, const QString& itemId) {
  const Json* content = takenItem(roomId, itemId);
  if (!liveObject(content)) return std::nullopt;
  try {
    return SprintItem::fromJson(itemId, *content, now());
  } catch (const SprintFormatError& error) {
    noteSkipped(roomId, itemId, error.message());
    return std::nullopt;
  }
}

std::optional<SprintItem> SprintService::backlogItemOf(const QString& roomId, const QString& planningId,
                                                       const QString& itemId) {
  try {
    std::optional<SprintItem> item = itemOfPlanning(itemId, takenItem(roomId, itemId), planningId, now());
    // An item belongs to the backlog exactly when it is in the planning and has no share in a
    // sprint.
    if (item && item->allocations.isEmpty()) return item;
  } catch (const SprintFormatError& error) {
    noteSkipped(roomId, itemId, error.message());
  }
  return std::nullopt;
}

QList<LinkedCard> SprintService::loadAllKanbanCards(const QString& roomId) {
  backend::StateContentMap holder;
  return linkedCardsOf(entriesOf(roomId, kCardType, holder),
                       [&](const QString& key, const QString& error) { noteSkipped(roomId, key, error); });
}

std::optional<QString> SprintService::findKanbanDoneColumn(const QString& roomId, const QString& boardId) {
  backend::StateContentMap holder;
  return doneColumnOf(entriesOf(roomId, kColumnType, holder), boardId);
}

// Items

QCoro::Task<SprintItem> SprintService::createItem(QString roomId, QString planningId, QString title,
                                                  std::optional<QString> sprintId) {
  const LifetimeGuard guard = m_lifetime.guard();
  SprintItem item;
  item.id = QStringLiteral("item_") + shared::generateLocalId();
  item.title = title;
  // The share starts at 0 hours. An empty sprint id is treated like none, and the item then lands
  // in the backlog.
  if (sprintId && !sprintId->isEmpty()) item.allocations.append(SprintAllocation{*sprintId, 0.0});
  item.createdBy = ownUser();
  item.createdAt = now();
  item.planningId = planningId;
  co_await writeItem(roomId, item);
  guard.check();
  // A failed write leaves by exception before this line, so the guard only learns of items that
  // were written. From here on it has the creator that checkDeleteRight asks for.
  m_guard.takeOwn(roomId, item.id, item.createdBy, item.toJson());
  co_return item;
}

// The new item has no share and so starts in the backlog. Storing the card's id is what keeps
// importableOf from offering the same card again; the card's attachments are not taken over.
QCoro::Task<SprintItem> SprintService::createItemFromCard(QString roomId, LinkedCard card, QString planningId) {
  const LifetimeGuard guard = m_lifetime.guard();
  SprintItem item;
  item.id = QStringLiteral("item_") + shared::generateLocalId();
  item.title = card.title;
  item.description = card.description;
  item.assignee = card.assignee;
  item.estimatedHours = card.estimateHours;
  item.kanbanCardId = card.id;
  item.createdBy = ownUser();
  item.createdAt = now();
  item.planningId = planningId;
  co_await writeItem(roomId, item);
  guard.check();
  m_guard.takeOwn(roomId, item.id, item.createdBy, item.toJson());
  co_return item;
}

// A three-way merge. With base title "A" and text "x", edited "B" and "x", and a state that
// meanwhile holds "A" and "y", only the title counts as changed, and "B" with "y" is written.
// Without a base every field listed below is taken from `edited`, overwriting what others changed.
QCoro::Task<SprintItem> SprintService::saveItem(QString roomId, SprintItem edited, std::optional<SprintItem> base) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<SprintItem> current = itemOf(roomId, edited.id);
  // itemOf also gives none for a tombstone, so saving a stale copy cannot bring a deleted item
  // back.
  if (!current) throw backend::UserMessageError(ui::I18n::translate(kItemNotFoundText));
  SprintItem::Changes changes;
  const SprintItem& from = base ? *base : *current;
  if (!base || edited.title != from.title) changes.title = edited.title;
  if (!base || edited.description != from.description) changes.description = edited.description;
  if (!base || edited.points != from.points) changes.points = edited.points;
  if (!base || edited.priority != from.priority) changes.priority = edited.priority;
  if (!base || edited.allocations != from.allocations) changes.allocations = edited.allocations;
  if (!base || edited.assignee != from.assignee) changes.assignee = edited.assignee;
  if (!base || edited.estimatedHours != from.estimatedHours) changes.estimatedHours = edited.estimatedHours;
  if (!base || edited.remainingHours != from.remainingHours) changes.remainingHours = edited.remainingHours;
  if (!base || edited.status != from.status) changes.status = edited.status;
  SprintItem written = current->copyWith(changes);
  co_await writeItem(roomId, written);
  guard.check();
  co_return written;
}

// The unchanged `item` serves as the base of the merge, so a title or estimate changed elsewhere
// in the meantime survives a move between sprints.
QCoro::Task<SprintItem> SprintService::writeShares(QString roomId, SprintItem item, QList<SprintAllocation> shares,
                                                   bool todo) {
  SprintItem::Changes changes;
  changes.allocations = shares;
  // An item without any share is back in the backlog, so its earlier progress no longer applies.
  if (todo || shares.isEmpty()) changes.status = SprintItemStatus::todo;
  const SprintItem changed = item.copyWith(changes);
  co_return co_await saveItem(std::move(roomId), changed, std::move(item));
}

QCoro::Task<SprintItem> SprintService::setAllocations(QString roomId, SprintItem item, QList<SprintAllocation> shares) {
  co_return co_await writeShares(std::move(roomId), std::move(item), std::move(shares), false);
}

QCoro::Task<SprintItem> SprintService::moveToBacklog(QString roomId, SprintItem item) {
  co_return co_await writeShares(std::move(roomId), std::move(item), {}, true);
}

// Replaces the shares, it does not add one: an item with 4 hours in sprint S1 that is added to S2
// ends with S2 at 0 hours only.
QCoro::Task<SprintItem> SprintService::addToSprint(QString roomId, SprintItem item, QString sprintId) {
  QList<SprintAllocation> shares{SprintAllocation{sprintId, 0.0}};
  co_return co_await writeShares(std::move(roomId), std::move(item), std::move(shares), true);
}

QCoro::Task<SprintItem> SprintService::releaseFromSprint(QString roomId, SprintItem item, QString sprintId) {
  QList<SprintAllocation> shares = item.allocations;
  shares.erase(
      std::remove_if(shares.begin(), shares.end(), [&](const SprintAllocation& s) { return s.sprintId == sprintId; }),
      shares.end());
  co_return co_await writeShares(std::move(roomId), std::move(item), std::move(shares), false);
}

QList<SprintItem> SprintService::itemsOfSprint(const QString& roomId, const QString& planningId,
                                               const QString& sprintId) {
  QList<SprintItem> items = loadItems(roomId, planningId);
  items.erase(std::remove_if(items.begin(), items.end(), [&](const SprintItem& i) { return !i.isInSprint(sprintId); }),
              items.end());
  return items;
}

QList<LinkedCard> SprintService::importableOf(const QList<LinkedCard>& cards, const QList<SprintItem>& items,
                                              const QString& linkedBoardId) {
  if (linkedBoardId.isEmpty()) return {};
  // With cards c1 and c2 on the linked board and an item naming c1, only c2 is offered. Items
  // without a card id are left out of the set.
  QSet<QString> taken;
  for (const SprintItem& item : items) {
    if (!item.kanbanCardId.isEmpty()) taken.insert(item.kanbanCardId);
  }
  QList<LinkedCard> offered;
  for (const LinkedCard& card : cards) {
    if (card.boardId == linkedBoardId && !taken.contains(card.id)) offered.append(card);
  }
  return offered;
}

QList<LinkedCard> SprintService::importableCards(const QString& roomId, const QString& linkedBoardId,
                                                 const QString& planningId) {
  // Tested here as well as in importableOf, which can be called on its own, to spare both state
  // reads.
  if (linkedBoardId.isEmpty()) return {};
  return importableOf(loadAllKanbanCards(roomId), loadItems(roomId, planningId), linkedBoardId);
}

// Admins pass before any state is read. Everyone else has to match the recorded creator, so an
// item whose creator is unknown is refused.
void SprintService::checkDeleteRight(const QString& roomId, const QString& itemId) {
  if (isAdmin(roomId)) return;
  const QString own = ownUser();
  // Follows the state once, so the creator is known for an item this client did not read yet.
  takenItems(roomId);
  const std::optional<QString> creator = m_guard.creatorOf(roomId, itemId);
  // createItem can record "" as creator while the user id is unknown. Without the test for empty,
  // a session that does not know its user yet would match such an item.
  if (!own.isEmpty() && creator == own) return;
  throw backend::UserMessageError(ui::I18n::translate(kDeleteRightText));
}

// Two checks have to pass: the creator or admin rule here, then the room's power level inside
// write(). The first one throws before anything is written.
QCoro::Task<void> SprintService::deleteItem(QString roomId, QString itemId) {
  checkDeleteRight(roomId, itemId);
  co_await write(std::move(roomId), kItemType, std::move(itemId), tombstone());
}

// Sprints

QCoro::Task<Sprint> SprintService::createSprint(QString roomId, QString planningId, QString name, QString goal,
                                                std::optional<RecordTime> start, std::optional<RecordTime> end) {
  const LifetimeGuard guard = m_lifetime.guard();
  Sprint sprint;
  sprint.id = QStringLiteral("sprint_") + shared::generateLocalId();
  sprint.name = name;
  sprint.goal = goal;
  sprint.startDate = start;
  sprint.endDate = end;
  sprint.createdBy = ownUser();
  sprint.createdAt = now();
  sprint.planningId = planningId;
  co_await write(roomId, kSprintType, sprint.id, sprint.toJson());
  guard.check();
  co_return sprint;
}

// The passed sprint is written whole, without the merge saveItem does, so a stale copy overwrites
// newer changes. A planned start date is kept; only a missing one becomes the current time.
QCoro::Task<void> SprintService::startSprint(QString roomId, Sprint sprint) {
  sprint.status = SprintStatus::active;
  if (!sprint.startDate) sprint.startDate = now();
  const QString id = sprint.id;
  co_await write(std::move(roomId), kSprintType, id, sprint.toJson());
}

QCoro::Task<void> SprintService::releaseShares(QString roomId, QString planningId, QString sprintId, bool openOnly) {
  const LifetimeGuard guard = m_lifetime.guard();
  // The loop runs over a decoded snapshot, so its own writes do not disturb it. Items are written
  // one after another; if one fails, the earlier ones stay released, and a repeated call finds
  // only those still in the sprint.
  for (const SprintItem& item : itemsOfSprint(roomId, planningId, sprintId)) {
    // Done items keep their share, so a completed sprint still shows what was finished in it.
    if (openOnly && item.status == SprintItemStatus::done) continue;
    co_await releaseFromSprint(roomId, item, sprintId);
    guard.check();
  }
}

QCoro::Task<void> SprintService::completeSprint(QString roomId, QString planningId, Sprint sprint) {
  const LifetimeGuard guard = m_lifetime.guard();
  // Checked up front although write() checks again at the end: otherwise a user who may write
  // items but not sprints would release the items and only then be refused.
  requireRight(roomId, kSprintType);
  co_await releaseShares(roomId, planningId, sprint.id, true);
  guard.check();
  // Set only after all shares are released. If a release fails, the sprint is not yet marked done
  // and completing it can be repeated.
  sprint.status = SprintStatus::done;
  const QString id = sprint.id;
  co_await write(roomId, kSprintType, id, sprint.toJson());
}

QCoro::Task<void> SprintService::deleteSprint(QString roomId, QString planningId, QString sprintId) {
  const LifetimeGuard guard = m_lifetime.guard();
  requireRight(roomId, kSprintType);
  co_await releaseShares(roomId, planningId, sprintId, false);
  guard.check();
  co_await write(roomId, kSprintType, sprintId, tombstone());
}

// The card link

QCoro::Task<void> SprintService::moveCardToDone(QString roomId, QString cardId) {
  // Saving an item as done does not move its card; the caller has to ask for that separately. The
  // list is also used below to count the cards of the done column.
  const QList<LinkedCard> cards = loadAllKanbanCards(roomId);
  const auto card = std::find_if(cards.cbegin(), cards.cend(), [&](const LinkedCard& c) { return c.id == cardId; });
  if (card == cards.cend()) co_return;
  const std::optional<QString> done = findKanbanDoneColumn(roomId, card->boardId);
  // A card already in the done column is not written, so it keeps its place there.
  if (!done || card->columnId == *done) co_return;
  // The card itself lies in another column and is not counted. With four cards in the done column
  // it gets order 4, behind 0 to 3.
  const qint64 order = std::count_if(cards.cbegin(), cards.cend(), [&](const LinkedCard& c) {
    return c.boardId == card->boardId && c.columnId == *done;
  });
  // The card as the state holds it now, with only its place changed.
  std::optional<Json> content = m_state.readState(roomId, kCardType, cardId);
  // The raw content is edited, not rebuilt from LinkedCard, so fields that LinkedCard does not
  // carry are preserved.
  if (!content || !liveObject(&*content)) co_return;
  (*content)["column_id"] = toStdString(*done);
  (*content)["order"] = order;
  // Goes past write() and its check, so a refusal shows up as the error of the state write and not
  // as SprintRightsError.
  co_await m_parts.writeState(roomId, kCardType, cardId, std::move(*content));
}

// In Matrix a state type without its own entry needs the room's default state level, commonly 50,
// so ordinary members could not write items.
QCoro::Task<void> SprintService::ensureItemPowerLevel(QString roomId) {
  if (!m_permissions) co_return;
  plugins::EventLevels levels;
  levels.append({kItemType, 0});
  co_await m_permissions->ensureEventPowerLevels(roomId, std::move(levels));
}

// The account's

SprintService& SprintService::of(backend::AccountGraph& graph) {
  if (SprintService* existing = graph.kept<SprintService>()) return *existing;
  std::shared_ptr<plugins::PluginPermissionService> permissions =
      plugins::AccountPlugins::of(graph).sharedPermissions();
  // Opened before the service is constructed and held until the return, so the construction takes
  // place within the graph's lifetime scope.
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  const plugins::SpaceRecordParts record = plugins::accountSpaceRecordParts(graph);
  Parts parts;
  parts.ownUserId = record.ownUserId;
  parts.owners = plugins::accountOwnerBook(graph, QStringLiteral("sprint"));
  backend::RoomsFacade& rooms = graph.roomsFacade();
  // The facade is captured by reference. It comes from the same graph that keeps the service. The
  // clock and the writer stay unset, so the system clock and the constructor's fallback apply.
  parts.isAdmin = [&rooms](const QString& roomId) { return rooms.isAdmin(roomId); };
  return plugins::keepFamilyService(
      graph, std::make_shared<SprintService>(graph.roomStateAccess(), std::move(permissions), std::move(parts)));
}

}  // namespace diz::sprint
