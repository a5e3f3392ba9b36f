/*
 * Keeps kanban boards, columns, labels and cards as room state entries and turns them back into
 * sorted lists for display. Card reads pass through m_guard, which settles what content is taken
 * for each card; a board's kept card list is then patched from the keys the guard reports as
 * changed. Deleting writes a tombstone over the entry. Attachments are room messages that the
 * card's entry lists, and changes to that list queue up per card so that none is lost. Coroutines
 * that use members after an await hold a lifetime guard and check it before going on.
 */
#include "plugins/kanban/kanban_service.h"

#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/history/timeline_record_store.h"
#include "plugins/framework/permissions/plugin_permission_service.h"
#include "plugins/framework/share/live_message.h"
#include "shared/local_id.h"

#include <QCoroSignal>
#include <QDateTime>

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

namespace diz::kanban {

namespace {

using backend::LifetimeGuard;
using plugins::RecordTime;
using plugins::SpaceBoard;
using plugins::SpaceBoardKind;

// Matrix keeps a room's power levels under this type with an empty state key, which is why the
// reads below pass QString().
const QString kPowerLevelsType = QStringLiteral("m.room.power_levels");

// Names one card across rooms; m_kept and m_tails share this form, so a kept list and its queue
// belong to the same card.
QString chainKey(const QString& roomId, const QString& cardId) { return roomId + QLatin1Char(':') + cardId; }

// A missing card, content that is no object and a missing or non-array field all give an empty
// list, so callers need not tell them apart. The entries themselves are copied without a look at
// their shape.
QList<Json> attachmentsOf(const std::optional<Json>& content) {
  QList<Json> list;
  if (!content || !content->is_object()) return list;
  const auto found = content->find("attachments");
  if (found == content->end() || !found->is_array()) return list;
  for (const Json& entry : *found) list.append(entry);
  return list;
}

// Entries without an event ID drop out and duplicates collapse, so the set may be smaller than the
// list. A comparison therefore has to look at the list sizes as well.
QSet<QString> eventIdsOf(const QList<Json>& entries) {
  QSet<QString> ids;
  for (const Json& entry : entries) {
    if (const std::optional<QString> id = attachmentEventId(entry)) ids.insert(*id);
  }
  return ids;
}

// Starts from an explicit array so that an empty list is written as [] and not as null.
Json listJson(const QList<Json>& entries) {
  Json list = Json::array();
  for (const Json& entry : entries) list.push_back(entry);
  return list;
}

// Replaces the whole content of an entry, so a card's attachment list has to be read before this
// is written.
Json tombstone() { return Json{{"deleted", true}}; }

// The three columns of a new board.
struct DefaultColumn {
  // UTF-8; decoded with fromUtf8 when the column is made.
  const char* name;
  quint32 colour;
};
// The position in this table becomes the column's order and the last part of its ID, so reordering
// the rows changes which ID stands for which column.
constexpr DefaultColumn kDefaultColumns[] = {
    {"Offen", 0xFF6366F1}, {"In Arbeit", 0xFFF59E0B}, {"Erledigt", 0xFF10B981}};

}  // namespace

QList<SpaceBoard> KanbanIndex::boardsOf(backend::RoomStateAccess& state, const QString& spaceId) {
  return boardsIn(state.readStates(spaceId, plugins::spaceBoardType(SpaceBoardKind::kanban)));
}

QList<SpaceBoard> KanbanIndex::boardsIn(const backend::StateContentMap& entries) {
  // One clock reading serves all entries, so they are parsed against the same moment.
  const QDateTime now = QDateTime::currentDateTime();
  QList<SpaceBoard> boards;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    // An entry that does not parse as a board is left out without a log line.
    if (std::optional<SpaceBoard> board = plugins::parseSpaceBoard(SpaceBoardKind::kanban, it.key(), it.value(), now)) {
      boards.append(std::move(*board));
    }
  }
  plugins::sortSpaceBoards(SpaceBoardKind::kanban, boards);
  return boards;
}

// ---- the attachments -------------------------------------------------------------------------

QList<Json> KanbanAttachmentService::currentAttachments(const QString& roomId, const QString& cardId) {
  QList<Json> stated = attachmentsOf(m_service.m_state.readState(roomId, kCardType, cardId));
  // m_kept holds the list this client last wrote until the state shows it too. If the state still
  // lists A after a write of A and B, the sizes 2 and 1 differ and the kept list is returned, so
  // the next update builds on B instead of dropping it. Once the state lists both, the kept list
  // goes and the state counts again.
  const QString key = chainKey(roomId, cardId);
  const auto kept = m_kept.constFind(key);
  if (kept == m_kept.constEnd()) return stated;
  // The order of entries does not matter here. The sizes catch what the ID sets hide, namely
  // duplicates and entries without an ID.
  if (kept->size() == stated.size() && eventIdsOf(*kept) == eventIdsOf(stated)) {
    m_kept.remove(key);
    return stated;
  }
  return *kept;
}

