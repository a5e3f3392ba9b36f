#pragma once

// The kanban boards of one signed-in account: the boards of a space (its board entries of kind
// kanban, read from the state on every call), their columns, cards and labels (kanban_records.h)
// read through one state read per call, and every write of them: order numbers, the deletions
// with their right and cascades, the card attachments with their per-card write chain. Kept by
// the account graph (KanbanService::of), released at sign-out with the family services.

#include "backend/base/diz_message.h"
#include "backend/base/lifetime_token.h"
#include "backend/state/state_content_map.h"
#include "backend/timeline/outgoing_attachment.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/history/owner_book.h"
#include "plugins/framework/records/read_memo.h"
#include "plugins/kanban/kanban_card_guard.h"
#include "plugins/kanban/kanban_records.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class OneShot;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {
class PluginPermissionService;
}

namespace diz::kanban {

// The reason the attachments' messages are redacted with.
inline constexpr char kCleanupReason[] = "com.diz.plugin.cleanup";

// The refusals, in German; the screens translate them.
inline const QString kDeleteRightText =
    QStringLiteral("Nur die Moderation oder wer die Karte angelegt hat, darf sie löschen.");
inline const QString kCardNotFoundText = QStringLiteral("Karte nicht gefunden.");
inline const QString kUploadFailedText = QStringLiteral("Upload fehlgeschlagen");
inline const QString kNoPermissionText = QStringLiteral("Keine Berechtigung");

// The boards of a space: its "com.diz.kanban.board" entries by the framework's reading rule,
// read from the state (this device's pending writes included) on every call.
struct KanbanIndex {
  static QList<plugins::SpaceBoard> boardsOf(backend::RoomStateAccess& state, const QString& spaceId);
  // The same over one read of the space's "com.diz.kanban.board" entries (the module entries').
  static QList<plugins::SpaceBoard> boardsIn(const backend::StateContentMap& entries);
};

class KanbanService;

// The card attachments: each card's list changes only through this client's chain of updates of
// that card, one at a time, each reading the card afresh; the list written last is kept until
// the state shows the same event ids.
class KanbanAttachmentService {
 public:
  explicit KanbanAttachmentService(KanbanService& service) : m_service(service) {}

  using Update = std::function<QList<Json>(QList<Json> current)>;

  // A new list: the kept one while the state does not show its event ids yet, else the state's.
  QList<Json> currentAttachments(const QString& roomId, const QString& cardId);
  // Runs after this client's previous update of the card, whether that failed or not; writes
  // nothing for a missing or deleted card (false); fails with its own write's failure.
  QCoro::Task<bool> enqueueUpdate(QString roomId, QString cardId, Update update);
  // Sends the file into the room tagged with the card id, then appends it to the card's list.
  // When the card is gone by then, the sent message is redacted and its file released, and the
  // call fails with kCardNotFoundText.
  QCoro::Task<void> addAttachment(QString roomId, QString cardId, backend::OutgoingAttachment file, bool image);
  // Takes the entry off the card's list, then redacts its message and releases its file (only a
  // message of the room tagged with this card; the file only of an own message).
  QCoro::Task<void> removeAttachment(QString roomId, QString cardId, QString eventId);
  // The message, none when it is missing, redacted or the fetch failed.
  QCoro::Task<std::optional<backend::DizMessage>> fetchAttachmentMessage(QString roomId, QString eventId);
  // Drops the kept list of the card.
  void forget(const QString& roomId, const QString& cardId);

 private:
  KanbanService& m_service;
  QHash<QString, QList<Json>> m_kept;
  QHash<QString, std::shared_ptr<backend::OneShot>> m_tails;
};

class KanbanService {
 public:
  struct Parts {
    // The signed-in user's id; none before the session knows it.
    std::function<std::optional<QString>()> ownUserId;
    // Microseconds since 1970 for the ids and times of new items; unset: the system clock.
    std::function<qint64()> nowMicros;
    // Where the cards' creators are kept beyond a run; empty: for the run only.
    plugins::OwnerBook owners{};
    // The steps that reach the room; unset: the account's rooms facade and state access.
    std::function<QCoro::Task<void>(QString roomId, QString type, QString stateKey, Json content)> writeState;
    std::function<QCoro::Task<std::optional<QString>>(QString roomId, backend::OutgoingAttachment file, Json extra)>
        sendFile;
    std::function<QCoro::Task<std::optional<backend::DizMessage>>(QString roomId, QString eventId)> fetchEvent;
    std::function<QCoro::Task<void>(QString roomId, QString eventId, QString reason)> redact;
    // The release of a stored file; unset: nothing is released.
    std::function<QCoro::Task<void>(QUrl mediaUri)> releaseStoredMedia;
    // The booking of an uploaded file (reportUploadedMedia); unset: nothing is booked.
    std::function<QCoro::Task<void>(QString roomId, QString eventId, qint64 bytes)> reportUpload;
  };

  KanbanService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts);
  KanbanService(const KanbanService&) = delete;
  KanbanService& operator=(const KanbanService&) = delete;

  // The account's, made on first use; gone at sign-out.
  static KanbanService& of(backend::AccountGraph& graph);

  KanbanAttachmentService& attachments() { return m_attachments; }

