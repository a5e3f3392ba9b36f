#pragma once

// The user's choices on one outbox entry that failed or met a foreign change: send it again,
// keep the own version over the foreign one, or discard it after asking.

#include "backend/outbox/korb_eintrag.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

namespace diz::backend {
class StateOutbox;
class StateOutboxSender;
}  // namespace diz::backend

namespace diz::chat {

// The confirmation before an entry is discarded; each text already in the current language.
struct DiscardQuestion {
  QString title;
  QString content;
  QString cancelLabel;
  // Shown in the error colour.
  QString confirmLabel;
};

// Which decision an entry waits for, in the order the card decides it: a refusal first, then a
// foreign change, else it waits for the next delivery.
enum class OutboxEntryState { waiting, conflict, refused };

// What the entry card shows as its title: the first non-blank text among the content's usual
// title fields (whitespace runs as one blank, cut to 60 characters and "…"), else the event
// type's last part in words.
QString outboxEntryTitle(const backend::KorbEintrag& entry);

OutboxEntryState outboxEntryState(const backend::KorbEintrag& entry);

// The card's texts as inline maps of the seven languages ("de", "en", "nl", "fr", "es", "it",
// "pt"); the settings row that sums up the outbox uses the status words too.
QVariantMap outboxStatusTexts(OutboxEntryState state);
// "Meine Fassung übernehmen" for an entry with a foreign copy, else "Erneut versuchen".
QVariantMap outboxResendTexts(const backend::KorbEintrag& entry);
QVariantMap outboxDiscardTexts();
QVariantMap outboxDiscardedTexts();
QVariantMap outboxCancelTexts();
QVariantMap outboxDeleteTexts();

class OutboxEntryActions {
 public:
  // Shows the question; true for "Löschen".
  using Confirm = std::function<QCoro::Task<bool>(DiscardQuestion question)>;
  // A snack bar, only while the card's screen is still shown.
  using Snack = std::function<void(const QString& text, std::chrono::milliseconds duration)>;
  // A text from an inline language map in the current language; empty: the German one.
  using Pick = std::function<QString(const QVariantMap& byCode)>;
  // The installed delivery, or none.
  using SenderSource = std::function<std::shared_ptr<backend::StateOutboxSender>()>;

  struct Parts {
    backend::StateOutbox& outbox;
    SenderSource sender{};
    Confirm confirm{};
    Snack snack{};
    Pick pick{};
  };

  static constexpr std::chrono::seconds kSnackDuration{4};

  explicit OutboxEntryActions(Parts parts) : m_parts(std::move(parts)) {}

  // A failed entry is tried again, a conflicted one keeps the own version; then a delivery
  // starts unless one runs.
  QCoro::Task<void> resend(QString itemKey);
  // Asks first; only on yes the entry goes, whatever its version. True when it went.
  QCoro::Task<bool> confirmDiscard(QString itemKey);

 private:
  QString pick(const QVariantMap& byCode) const;

  Parts m_parts;
};

// The card of one unsaved change: what it is, where, in which state, and the choices while the
// user has to decide. It keeps no state of its own; the entry is read afresh from the outbox.
class OutboxEntryCard : public OutboxEntryActions {
 public:
  using OutboxEntryActions::OutboxEntryActions;

  static QString titleOf(const backend::KorbEintrag& entry) { return outboxEntryTitle(entry); }
  static OutboxEntryState stateOf(const backend::KorbEintrag& entry) { return outboxEntryState(entry); }
  // Only a refused or conflicted entry offers its two buttons.
  static bool offersChoices(const backend::KorbEintrag& entry) { return entry.error || entry.foreign; }
  // The status line: the state's words, then " · " and the room's name when there is one.
  static QString statusLine(const QString& status, const QString& roomLabel);
};

}  // namespace diz::chat