// Runs the updates of one card one after another. Were two finished uploads both to read the list
// A at once, one would write A, B and the other A, C, and a file would vanish from the card. Gives
// false, without writing, when the card is missing, empty or deleted.
QCoro::Task<bool> KanbanAttachmentService::enqueueUpdate(QString roomId, QString cardId, Update update) {
  const LifetimeGuard guard = m_service.m_lifetime.guard();
  const QString key = chainKey(roomId, cardId);
  const std::shared_ptr<backend::OneShot> before = m_tails.value(key);
  const auto turn = std::make_shared<backend::OneShot>();
  // Put in place before the first await, so a call that arrives while this one waits finds this
  // turn as its predecessor and the calls form a chain.
  m_tails.insert(key, turn);
  // Lives until the coroutine is left, by return or by exception; the next call for this card
  // waits for the done signal of this turn.
  const backend::OneShotTurn turnEnd{turn};
  // A turn that is already done must not be awaited: its signal has been emitted and would not
  // come again, so the wait would never end.
  if (before && !before->isDone()) {
    co_await qCoro(before.get(), &backend::OneShot::done);
    guard.check();
  }
  // Holds a failure back until the queue entry below is cleared; it is thrown again after that.
  std::exception_ptr failure;
  bool updated = false;
  try {
    // Read only once the turn has come, so the update works on what the earlier ones left behind.
    const std::optional<Json> content = m_service.m_state.readState(roomId, kCardType, cardId);
    if (content && content->is_object() && !content->empty() && !isDeletedContent(*content)) {
      const QList<Json> list = update(currentAttachments(roomId, cardId));
      // Starts from the content as read and replaces one field, so fields that this code does not
      // know survive the write.
      Json written = *content;
      written["attachments"] = listJson(list);
      co_await m_service.write(roomId, kCardType, cardId, std::move(written));
      guard.check();
      // Recorded only after the write succeeded; a failed write leaves the earlier kept list as it
      // was.
      m_kept.insert(key, list);
      updated = true;
    }
  } catch (const backend::ObjectGone&) {
    // The service may no longer exist here, so this leaves at once without touching m_tails.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  // Only the last turn in the chain clears the entry. If a later call has put its own turn there,
  // removing it would let a third call start without waiting for the second.
  if (m_tails.value(key) == turn) m_tails.remove(key);
  if (failure) std::rethrow_exception(failure);
  co_return updated;
}

// Sends the file first and lists it second, so the card never names a message that was not sent.
// If the card is gone by then, the sent message is cleaned up and the caller gets an error.
QCoro::Task<void> KanbanAttachmentService::addAttachment(QString roomId, QString cardId,
                                                         backend::OutgoingAttachment file, bool image) {
  const LifetimeGuard guard = m_service.m_lifetime.guard();
  // Name and size are taken now because the file is moved into sendFile below.
  const QString name = file.fileName;
  const qint64 bytes = file.bytes.size();
  Json extra = Json::object();
  // Marks the message with its card. cleanUpAttachments compares this mark and leaves a message
  // alone that names another card or none.
  extra[std::string(kAttachmentKey)] = toStdString(cardId);
  const std::optional<QString> eventId = co_await m_service.m_parts.sendFile(roomId, std::move(file), std::move(extra));
  guard.check();
  if (!eventId || eventId->isEmpty()) throw StateError(kUploadFailedText);
  // Reporting the size is optional, and its failure is swallowed: the file is already in the room
  // and still has to be listed on the card.
  if (m_service.m_parts.reportUpload) {
    try {
      co_await m_service.m_parts.reportUpload(roomId, *eventId, bytes);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
    }
    guard.check();
  }
  const QString& id = *eventId;
  // Bound first: g++ 12 may destroy a converted temporary inside a co_await expression twice.
  Update append = [id, name, image](QList<Json> list) {
    list.append(attachmentEntry(id, name, image));
    return list;
  };
  const bool listed = co_await enqueueUpdate(roomId, cardId, std::move(append));
  guard.check();
  if (listed) co_return;
  // The card went while the file was on its way: no card lists the message, so nothing would
  // ever clear it; it goes again with its stored file.
  QList<Json> sent;
  sent.append(attachmentEntry(id, name, image));
  QString prefix = QStringLiteral("Kanban: Anhang-Cleanup fehlgeschlagen: ");
  co_await m_service.cleanUpAttachments(roomId, cardId, std::move(sent), std::move(prefix));
  guard.check();
  throw StateError(kCardNotFoundText);
}

// Takes the entry off the list first and redacts the message afterwards. If the list update
// throws, the message stays. The update's result is not looked at, so the message is cleaned up
// even when the card no longer exists.
QCoro::Task<void> KanbanAttachmentService::removeAttachment(QString roomId, QString cardId, QString eventId) {
  const LifetimeGuard guard = m_service.m_lifetime.guard();
  Update without = [eventId](QList<Json> list) {
    // An entry without an event ID compares unequal to any ID and stays in the list.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Json& entry) { return attachmentEventId(entry) == eventId; }),
               list.end());
    return list;
  };
  co_await enqueueUpdate(roomId, cardId, std::move(without));
  guard.check();
  QList<Json> entries;
  entries.append(Json::object());
  // A bare entry is enough, since the clean-up reads nothing from it but the event ID.
  entries.back()["event_id"] = toStdString(eventId);
  // Bound first: a literal inside a co_await expression trips g++ 12.
  QString prefix = QStringLiteral("Kanban: Anhang-Redact fehlgeschlagen: ");
  co_await m_service.cleanUpAttachments(roomId, cardId, std::move(entries), std::move(prefix));
}

