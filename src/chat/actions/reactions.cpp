/*
 * Derives reaction chips from a message and sends or takes back reactions through the callbacks in
 * Parts. A toggle looks for the user's own reaction in the message it was handed: found, it is
 * redacted, otherwise the key is sent. The set of running toggles blocks a second tap, and the
 * lifetime guard protects the members after a suspension, when the sender may already be gone.
 */
#include "chat/actions/reactions.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"

#include <QScopeGuard>

#include <exception>
#include <stdexcept>
#include <utility>

namespace diz::chat {

namespace {

// The newline keeps the two parts apart in the set: without it, "a" with "bc" and "ab" with "c"
// would both be "abc".
QString toggleKey(const QString& eventId, const QString& key) { return eventId + QLatin1Char('\n') + key; }

}  // namespace

QStringList quickReactions() {
  return {QStringLiteral("\U0001F44D"), QStringLiteral("\u2764\uFE0F"), QStringLiteral("\U0001F602"),
          QStringLiteral("\U0001F62E"), QStringLiteral("\U0001F622"),   QStringLiteral("\U0001F64F")};
}

QList<ReactionChipData> reactionChips(const backend::DizMessage& message, const QString& ownUserId) {
  QList<ReactionChipData> chips;
  for (auto it = message.reactions.cbegin(); it != message.reactions.cend(); ++it) {
    // A key whose list is empty would otherwise show as a chip with the count 0.
    if (it.value().isEmpty()) continue;
    ReactionChipData chip{it.key(), static_cast<int>(it.value().size()), false};
    for (const backend::ReactionEntry& entry : it.value()) chip.own = chip.own || entry.userId == ownUserId;
    chips.append(chip);
  }
  return chips;
}

std::optional<QString> ownReactionEventId(const backend::DizMessage& message, const QString& key,
                                          const QString& ownUserId) {
  for (const backend::ReactionEntry& entry : message.reactions.value(key)) {
    if (entry.userId == ownUserId) return entry.eventId;
  }
  return std::nullopt;
}

QString reactionFailureText(const QString& errorText) {
  // The decision rests on the wording of the error, so a change in how errors are turned into text
  // can change which notice appears.
  if (errorText.contains(QLatin1String("M_FORBIDDEN")) || errorText.contains(QLatin1String("power level"))) {
    return QStringLiteral("Keine Berechtigung für Reaktionen in diesem Kanal.");
  }
  return QStringLiteral("Reaktion konnte nicht gesendet werden.");
}

ReactionSender::ReactionSender(Parts parts) : m_parts(std::move(parts)) {}

bool ReactionSender::isToggling(const QString& eventId, const QString& key) const {
  return m_toggling.contains(toggleKey(eventId, key));
}

QCoro::Task<void> ReactionSender::sendReaction(backend::DizMessage message, QString key) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::optional<QString> failure;
  // The local copy keeps the callable alive while its coroutine is suspended, even if the sender
  // and its m_parts are destroyed meanwhile.
  const React react = m_parts.react;
  try {
    // An unset callback is thrown as an error so that it ends in the same notice as a failed send.
    if (!react) throw std::runtime_error("no reaction path");
    co_await react(message.roomId, message.eventId, key);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  // Must come before m_parts is read again, as the await may have outlived the sender.
  guard.check();
  if (failure && m_parts.notice) {
    const Notice notice = m_parts.notice;
    notice(reactionFailureText(*failure), kNoticeShownFor);
  }
}

QCoro::Task<void> ReactionSender::toggleReaction(backend::DizMessage message, QString key) {
  const QString running = toggleKey(message.eventId, key);
  if (m_toggling.contains(running)) co_return;
  m_toggling.insert(running);
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Releases the key on normal return and on an exception alike. The captured guard is asked
  // first, since m_toggling no longer exists once the sender is destroyed.
  auto done = qScopeGuard([this, guard, running] {
    if (guard.alive()) m_toggling.remove(running);
  });
  co_await runToggle(std::move(message), std::move(key));
}

QCoro::Task<void> ReactionSender::runToggle(backend::DizMessage message, QString key) {
  const std::optional<QString> ownUserId = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  const std::optional<QString> own =
      ownUserId ? ownReactionEventId(message, key, *ownUserId) : std::optional<QString>();
  // An unknown own user id also lands here, so the key is then sent rather than redacted.
  if (!own) {
    co_await sendReaction(std::move(message), std::move(key));
    co_return;
  }
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const Redact redact = m_parts.redact;
  try {
    if (redact) co_await redact(message.roomId, *own);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Taking back the own reaction fails silently: the chip stays as the timeline shows it.
  }
  guard.check();
}

}  // namespace diz::chat
