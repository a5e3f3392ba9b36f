#pragma once

// The account's private kanban board: the record "com.diz.personal.kanban" of its global account
// data, held in memory and written whole after every change; its attachments are file messages
// in the account's notes room, tagged with the card's id. Made per account on first use and freed
// with the account's family services at sign-out, so the next account reads its own board.
//
// Nothing changes before a read has told what is stored: a failed read keeps the error for the
// screen and refuses every change until a retry reads the record, so a board that merely was not
// read is never written over. The default columns come only after a read that found no board
// (no record, or one without columns). A failed save is passed on and the board stays marked
// unsaved, so the next change or the next opening writes it again.

#include "backend/base/diz_message.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/timeline/outgoing_attachment.h"
#include "plugins/framework/history/record_attachments.h"
#include "plugins/kanban/personal/personal_kanban_records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
}  // namespace diz::backend

namespace diz::kanban {

inline const QString kNoStorageRoomText = QStringLiteral("Ablage-Raum nicht verfügbar — bitte später erneut");
inline const QString kBoardNotReadText = QStringLiteral("Das Board ist noch nicht geladen.");

class PersonalKanbanStore : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    // The record, fetched when the cache does not know it; none when the account has none.
    std::function<QCoro::Task<std::optional<Json>>()> readBoard;
    std::function<QCoro::Task<void>(Json record)> writeBoard;
    // The notes room; none while it cannot be found.
    std::function<QCoro::Task<std::optional<QString>>()> notesRoom;
    plugins::AttachmentSending sending;
    std::function<QCoro::Task<std::optional<backend::DizMessage>>(QString roomId, QString eventId)> fetchEvent;
    std::function<QCoro::Task<void>(QString roomId, QString eventId, std::optional<QString> reason)> redact;
    // Unset: nothing is released.
    std::function<QCoro::Task<void>(QUrl mediaUri)> releaseStoredMedia;
    std::function<std::optional<QString>()> ownUserId;
    // Microseconds since 1970 for new ids; unset: the system clock.
    std::function<qint64()> nowMicros;
  };

  explicit PersonalKanbanStore(Parts parts);

  // The account's, made on first use; gone at sign-out.
  static PersonalKanbanStore& of(backend::AccountGraph& graph);

  const QList<PersonalKanbanColumn>& columns() const { return m_board.columns; }
  const QList<PersonalKanbanCard>& cards() const { return m_board.cards; }
  const QList<PersonalKanbanLabel>& labels() const { return m_board.labels; }
  Json toJson() const { return m_board.toJson(); }
  // Whether a read has told what is stored.
  bool known() const { return m_known; }
  bool loading() const { return m_loading; }
  // The last read's failure, empty after a good one.
  QString loadError() const { return m_loadError; }
  bool unsaved() const { return m_unsaved; }
  // One more after every successful save.
  int revision() const { return m_revision; }

  // In the store's order.
  QList<PersonalKanbanCard> cardsOfColumn(const QString& columnId) const;
  // The board's labels the card carries, in the board's label order.
  QList<PersonalKanbanLabel> cardLabels(const PersonalKanbanCard& card) const;
  std::optional<PersonalKanbanCard> card(const QString& cardId) const;

  // Reads the record unless a read has told it already (a failed read is tried again); a board
  // left unsaved is written again. A failure is logged, kept as loadError and passed on.
  QCoro::Task<void> loadOnce();
  // After a read that found no column: "Offen", "In Arbeit", "Erledigt" saved.
  QCoro::Task<void> ensureDefaultColumns();
  QCoro::Task<void> save();

  // Every change refuses with kBoardNotReadText before a read has told what is stored.
  QCoro::Task<PersonalKanbanCard> addCard(QString columnId, QString title);
  QCoro::Task<void> moveCard(QString cardId, QString columnId);
  QCoro::Task<void> updateCard(PersonalKanbanCard card);
  // Starts the clean-up of the card's attachments without waiting for it.
  QCoro::Task<void> deleteCard(QString cardId);
  QCoro::Task<PersonalKanbanColumn> addColumn(QString name, quint32 colour);
  // The column and its cards; the clean-up of their attachments starts without waiting.
  QCoro::Task<void> deleteColumn(QString columnId);
  QCoro::Task<PersonalKanbanLabel> addLabel(QString name, quint32 colour);
  // Also taken off every card, in the same save.
  QCoro::Task<void> deleteLabel(QString labelId);
  QCoro::Task<void> toggleCardLabel(QString cardId, QString labelId);
  // Sends the file into the notes room tagged with the card, then lists it on the card. A card
  // deleted while the file was on its way lists nothing: the sent message is redacted and its
  // file released, and the call fails with "Karte nicht gefunden.".
  QCoro::Task<void> addAttachment(QString cardId, backend::OutgoingAttachment file, bool image);
  // The entry off the card, then its message redacted and its file released (awaited, failures
  // only logged).
  QCoro::Task<void> removeAttachment(QString cardId, QString eventId);
  // Each entry's message redacted and its stored file released, one after the other; a failure
  // is logged and the next follows.
  QCoro::Task<void> cleanupAttachments(QList<Json> entries);
  // None without the notes room, for a missing or redacted message, or when the fetch fails.
  QCoro::Task<std::optional<backend::DizMessage>> fetchAttachmentEvent(QString eventId);

 signals:
  // The board, the load state or the save state changed.
  void changed();

 private:
  void requireKnown() const;
  QString newId(const QString& prefix);
  qsizetype indexOfCard(const QString& cardId) const;
  // The message redacted (with the reason, if any) and its file released when it is the own.
  QCoro::Task<void> clearMessage(QString roomId, QString eventId, std::optional<QString> reason);
  void cleanUpInBackground(QList<Json> entries);

  Parts m_parts;
  PersonalKanbanBoard m_board;
  bool m_known = false;
  bool m_loading = false;
  bool m_unsaved = false;
  QString m_loadError;
  int m_revision = 0;
  qint64 m_lastMicros = 0;
  backend::LifetimeToken m_lifetime{"PersonalKanbanStore"};
};

}  // namespace diz::kanban