QCoro::Task<std::optional<backend::DizMessage>> KanbanAttachmentService::fetchAttachmentMessage(QString roomId,
                                                                                                QString eventId) {
  co_return co_await plugins::liveMessage(m_service.m_parts.fetchEvent(roomId, eventId));
}

void KanbanAttachmentService::forget(const QString& roomId, const QString& cardId) {
  // Without this, a list kept for a deleted card could never match the tombstone's empty list, and
  // currentAttachments would go on returning it.
  m_kept.remove(chainKey(roomId, cardId));
}

// ---- the service ------------------------------------------------------------------------------

KanbanService::KanbanService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                             std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts)
    : m_state(state),
      m_rooms(rooms),
      m_permissions(std::move(permissions)),
      m_parts(std::move(parts)),
      m_guard(QStringLiteral("Kanban"), m_parts.owners) {
  // Each hook the caller left empty falls back to the real state or rooms object. These lambdas
  // hold references, so both objects must outlive the service.
  if (!m_parts.writeState) {
    m_parts.writeState = [&state](QString roomId, QString type, QString stateKey, Json content) {
      return state.writeState(std::move(roomId), std::move(type), std::move(stateKey), std::move(content));
    };
  }
  if (!m_parts.sendFile) {
    m_parts.sendFile = [&rooms](QString roomId, backend::OutgoingAttachment file, Json extra) {
      return rooms.sendFile(std::move(roomId), std::move(file), std::move(extra));
    };
  }
  if (!m_parts.fetchEvent) {
    m_parts.fetchEvent = [&rooms](QString roomId, QString eventId) {
      return rooms.fetchEvent(std::move(roomId), std::move(eventId));
    };
  }
  if (!m_parts.redact) {
    m_parts.redact = [&state](QString roomId, QString eventId, QString reason) {
      return state.redactEvent(std::move(roomId), std::move(eventId), std::move(reason));
    };
  }
}

QList<SpaceBoard> KanbanService::boardsOf(const QString& spaceId) { return KanbanIndex::boardsOf(m_state, spaceId); }

QList<std::pair<QString, const Json*>> KanbanService::takenCards(const QString& roomId) {
  const std::optional<Json> levels = m_state.readState(roomId, kPowerLevelsType, QString());
  // When the guard can follow the cached items, its own result is enough. Otherwise all card
  // entries are read with their senders and judged in full.
  if (plugins::followCachedItems(m_guard, m_state, roomId, kCardType, levels)) return m_guard.taken(roomId);
  return takenCards(roomId, levels, m_state.readStatesWithSender(roomId, kCardType));
}

QList<std::pair<QString, const Json*>> KanbanService::takenCards(const QString& roomId,
                                                                 const std::optional<Json>& levels,
                                                                 const backend::StateSenderMap& entries) {
  // Looks a sender's power level up in the same levels content for the whole pass, so one call
  // judges all cards by one set of rights.
  const auto levelOf = [&levels](const QString& userId) { return plugins::memberLevelIn(levels, userId); };
  return m_guard.follow(roomId, entries, levelOf);
}

// The returned pairs point into holder. The caller has to keep it alive and unchanged for as long
// as it uses the list.
QList<std::pair<QString, const Json*>> KanbanService::itemsOf(const QString& roomId, const QString& type,
                                                              backend::StateContentMap& holder) {
  holder = m_state.readStates(roomId, type);
  QList<std::pair<QString, const Json*>> items;
  items.reserve(holder.size());
  for (auto it = holder.cbegin(); it != holder.cend(); ++it) items.append({it.key(), &it.value()});
  return items;
}