  // The readers: one state read each.
  QList<plugins::SpaceBoard> boardsOf(const QString& spaceId);
  QList<KanbanCard> loadKanbanCards(const QString& roomId, const QString& boardId);
  QList<KanbanCard> loadKanbanCardsInColumn(const QString& roomId, const QString& boardId, const QString& columnId);
  QList<KanbanColumn> loadKanbanColumns(const QString& roomId, const QString& boardId);
  QList<KanbanLabel> loadKanbanLabels(const QString& roomId, const QString& boardId);
  // The card as this client takes it now; none when missing or deleted.
  std::optional<KanbanCard> cardOf(const QString& roomId, const QString& cardId);

  // Boards: the new board at the end of the space's boards; its three default columns.
  QCoro::Task<plugins::SpaceBoard> createKanbanBoard(QString spaceId, QString name, QString targetId,
                                                     plugins::PlaceKind targetType);
  QCoro::Task<void> createDefaultKanbanColumns(QString roomId, QString boardId);
  // The board's tombstone, then each of its cards deleted; its columns and labels stay.
  QCoro::Task<void> deleteKanbanBoard(QString spaceId, QString boardId);

  // Cards: a new card at the end of its column.
  QCoro::Task<KanbanCard> createKanbanCard(QString roomId, QString boardId, QString columnId, QString title);
  // The card as given (refused when the state holds it no more or deleted), with the attachments
  // the chain holds. With the card as the editor read it, only the fields changed since then go
  // over the card as the state holds it now.
  QCoro::Task<void> saveKanbanCard(QString roomId, KanbanCard card, std::optional<KanbanCard> base = std::nullopt);
  // The card as the state holds it now, moved to the end of the target column.
  QCoro::Task<void> moveKanbanCard(QString roomId, QString cardId, QString targetColumnId);
  // The card as the state holds it now, with the label added or taken off.
  QCoro::Task<void> toggleKanbanCardLabel(QString roomId, QString cardId, QString labelId);
  // The right first, then the attachments' messages, then the tombstone.
  QCoro::Task<void> deleteKanbanCard(QString roomId, QString cardId);
  // Fails with kDeleteRightText unless the own level is 50 or more or the card's creator (as
  // this client took it) is the own user.
  void checkKanbanCardDeleteRight(const QString& roomId, const QString& cardId);

  // Columns: a new column at the end of the board; a deletion deletes the column's cards first,
  // stopping at the first that fails, and the column last.
  QCoro::Task<KanbanColumn> createKanbanColumn(QString roomId, QString boardId, quint32 colour, QString name);
  QCoro::Task<void> deleteKanbanColumn(QString roomId, QString boardId, QString columnId);

  // Labels: a deletion takes the label off every card of the board that has it.
  QCoro::Task<KanbanLabel> createKanbanLabel(QString roomId, QString boardId, quint32 colour, QString name);
  QCoro::Task<void> deleteKanbanLabel(QString roomId, QString boardId, QString labelId);

  // Gives "com.diz.kanban.card" level 0 in the room where it has none, when the user may.
  QCoro::Task<void> ensureKanbanCardPowerLevel(QString roomId);

 private:
  friend class KanbanAttachmentService;

  QList<std::pair<QString, const Json*>> takenCards(const QString& roomId);
  QList<std::pair<QString, const Json*>> takenCards(const QString& roomId, const std::optional<Json>& levels,
                                                    const backend::StateSenderMap& entries);
  QList<std::pair<QString, const Json*>> itemsOf(const QString& roomId, const QString& type,
                                                 backend::StateContentMap& holder);
  void noteSkipped(const QString& roomId, const QString& stateKey, const QString& error);
  plugins::RecordTime now() const;
  qint64 nowMicros() const;
  // A new item id: prefix + the current time in microseconds, never twice in a run.
  QString newItemId(const QString& prefix);
  QString ownUser() const;
  void requireStateRight(const QString& roomId, const QString& type);
  QCoro::Task<void> write(QString roomId, QString type, QString stateKey, Json content);
  // Redacts the messages the entries name that belong to the card, releasing the files of own
  // ones; a failure is logged with the prefix and the next entry follows.
  QCoro::Task<void> cleanUpAttachments(QString roomId, QString cardId, QList<Json> entries, QString failurePrefix);
  // Rewrites the card as the state holds it now with the change applied.
  QCoro::Task<void> rewriteCard(QString roomId, QString cardId, std::function<void(KanbanCard&)> change);

  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  std::shared_ptr<plugins::PluginPermissionService> m_permissions;
  Parts m_parts;
  CreatorGuard m_guard;
  // The cards of each board as its last load left them, by room id + "|" + board id: brought up
  // to the guard's changes since, card by card, while the cached cards are read as they are.
  struct BoardCards {
    CreatorGuard::Seen seen;
    // The shown cards in their order (cardShownBefore), and each one's order by id.
    QList<KanbanCard> cards;
    QHash<QString, qint64> orders;
  };
  QHash<QString, BoardCards> m_boardCards;
  // The cards decoded in the last whole load of each board, by room id + "|" + board id.
  QHash<QString, plugins::DecodedByContent<KanbanCard>> m_decodedCards;
  // Brings the board's cards up to the guard's changes of these keys.
  void followCards(BoardCards& board, const QString& roomId, const QString& boardId, const QStringList& keys);
  void keepCards(BoardCards& board, QList<KanbanCard> cards);
  KanbanAttachmentService m_attachments{*this};
  QSet<QString> m_skippedNoted;
  qint64 m_lastMicros = 0;
  backend::LifetimeToken m_lifetime{"KanbanService"};
};

}  // namespace diz::kanban
