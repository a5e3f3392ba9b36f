#include "chat/outbox_entry_actions.h"

#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/outbox/state_outbox.h"
#include "backend/outbox/state_outbox_sender.h"
#include "base/text.h"

#include <QStringList>

namespace diz::chat {

namespace {

constexpr int kTitleLength = 60;

QVariantMap texts(const char* german, const char* english) {
  return {{QStringLiteral("de"), QString::fromUtf8(german)}, {QStringLiteral("en"), QString::fromUtf8(english)}};
}

QString titleFromType(const QString& type) {
  const QStringList parts = type.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return type;
  QString words = parts.last();
  words.replace(QLatin1Char('_'), QLatin1Char(' '));
  if (!words.isEmpty()) words[0] = words.at(0).toUpper();
  return words;
}

}  // namespace

QString outboxEntryTitle(const backend::KorbEintrag& entry) {
  if (entry.content.is_object()) {
    for (const char* key : {"titel", "title", "name", "bezeichnung", "description", "beschreibung", "text", "body"}) {
      const auto it = entry.content.find(key);
      if (it == entry.content.end() || !it->is_string()) continue;
      const QString text = toQString(it->get<std::string>()).simplified();
      if (text.isEmpty()) continue;
      return text.size() > kTitleLength ? text.left(kTitleLength) + QStringLiteral("…") : text;
    }
  }
  return titleFromType(entry.type);
}

QString OutboxEntryActions::pick(const QVariantMap& byCode) const {
  return m_parts.pick ? m_parts.pick(byCode) : byCode.value(QStringLiteral("de")).toString();
}

QCoro::Task<void> OutboxEntryActions::resend(QString itemKey) {
  backend::StateOutbox& outbox = m_parts.outbox;
  const SenderSource senderOf = m_parts.sender;
  const backend::LifetimeGuard guard = outbox.lifetimeGuard();
  const backend::KorbEintrag* entry = outbox.entry(itemKey);
  if (entry && entry->foreign) {
    co_await outbox.keepOwnVersion(itemKey);
  } else {
    co_await outbox.retry(itemKey);
  }
  guard.check();
  const std::shared_ptr<backend::StateOutboxSender> sender = senderOf ? senderOf() : nullptr;
  // A delivery under way answers at once without delivering twice.
  if (sender && !sender->isRunning()) {
    backend::startDetached(
        [](std::shared_ptr<backend::StateOutboxSender> held) -> QCoro::Task<void> { co_await held->run(); }(sender));
  }
}

QCoro::Task<bool> OutboxEntryActions::confirmDiscard(QString itemKey) {
  backend::StateOutbox& outbox = m_parts.outbox;
  const Confirm confirm = m_parts.confirm;
  const Snack snack = m_parts.snack;
  const backend::KorbEintrag* entry = outbox.entry(itemKey);
  if (!entry || !confirm) co_return false;
  DiscardQuestion question{pick(texts("Änderung verwerfen", "Discard change")), outboxEntryTitle(*entry),
                           pick(texts("Abbrechen", "Cancel")), pick(texts("Löschen", "Delete"))};
  const QString discarded = pick(texts("Verworfen", "Discarded"));
  const backend::LifetimeGuard guard = outbox.lifetimeGuard();
  const bool yes = co_await confirm(std::move(question));
  guard.check();
  if (!yes) co_return false;
  co_await outbox.remove(itemKey);
  guard.check();
  if (snack) snack(discarded, kSnackDuration);
  co_return true;
}

}  // namespace diz::chat