void KanbanService::noteSkipped(const QString& roomId, const QString& stateKey, const QString& error) {
  const QString note = roomId + QLatin1Char('|') + stateKey + QLatin1Char('|') + error;
  // Boards are read again and again, so the same error on the same entry is logged once. A
  // different error on that entry is logged anew.
  if (m_skippedNoted.contains(note)) return;
  m_skippedNoted.insert(note);
  log::devLog(QStringLiteral("Kanban"),
              QStringLiteral("Eintrag ") + stateKey + QStringLiteral(" übersprungen: ") + error);
}

QList<KanbanCard> KanbanService::loadKanbanCards(const QString& roomId, const QString& boardId) {
  const std::optional<Json> levels = m_state.readState(roomId, kPowerLevelsType, QString());
  const QString boardKey = roomId + QLatin1Char('|') + boardId;
  const auto skipped = [&](const QString& key, const QString& error) { noteSkipped(roomId, key, error); };
  // The cached cards as they are (nothing lying over them): the guard judges only the cards that
  // changed since, and the board takes over only the ones it judged anew.
  if (!plugins::followCachedItems(m_guard, m_state, roomId, kCardType, levels)) {
    // The full path does not update the kept board, so it is dropped here; the next call that can
    // follow the cache builds it from scratch.
    m_boardCards.remove(boardKey);
    return cardsOfBoard(takenCards(roomId, levels, m_state.readStatesWithSender(roomId, kCardType)), boardId, now(),
                        skipped, &m_decodedCards[boardKey]);
  }
  BoardCards& board = m_boardCards[boardKey];
  // No value means that the guard cannot name the changes, and the board is built from everything
  // it has taken. An empty list means that the kept cards still hold.
  if (const std::optional<QStringList> changed = m_guard.changesSince(roomId, board.seen)) {
    if (!changed->isEmpty()) followCards(board, roomId, boardId, *changed);
  } else {
    keepCards(board, cardsOfBoard(m_guard.taken(roomId), boardId, now(), skipped, &m_decodedCards[boardKey]));
  }
  return board.cards;
}

// Replaces the board as a whole. The orders map remembers under which order each card was sorted
// in, which followCards needs to find it again.
void KanbanService::keepCards(BoardCards& board, QList<KanbanCard> cards) {
  board.orders.clear();
  board.orders.reserve(cards.size());
  // Has to run before the list is moved away below.
  for (const KanbanCard& card : cards) board.orders.insert(card.id, card.order);
  board.cards = std::move(cards);
}

void KanbanService::followCards(BoardCards& board, const QString& roomId, const QString& boardId,
                                const QStringList& keys) {
  const plugins::RecordTime time = now();
  for (const QString& key : keys) {
    if (const auto shown = board.orders.constFind(key); shown != board.orders.cend()) {
      // The content may already carry a new order, so the search uses the remembered one. With X
      // at 0, Y at 1 and Z at 3, a change of X to 2 finds and erases X by its old 0, then inserts
      // it before Z. The probe has only ID and order, so cardShownBefore must not depend on other
      // fields.
      KanbanCard probe;
      probe.id = key;
      probe.order = *shown;
      const auto at = std::lower_bound(board.cards.begin(), board.cards.end(), probe, cardShownBefore);
      // lower_bound also returns a place when the card is not there, so the ID is compared before
      // anything is erased.
      if (at != board.cards.end() && at->id == key) board.cards.erase(at);
      board.orders.erase(shown);
    }
    const Json* content = m_guard.takenContent(roomId, key);
    // The old card is already out, so a key without taken content simply disappears from the
    // board. The same holds for a card that now belongs to another board or does not parse.
    if (!content) continue;
    try {
      if (!shownOnBoard(*content, boardId)) continue;
      KanbanCard card = KanbanCard::fromJson(key, *content, time);
      board.orders.insert(key, card.order);
      const auto at = std::lower_bound(board.cards.begin(), board.cards.end(), card, cardShownBefore);
      board.cards.insert(at, std::move(card));
    } catch (const KanbanFormatError& error) {
      noteSkipped(roomId, key, error.message());
    }
  }
}

QList<KanbanCard> KanbanService::loadKanbanCardsInColumn(const QString& roomId, const QString& boardId,
                                                         const QString& columnId) {
  QList<KanbanCard> cards = loadKanbanCards(roomId, boardId);
  // Works on a copy, so the kept board stays complete.
  cards.erase(std::remove_if(cards.begin(), cards.end(), [&](const KanbanCard& c) { return c.columnId != columnId; }),
              cards.end());
  return cards;
}

QList<KanbanColumn> KanbanService::loadKanbanColumns(const QString& roomId, const QString& boardId) {
  backend::StateContentMap holder;
  return columnsOfBoard(itemsOf(roomId, kColumnType, holder), boardId,
                        [&](const QString& key, const QString& error) { noteSkipped(roomId, key, error); });
}

