/*
 * Keeps one account's personal board in memory and writes it back whole as a single account data
 * record. A change requires a read board, alters m_board, emits changed() and then awaits save(),
 * so the screen shows it before the write ends; if the write fails, the change stays in memory,
 * marked unsaved. loadOnce() must therefore succeed first, or an empty board could replace the
 * stored one. Attached files are messages in the notes room and a card only lists them, so
 * removing a card, column or attachment also clears those messages. The backend is reached only
 * through the callables in Parts, which of() fills.
 */
#include "plugins/kanban/personal/personal_kanban_store.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/kanban/kanban_records.h"
#include "plugins/kanban/kanban_service.h"

#include <QDateTime>

#include <algorithm>
#include <exception>
#include <utility>

namespace diz::kanban {

namespace {

using backend::LifetimeGuard;

const QString kPersonalLoadErrorPrefix = QStringLiteral("PersonalKanban load error: ");
const QString kPersonalSaveErrorPrefix = QStringLiteral("PersonalKanban save error: ");
const QString kPersonalCleanupErrorPrefix = QStringLiteral("PersonalKanban: Anhang-Cleanup fehlgeschlagen: ");

// The ids are fixed, so creating the defaults twice gives the same three columns; columns added
// later get an id from newId().
QList<PersonalKanbanColumn> personalDefaultColumns() {
  return {{QStringLiteral("col_0"), QStringLiteral("Offen"), 0xFF6366F1, 0},
          {QStringLiteral("col_1"), QStringLiteral("In Arbeit"), 0xFFF59E0B, 1},
          {QStringLiteral("col_2"), QStringLiteral("Erledigt"), 0xFF10B981, 2}};
}

}  // namespace

PersonalKanbanStore::PersonalKanbanStore(Parts parts) : m_parts(std::move(parts)) {}

// One store per account graph: the kept one is returned, otherwise a new one is built and handed
// to the graph. All callers thus share the same board, flags and signals.
PersonalKanbanStore& PersonalKanbanStore::of(backend::AccountGraph& graph) {
  if (PersonalKanbanStore* existing = graph.kept<PersonalKanbanStore>()) return *existing;
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  plugins::AccountTimelineStores& stores = plugins::AccountTimelineStores::of(graph);
  backend::AccountDataStore& data = graph.accountDataStore();
  backend::RoomsFacade& rooms = graph.roomsFacade();
  backend::RoomStateAccess& state = graph.roomStateAccess();
  Parts parts;
  // This and the callables below hold references to the graph's services, so they must not be used
  // after the graph has gone.
  parts.readBoard = [&data]() { return data.load(QString::fromLatin1(kPersonalKanbanType)); };
  parts.writeBoard = [&data](Json record) {
    return data.write(QString::fromLatin1(kPersonalKanbanType), std::move(record));
  };
  parts.notesRoom = stores.notesRoom();
  // The notes room lies in no space: the upload is booked on the user.
  parts.sending = plugins::accountAttachmentSending(rooms, stores.parts().storage.reporter);
  parts.fetchEvent = [&rooms](QString roomId, QString eventId) {
    return rooms.fetchEvent(std::move(roomId), std::move(eventId));
  };
  parts.redact = [&state](QString roomId, QString eventId, std::optional<QString> reason) {
    return state.redactEvent(std::move(roomId), std::move(eventId), std::move(reason));
  };
  parts.releaseStoredMedia = stores.parts().releaseStoredMedia;
  parts.ownUserId = plugins::accountSpaceRecordParts(graph).ownUserId;
  return plugins::keepFamilyService(graph, std::make_shared<PersonalKanbanStore>(std::move(parts)));
}

// Gives copies, in the order of the board's card list; an unknown column gives an empty list.
QList<PersonalKanbanCard> PersonalKanbanStore::cardsOfColumn(const QString& columnId) const {
  QList<PersonalKanbanCard> out;
  for (const PersonalKanbanCard& each : m_board.cards) {
    if (each.columnId == columnId) out.append(each);
  }
  return out;
}

// Walks the board's labels rather than the card's ids, so the result has the board's order and
// skips ids without a label: ids b, a, x on a board with a and b give a, b.
QList<PersonalKanbanLabel> PersonalKanbanStore::cardLabels(const PersonalKanbanCard& card) const {
  QList<PersonalKanbanLabel> out;
  for (const PersonalKanbanLabel& label : m_board.labels) {
    if (card.labelIds.contains(label.id)) out.append(label);
  }
  return out;
}

std::optional<PersonalKanbanCard> PersonalKanbanStore::card(const QString& cardId) const {
  const qsizetype index = indexOfCard(cardId);
  if (index < 0) return std::nullopt;
  return m_board.cards.at(index);
}

// Returns -1 for an unknown id. An index, or a reference taken with it, holds only until the list
// changes, so it must be looked up again after a co_await.
qsizetype PersonalKanbanStore::indexOfCard(const QString& cardId) const {
  for (qsizetype index = 0; index < m_board.cards.size(); ++index) {
    if (m_board.cards.at(index).id == cardId) return index;
  }
  return -1;
}

// Called before a change touches m_board. In a coroutine the exception reaches whoever awaits the
// task.
void PersonalKanbanStore::requireKnown() const {
  if (!m_known) throw backend::UserMessageError(kBoardNotReadText);
}

QString PersonalKanbanStore::newId(const QString& prefix) {
  qint64 micros = m_parts.nowMicros ? m_parts.nowMicros() : QDateTime::currentMSecsSinceEpoch() * 1000;
  // The system clock counts in whole milliseconds, so two calls can see the same value, and it can
  // also be set back. Either way the id moves on by one: with 5000 used last, a clock at 5000 or
  // 4000 gives 5001.
  if (micros <= m_lastMicros) micros = m_lastMicros + 1;
  m_lastMicros = micros;
  return prefix + QString::number(micros);
}

// Reads the record until one read succeeds. After that a call only repeats a failed save and never
// reads again, so unsaved changes in memory are not replaced.
QCoro::Task<void> PersonalKanbanStore::loadOnce() {
  const LifetimeGuard guard = m_lifetime.guard();
  if (m_known) {
    if (m_unsaved) co_await save();
    co_return;
  }
  // Returns without waiting for the load under way, so a caller must still ask known() afterwards.
  if (m_loading) co_return;
  m_loading = true;
  m_loadError.clear();
  emit changed();
  try {
    // No value means the account has no record yet. That becomes an empty board which counts as
    // known, so the default columns can be added.
    const std::optional<Json> record = co_await m_parts.readBoard();
    guard.check();
    // Whole or not at all: a record that fails to read leaves the store as it was.
    PersonalKanbanBoard read = record ? PersonalKanbanBoard::fromJson(*record) : PersonalKanbanBoard{};
    // Reached only when the whole record was parsed, since fromJson() throws on a key of a wrong
    // type. The flags below change before the signal because listeners read them.
    m_board = std::move(read);
    m_known = true;
    m_loading = false;
    emit changed();
  } catch (const backend::ObjectGone&) {
    // The store itself may be gone here, so no member is touched and nothing is logged.
    throw;
  } catch (...) {
    m_loading = false;
    m_loadError = backend::errorText(std::current_exception());
    log::devLog(kPersonalLoadErrorPrefix + m_loadError);
    emit changed();
    // Passed on so that the screen can show the failure; the board stays unknown and the next call
    // reads again.
    throw;
  }
}

QCoro::Task<void> PersonalKanbanStore::ensureDefaultColumns() {
  requireKnown();
  // Holds for a board without columns, new or emptied. A board with even one column is left alone
  // and not written.
  if (!m_board.columns.isEmpty()) co_return;
  m_board.columns = personalDefaultColumns();
  emit changed();
  co_await save();
}

// The record is made from the board as it stands at the call. A change made during the write is
// not part of it and needs the save that its own method starts.
QCoro::Task<void> PersonalKanbanStore::save() {
  const LifetimeGuard guard = m_lifetime.guard();
  try {
    co_await m_parts.writeBoard(m_board.toJson());
    guard.check();
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(kPersonalSaveErrorPrefix + backend::errorText(std::current_exception()));
    // The change is not undone: the next save carries it along, as each one writes the whole
    // board, and loadOnce() tries again too.
    m_unsaved = true;
    emit changed();
    throw;
  }
  m_unsaved = false;
  // Moves only after a write that succeeded.
  ++m_revision;
  emit changed();
}

QCoro::Task<PersonalKanbanCard> PersonalKanbanStore::addCard(QString columnId, QString title) {
  requireKnown();
  PersonalKanbanCard card;
  card.id = newId(QStringLiteral("card_"));
  card.title = title;
  card.columnId = columnId;
  // The count before adding, which puts the card behind the others: in a column with two cards it
  // gets 2.
  card.order = cardsOfColumn(columnId).size();
  m_board.cards.append(card);
  emit changed();
  co_await save();
  // The local copy is returned, since the list may have changed during the save.
  co_return card;
}

QCoro::Task<void> PersonalKanbanStore::moveCard(QString cardId, QString columnId) {
  requireKnown();
  const qsizetype index = indexOfCard(cardId);
  if (index < 0) co_return;
  // Counted before the card is moved, so one coming from another column is not included: two cards
  // there give it order 2.
  const qsizetype order = cardsOfColumn(columnId).size();
  // The reference is used only up to the wait in save(); the list may change after that.
  PersonalKanbanCard& moved = m_board.cards[index];
  moved.columnId = columnId;
  moved.order = order;
  emit changed();
  co_await save();
}

QCoro::Task<void> PersonalKanbanStore::updateCard(PersonalKanbanCard card) {
  requireKnown();
  const qsizetype index = indexOfCard(card.id);
  // A card deleted in the meantime is not added back.
  if (index >= 0) {
    // Nothing here sets a due date: the stored one goes on.
    card.dueDate = m_board.cards.at(index).dueDate;
    m_board.cards[index] = std::move(card);
    emit changed();
  }
  co_await save();
}

QCoro::Task<void> PersonalKanbanStore::deleteCard(QString cardId) {
  requireKnown();
  // Has to come before the erase, which would take the attachment list with it. The messages are
  // cleared in a task of their own, so the board's save does not wait for them.
  if (const std::optional<PersonalKanbanCard> gone = card(cardId)) cleanUpInBackground(gone->attachments);
  m_board.cards.erase(std::remove_if(m_board.cards.begin(), m_board.cards.end(),
                                     [&](const PersonalKanbanCard& each) { return each.id == cardId; }),
                      m_board.cards.end());
  emit changed();
  co_await save();
}

QCoro::Task<PersonalKanbanColumn> PersonalKanbanStore::addColumn(QString name, quint32 colour) {
  requireKnown();
  // The order is the number of columns so far: behind the three defaults the new one gets 3.
  PersonalKanbanColumn column{newId(QStringLiteral("col_")), name, colour, m_board.columns.size()};
  m_board.columns.append(column);
  emit changed();
  co_await save();
  co_return column;
}

// Takes the column's cards with it, since a card without its column would be shown nowhere. Their
// attachments are gathered so one background task clears them all.
QCoro::Task<void> PersonalKanbanStore::deleteColumn(QString columnId) {
  requireKnown();
  m_board.columns.erase(std::remove_if(m_board.columns.begin(), m_board.columns.end(),
                                       [&](const PersonalKanbanColumn& each) { return each.id == columnId; }),
                        m_board.columns.end());
  QList<Json> entries;
  QList<PersonalKanbanCard> kept;
  for (PersonalKanbanCard& each : m_board.cards) {
    if (each.columnId == columnId) {
      // One by one: a whole list would go in as one JSON array.
      for (const Json& entry : each.attachments) entries.push_back(entry);
    } else {
      // Moving out of m_board.cards leaves emptied cards behind, which is fine because the list is
      // replaced below before anything else can run.
      kept.append(std::move(each));
    }
  }
  m_board.cards = std::move(kept);
  cleanUpInBackground(std::move(entries));
  emit changed();
  co_await save();
}

QCoro::Task<PersonalKanbanLabel> PersonalKanbanStore::addLabel(QString name, quint32 colour) {
  requireKnown();
  PersonalKanbanLabel label{newId(QStringLiteral("label_")), name, colour};
  m_board.labels.append(label);
  emit changed();
  co_await save();
  co_return label;
}

QCoro::Task<void> PersonalKanbanStore::deleteLabel(QString labelId) {
  requireKnown();
  m_board.labels.erase(std::remove_if(m_board.labels.begin(), m_board.labels.end(),
                                      [&](const PersonalKanbanLabel& each) { return each.id == labelId; }),
                       m_board.labels.end());
  // Without this the cards would go on storing the id of a label that no longer exists.
  for (PersonalKanbanCard& each : m_board.cards) each.labelIds.removeAll(labelId);
  emit changed();
  co_await save();
}

// Toggling b on a card with a, b leaves a; toggling it again gives a, b. An unknown card returns
// without a write.
QCoro::Task<void> PersonalKanbanStore::toggleCardLabel(QString cardId, QString labelId) {
  requireKnown();
  const qsizetype index = indexOfCard(cardId);
  if (index < 0) co_return;
  QStringList& ids = m_board.cards[index].labelIds;
  if (ids.contains(labelId)) {
    ids.removeAll(labelId);
  } else {
    ids.append(labelId);
  }
  emit changed();
  co_await save();
}

// The file is sent first and listed on the card after, because the entry needs the id of the sent
// message.
QCoro::Task<void> PersonalKanbanStore::addAttachment(QString cardId, backend::OutgoingAttachment file, bool image) {
  const LifetimeGuard guard = m_lifetime.guard();
  requireKnown();
  const std::optional<QString> room = co_await m_parts.notesRoom();
  guard.check();
  if (!room || room->isEmpty()) throw backend::UserMessageError(kNoStorageRoomText);
  // Copied now, as the file is moved into the upload and the name is needed for the entry
  // afterwards.
  const QString name = file.fileName;
  Json extra = Json::object();
  extra[kPersonalAttachmentKey] = toStdString(cardId);
  const std::optional<QString> eventId =
      co_await plugins::sendRecordAttachment(m_parts.sending, *room, std::move(file), std::move(extra));
  guard.check();
  if (!eventId || eventId->isEmpty()) throw backend::UserMessageError(kUploadFailedText);
  // Looked up only after the upload: while it ran, the card may have been deleted or have changed
  // its place in the list.
  const qsizetype index = indexOfCard(cardId);
  if (index >= 0) {
    m_board.cards[index].attachments.append(attachmentEntry(*eventId, name, image));
    emit changed();
    co_await save();
    co_return;
  }
  // The card went while the file was on its way: no card lists the message, so nothing would
  // ever clear it; it goes again with its stored file.
  co_await clearMessage(*room, *eventId, QString::fromLatin1(kCleanupReason));
  guard.check();
  throw backend::UserMessageError(kCardNotFoundText);
}

// The entry goes first and the message only after a successful save. If the save throws, the
// message stays, so the stored board does not list one that was cleared.
QCoro::Task<void> PersonalKanbanStore::removeAttachment(QString cardId, QString eventId) {
  const LifetimeGuard guard = m_lifetime.guard();
  requireKnown();
  const qsizetype index = indexOfCard(cardId);
  if (index >= 0) {
    QList<Json>& entries = m_board.cards[index].attachments;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Json& entry) { return attachmentEventId(entry) == eventId; }),
                  entries.end());
    emit changed();
    co_await save();
    guard.check();
  }
  // With the card already gone the message is still cleared, so the entry is built from the id
  // alone; cleanup needs nothing else from it.
  Json single = Json::object();
  single["event_id"] = toStdString(eventId);
  co_await cleanupAttachments({single});
}

