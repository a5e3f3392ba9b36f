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

// What the entry card shows as its title: the first non-blank text among the content's usual
// title fields (whitespace runs as one blank, cut to 60 characters and "…"), else the event
// type's last part in words.
QString outboxEntryTitle(const backend::KorbEintrag& entry);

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

}  // namespace diz::chat