QList<KanbanLabel> KanbanService::loadKanbanLabels(const QString& roomId, const QString& boardId) {
  backend::StateContentMap holder;
  return labelsOfBoard(itemsOf(roomId, kLabelType, holder), boardId,
                       [&](const QString& key, const QString& error) { noteSkipped(roomId, key, error); });
}

std::optional<KanbanCard> KanbanService::cardOf(const QString& roomId, const QString& cardId) {
  // Called for its effect and not its result: it brings the guard up to date before the content is
  // asked for.
  takenCards(roomId);
  const Json* content = m_guard.takenContent(roomId, cardId);
  // Unknown, empty and deleted cards all count as not found, and so does a card that fails to
  // parse below. Callers get no distinction between them.
  if (!content || !content->is_object() || content->empty() || isDeletedContent(*content)) return std::nullopt;
  try {
    return KanbanCard::fromJson(cardId, *content, now());
  } catch (const KanbanFormatError& error) {
    noteSkipped(roomId, cardId, error.message());
    return std::nullopt;
  }
}

RecordTime KanbanService::now() const { return RecordTime::fromMicrosLocal(nowMicros()); }

qint64 KanbanService::nowMicros() const {
  if (m_parts.nowMicros) return m_parts.nowMicros();
  // The clock gives milliseconds, so the last three digits are zero here; newItemId fills the gap
  // when several IDs fall into one millisecond.
  return QDateTime::currentMSecsSinceEpoch() * 1000;
}

QString KanbanService::newItemId(const QString& prefix) {
  qint64 micros = nowMicros();
  // Keeps the numbers strictly rising even within one millisecond or after the clock was set back.
  // Two calls at 5000 give 5000 and 5001. Cards, columns and labels share the counter.
  if (micros <= m_lastMicros) micros = m_lastMicros + 1;
  m_lastMicros = micros;
  return prefix + QString::number(micros);
}

QString KanbanService::ownUser() const {
  const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  // An unknown user becomes an empty string. Code that compares it with a creator or sender has to
  // rule out the empty case first.
  return own.value_or(QString());
}

void KanbanService::requireStateRight(const QString& roomId, const QString& type) {
  if (!m_state.canWriteState(roomId, type)) throw StateError(kNoPermissionText);
}

// The service and the attachment queue both write state through here, so replacing the writeState
// hook redirects every one of these writes.
QCoro::Task<void> KanbanService::write(QString roomId, QString type, QString stateKey, Json content) {
  co_await m_parts.writeState(std::move(roomId), std::move(type), std::move(stateKey), std::move(content));
}

// Boards

QCoro::Task<SpaceBoard> KanbanService::createKanbanBoard(QString spaceId, QString name, QString targetId,
                                                         plugins::PlaceKind targetType) {
  const LifetimeGuard guard = m_lifetime.guard();
  const QString type = plugins::spaceBoardType(SpaceBoardKind::kanban);
  requireStateRight(spaceId, type);
  SpaceBoard board;
  board.id = shared::generateLocalId();
  board.name = name;
  board.placeKind = targetType;
  // Anything that is not a section is written as a channel.
  board.targetType = targetType == plugins::PlaceKind::section ? QStringLiteral("section") : QStringLiteral("channel");
  board.targetId = targetId;
  // The count of present boards puts the new one behind them: with orders 0, 1 and 2 it gets 3.
  board.order = static_cast<int>(boardsOf(spaceId).size());
  co_await write(spaceId, type, board.id, plugins::spaceBoardToJson(SpaceBoardKind::kanban, board));
  guard.check();
  co_return board;
}

QCoro::Task<void> KanbanService::createDefaultKanbanColumns(QString roomId, QString boardId) {
  const LifetimeGuard guard = m_lifetime.guard();
  requireStateRight(roomId, kColumnType);
  // An index, not a range over the table: the coroutine frame would copy the array.
  for (qint64 order = 0; order < qint64(std::size(kDefaultColumns)); ++order) {
    KanbanColumn column;
    // Built from board and position, not from the clock. Running this again for board b1 writes
    // over col_b1_0 to col_b1_2 instead of adding three more columns.
    column.id = QStringLiteral("col_") + boardId + QLatin1Char('_') + QString::number(order);
    column.name = QString::fromUtf8(kDefaultColumns[order].name);
    column.colour = kDefaultColumns[order].colour;
    column.order = order;
    column.boardId = boardId;
    co_await write(roomId, kColumnType, column.id, column.toJson());
    guard.check();
  }
}