void PersonalKanbanStore::cleanUpInBackground(QList<Json> entries) {
  if (entries.isEmpty()) return;
  backend::startDetached(cleanupAttachments(std::move(entries)));
}

// Works through the entries one at a time. clearMessage() swallows a failure, so one message that
// cannot be cleared does not stop the rest; entries without an event id are skipped.
QCoro::Task<void> PersonalKanbanStore::cleanupAttachments(QList<Json> entries) {
  const LifetimeGuard guard = m_lifetime.guard();
  if (entries.isEmpty()) co_return;
  const std::optional<QString> room = co_await m_parts.notesRoom();
  guard.check();
  if (!room || room->isEmpty()) co_return;
  for (const Json& entry : entries) {
    const std::optional<QString> eventId = attachmentEventId(entry);
    if (!eventId || eventId->isEmpty()) continue;
    co_await clearMessage(*room, *eventId, std::nullopt);
    guard.check();
  }
}

QCoro::Task<void> PersonalKanbanStore::clearMessage(QString roomId, QString eventId, std::optional<QString> reason) {
  const LifetimeGuard guard = m_lifetime.guard();
  try {
    // Fetched before the redaction because a redacted message loses its content, and the media's
    // address is needed below.
    const std::optional<backend::DizMessage> message = co_await m_parts.fetchEvent(roomId, eventId);
    guard.check();
    // A missing or already redacted message ends the work here, so clearing the same one twice
    // does no harm.
    if (!message || message->isRedacted) co_return;
    co_await m_parts.redact(roomId, eventId, std::move(reason));
    guard.check();
    const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
    // The stored file is released only for a message this user sent, and only after the redaction
    // went through. If the own id is unknown, the file stays.
    if (m_parts.releaseStoredMedia && message->media && own && message->senderId == *own) {
      co_await m_parts.releaseStoredMedia(message->media->uri);
      guard.check();
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Logged and not passed on: clearing follows a change already made and must not turn it into a
    // failure. In addAttachment() this lets the card-not-found text reach the user.
    log::devLog(kPersonalCleanupErrorPrefix + backend::errorText(std::current_exception()));
  }
}

// No room, no such message, a redacted one and a failed fetch all give an empty result, so the
// caller has one case to handle. Only ObjectGone passes through.
QCoro::Task<std::optional<backend::DizMessage>> PersonalKanbanStore::fetchAttachmentEvent(QString eventId) {
  const LifetimeGuard guard = m_lifetime.guard();
  try {
    const std::optional<QString> room = co_await m_parts.notesRoom();
    guard.check();
    if (!room || room->isEmpty()) co_return std::nullopt;
    std::optional<backend::DizMessage> message = co_await m_parts.fetchEvent(*room, eventId);
    guard.check();
    if (!message || message->isRedacted) co_return std::nullopt;
    co_return message;
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    co_return std::nullopt;
  }
}

}  // namespace diz::kanban