QCoro::Task<void> KanbanService::deleteKanbanBoard(QString spaceId, QString boardId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const QString type = plugins::spaceBoardType(SpaceBoardKind::kanban);
  requireStateRight(spaceId, type);
  co_await write(spaceId, type, boardId, tombstone());
  guard.check();
  // The loop runs over a returned copy, so changes to the kept board during the awaits do not
  // disturb it. Each card goes through deleteKanbanCard with its own right check, and a refusal
  // ends the loop with an exception.
  for (const KanbanCard& card : loadKanbanCards(spaceId, boardId)) {
    co_await deleteKanbanCard(spaceId, card.id);
    guard.check();
  }
}

// Cards

QCoro::Task<KanbanCard> KanbanService::createKanbanCard(QString roomId, QString boardId, QString columnId,
                                                        QString title) {
  const LifetimeGuard guard = m_lifetime.guard();
  KanbanCard card;
  card.id = newItemId(QStringLiteral("card_"));
  card.title = title;
  card.columnId = columnId;
  // Cards count from 0, so the number of cards in the column places the new one at its end.
  card.order = loadKanbanCardsInColumn(roomId, boardId, columnId).size();
  card.createdBy = ownUser();
  card.createdAt = now();
  card.boardId = boardId;
  co_await write(roomId, kCardType, card.id, card.toJson());
  guard.check();
  // Hands the guard the new card with its creator right after the write. The creator matters
  // later, when checkKanbanCardDeleteRight asks who may delete the card.
  m_guard.takeOwn(roomId, card.id, card.createdBy, card.toJson());
  co_return card;
}

// Without a base the given card replaces the stored one, apart from its attachments. With a base
// it is a three-way merge: if the editor changed the title while another member set a due date,
// the result has both. Where both changed the same field, the editor's value wins.
QCoro::Task<void> KanbanService::saveKanbanCard(QString roomId, KanbanCard card, std::optional<KanbanCard> base) {
  const LifetimeGuard guard = m_lifetime.guard();
  std::optional<KanbanCard> current = cardOf(roomId, card.id);
  if (!current) throw StateError(kCardNotFoundText);
  if (base) {
    // Only what the editor changed goes over the card as the state holds it now, so another
    // member's change made meanwhile stays.
    if (card.title != base->title) current->title = card.title;
    if (card.description != base->description) current->description = card.description;
    // Column and order travel together, because an order only means something within its column.
    if (card.columnId != base->columnId || card.order != base->order) {
      current->columnId = card.columnId;
      current->order = card.order;
    }
    if (card.dueDate != base->dueDate) current->dueDate = card.dueDate;
    if (card.estimateHours != base->estimateHours) current->estimateHours = card.estimateHours;
    if (card.labelIds != base->labelIds) current->labelIds = card.labelIds;
    if (card.assigneeId != base->assigneeId) current->assigneeId = card.assigneeId;
    card = std::move(*current);
  }
  // The editor's own list is never written. It may date from before an upload finished, and saving
  // it would take that file off the card.
  card.attachments = m_attachments.currentAttachments(roomId, card.id);
  card.deleted = false;
  co_await write(roomId, kCardType, card.id, card.toJson());
  guard.check();
}

// Reads, changes and writes without an await in between, so the change is applied to the card as
// it is known at this moment. Throws if there is no such card.
QCoro::Task<void> KanbanService::rewriteCard(QString roomId, QString cardId, std::function<void(KanbanCard&)> change) {
  const LifetimeGuard guard = m_lifetime.guard();
  std::optional<KanbanCard> card = cardOf(roomId, cardId);
  if (!card) throw StateError(kCardNotFoundText);
  change(*card);
  card->attachments = m_attachments.currentAttachments(roomId, cardId);
  co_await write(roomId, kCardType, cardId, card->toJson());
  guard.check();
}

QCoro::Task<void> KanbanService::moveKanbanCard(QString roomId, QString cardId, QString targetColumnId) {
  const std::optional<KanbanCard> card = cardOf(roomId, cardId);
  if (!card) throw StateError(kCardNotFoundText);
  // A card without a board ID counts as part of the legacy board, so its new place has to be
  // worked out among the cards there.
  const QString boardId = card->boardId.isEmpty() ? kLegacyBoardId : card->boardId;
  const qint64 order = loadKanbanCardsInColumn(roomId, boardId, targetColumnId).size();
  // The reference is sound because the parameter lives in this coroutine's frame, which stays
  // until the awaited rewriteCard is through.
  std::function<void(KanbanCard&)> move = [&targetColumnId, order](KanbanCard& current) {
    current.columnId = targetColumnId;
    current.order = order;
  };
  co_await rewriteCard(roomId, cardId, std::move(move));
}

QCoro::Task<void> KanbanService::toggleKanbanCardLabel(QString roomId, QString cardId, QString labelId) {
  std::function<void(KanbanCard&)> toggle = [&labelId](KanbanCard& current) {
    // Decided on the card that rewriteCard has just read, not on what the caller saw. removeAll
    // also clears a label that is listed twice.
    if (current.labelIds.contains(labelId)) {
      current.labelIds.removeAll(labelId);
    } else {
      current.labelIds.append(labelId);
    }
  };
  co_await rewriteCard(roomId, cardId, std::move(toggle));
}

// Admins of the room may delete any card, other members only those they created. Throws instead of
// returning a result, so it has to come before the first step of a deletion.
void KanbanService::checkKanbanCardDeleteRight(const QString& roomId, const QString& cardId) {
  if (m_rooms.isAdmin(roomId)) return;
  const QString own = ownUser();
  // Follows the state once, so the creator is known for a card this client did not read yet.
  takenCards(roomId);
  const std::optional<QString> creator = m_guard.creatorOf(roomId, cardId);
  // Without the empty check, an unknown own user could match a creator recorded as an empty
  // string.
  if (!own.isEmpty() && creator == own) return;
  throw StateError(kDeleteRightText);
}

// Redacts the messages one by one and carries on after a failure, which is only logged under the
// given prefix. Only the end of the service stops the loop, so callers can go on to write their
// tombstone even when a message could not be redacted.
QCoro::Task<void> KanbanService::cleanUpAttachments(QString roomId, QString cardId, QList<Json> entries,
                                                    QString failurePrefix) {
  const LifetimeGuard guard = m_lifetime.guard();
  const QString own = ownUser();
  for (const Json& entry : entries) {
    const std::optional<QString> eventId = attachmentEventId(entry);
    if (!eventId || eventId->isEmpty()) continue;
    try {
      const std::optional<backend::DizMessage> message =
          co_await m_attachments.fetchAttachmentMessage(roomId, *eventId);
      guard.check();
      if (!message) continue;
      // Any member writes a card's list: only a message of this room that names this card goes.
      const Json& content = *message->content;
      // For content that is no object, end() merely gives tag a value; the next condition tests
      // is_object again before tag is used.
      const auto tag = content.is_object() ? content.find(std::string(kAttachmentKey)) : content.end();
      const bool ofThisCard = content.is_object() && tag != content.end() && tag->is_string() &&
                              toQString(tag->get<std::string>()) == cardId;
      // A message without a room ID passes, since it was fetched from this room; one that names a
      // different room does not.
      if (!ofThisCard || (!message->roomId.isEmpty() && message->roomId != roomId)) {
        log::devLog(QStringLiteral("Kanban"), QStringLiteral("Anhang ") + *eventId +
                                                  QStringLiteral(" gehört nicht zu ") + cardId +
                                                  QStringLiteral(" — bleibt"));
        continue;
      }
      QString reason = QString::fromLatin1(kCleanupReason);
      co_await m_parts.redact(roomId, *eventId, std::move(reason));
      guard.check();
      // The stored file is released only for messages this user sent, and only after the redaction
      // went through. With an unknown own user nothing is released.
      if (m_parts.releaseStoredMedia && message->media && !own.isEmpty() && message->senderId == own) {
        try {
          co_await m_parts.releaseStoredMedia(message->media->uri);
        } catch (const backend::ObjectGone&) {
          throw;
        } catch (...) {
        }
        guard.check();
      }
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      log::devLog(failurePrefix + backend::errorText(std::current_exception()));
    }
  }
}

QCoro::Task<void> KanbanService::deleteKanbanCard(QString roomId, QString cardId) {
  const LifetimeGuard guard = m_lifetime.guard();
  checkKanbanCardDeleteRight(roomId, cardId);
  // Copied before the tombstone wipes the list, which is the only place the card names its
  // messages.
  const QList<Json> entries = attachmentsOf(m_state.readState(roomId, kCardType, cardId));
  QString prefix = QStringLiteral("Kanban: Anhang-Cleanup fehlgeschlagen: ");
  co_await cleanUpAttachments(roomId, cardId, entries, std::move(prefix));
  guard.check();
  m_attachments.forget(roomId, cardId);
  // Comes last: if the coroutine ends earlier, the card still lists its messages and the deletion
  // can be repeated.
  co_await write(roomId, kCardType, cardId, tombstone());
  guard.check();
}

// Columns

QCoro::Task<KanbanColumn> KanbanService::createKanbanColumn(QString roomId, QString boardId, quint32 colour,
                                                            QString name) {
  const LifetimeGuard guard = m_lifetime.guard();
  requireStateRight(roomId, kColumnType);
  KanbanColumn column;
  column.id = newItemId(QStringLiteral("col_"));
  column.name = name;
  column.colour = colour;
  column.order = loadKanbanColumns(roomId, boardId).size();
  column.boardId = boardId;
  co_await write(roomId, kColumnType, column.id, column.toJson());
  guard.check();
  co_return column;
}

QCoro::Task<void> KanbanService::deleteKanbanColumn(QString roomId, QString boardId, QString columnId) {
  const LifetimeGuard guard = m_lifetime.guard();
  requireStateRight(roomId, kColumnType);
  // The cards first: a column that goes first would leave live cards no board shows.
  for (const KanbanCard& card : loadKanbanCardsInColumn(roomId, boardId, columnId)) {
    co_await deleteKanbanCard(roomId, card.id);
    guard.check();
  }
  // Reached only when every card is gone. A refused or failed card deletion throws out of the loop
  // and leaves the column in place.
  co_await write(roomId, kColumnType, columnId, tombstone());
  guard.check();
}

// Labels

QCoro::Task<KanbanLabel> KanbanService::createKanbanLabel(QString roomId, QString boardId, quint32 colour,
                                                          QString name) {
  const LifetimeGuard guard = m_lifetime.guard();
  requireStateRight(roomId, kLabelType);
  KanbanLabel label;
  label.id = newItemId(QStringLiteral("label_"));
  label.name = name;
  label.colour = colour;
  // The board goes into the written content through labelContent; the label returned to the caller
  // gets only its ID, name and colour here.
  co_await write(roomId, kLabelType, label.id, labelContent(name, colour, boardId));
  guard.check();
  co_return label;
}

QCoro::Task<void> KanbanService::deleteKanbanLabel(QString roomId, QString boardId, QString labelId) {
  const LifetimeGuard guard = m_lifetime.guard();
  requireStateRight(roomId, kLabelType);
  co_await write(roomId, kLabelType, labelId, tombstone());
  guard.check();
  for (const KanbanCard& card : loadKanbanCards(roomId, boardId)) {
    // Cards without the label are not written, which spares the room a state event for each of
    // them.
    if (!card.labelIds.contains(labelId)) continue;
    std::function<void(KanbanCard&)> strip = [&labelId](KanbanCard& current) { current.labelIds.removeAll(labelId); };
    // Reads the card afresh, so a change that came in while earlier cards were being written is
    // kept.
    co_await rewriteCard(roomId, card.id, std::move(strip));
    guard.check();
  }
}

QCoro::Task<void> KanbanService::ensureKanbanCardPowerLevel(QString roomId) {
  if (!m_permissions) co_return;
  plugins::EventLevels levels;
  // Matrix asks for level 50 for state events by default, while ordinary members have 0. Level 0
  // for the card type lets them write cards; columns and labels are not in the request.
  levels.append({kCardType, 0});
  co_await m_permissions->ensureEventPowerLevels(roomId, std::move(levels));
}

// The account's

KanbanService& KanbanService::of(backend::AccountGraph& graph) {
  // One service per account graph: later calls get the kept one, so its caches, queues and ID
  // counter are shared by all users of the account.
  if (KanbanService* existing = graph.kept<KanbanService>()) return *existing;
  std::shared_ptr<plugins::PluginPermissionService> permissions =
      plugins::AccountPlugins::of(graph).sharedPermissions();
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  const plugins::SpaceRecordParts record = plugins::accountSpaceRecordParts(graph);
  Parts parts;
  parts.ownUserId = record.ownUserId;
  parts.owners = plugins::accountOwnerBook(graph, QStringLiteral("kanban"));
  // Without these stores both media hooks stay empty. The service tests each of them before a
  // call, so attachments still work, just without booking or releasing storage.
  if (plugins::AccountTimelineStores* stores = plugins::AccountTimelineStores::find(graph)) {
    const plugins::TimelineStoreParts& storeParts = stores->parts();
    parts.releaseStoredMedia = storeParts.releaseStoredMedia;
    if (const plugins::StoredMediaReporter reporter = storeParts.storage.reporter) {
      backend::RoomsFacade& rooms = graph.roomsFacade();
      parts.reportUpload = [&rooms, reporter](QString roomId, QString eventId, qint64 bytes) -> QCoro::Task<void> {
        // Booked on the room's space; a room outside spaces books nothing.
        const std::optional<backend::DizRoom> room = rooms.room(roomId);
        if (bytes <= 0 || !room || (!room->isSpace && room->parentSpaceIds.isEmpty())) co_return;
        // The upload hands back only an event ID, so the message is fetched to learn the media
        // address that the reporter needs.
        const std::optional<backend::DizMessage> sent = co_await rooms.fetchEvent(roomId, eventId);
        if (!sent || !sent->media) co_return;
        co_await reporter(sent->media->uri, bytes, roomId);
      };
    }
  }
  return plugins::keepFamilyService(graph, std::make_shared<KanbanService>(graph.roomStateAccess(), graph.roomsFacade(),
                                                                           std::move(permissions), std::move(parts)));
}

}  // namespace diz::kanban
