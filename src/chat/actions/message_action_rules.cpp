/*
 * Decides from plain values which actions a message offers, how it is deleted and which pin list,
 * edit text or report reason results. Nothing here sends or stores anything; callers get a value
 * back. An empty optional means either that the facts are not known yet or that there is nothing
 * to write.
 */
#include "chat/actions/message_action_rules.h"

#include "backend/base/json.h"

namespace diz::chat {

namespace {

using backend::DizMessageKind;

constexpr qint64 kDefaultRedactLevel = 50;

bool isAttachmentKind(DizMessageKind kind) {
  return kind == DizMessageKind::image || kind == DizMessageKind::file || kind == DizMessageKind::audio ||
         kind == DizMessageKind::video;
}

bool isEditableKind(DizMessageKind kind) {
  return kind == DizMessageKind::text || kind == DizMessageKind::notice || kind == DizMessageKind::emote;
}

}  // namespace

// Missing facts are answered before membership, so "unknown" is never reported as "no". An own
// level of 50 passes when "redact" is absent or is the string "75", since both fall back to 50,
// but fails against the integer 75.
std::optional<bool> mayRedactOthers(const ActionRoomFacts& facts) {
  if (!facts.room || !facts.powerLevels) return std::nullopt;
  if (facts.room->membership != backend::DizMembership::join) return false;
  qint64 needed = kDefaultRedactLevel;
  if (facts.powerLevels->is_object()) {
    const auto redact = facts.powerLevels->find("redact");
    if (redact != facts.powerLevels->end() && redact->is_number_integer()) needed = redact->get<qint64>();
  }
  return facts.room->ownPowerLevel >= needed;
}

MessageActionEntries messageActionEntries(const backend::DizMessage& message, const std::optional<QString>& ownUserId,
                                          const ActionRoomFacts& facts) {
  const bool own = ownUserId && message.senderId == *ownUserId;
  const bool isImage = message.kind == DizMessageKind::image;
  MessageActionEntries entries;
  entries.keysAgain = message.isUndecryptable;
  entries.pin = facts.mayPin && !facts.isPinned;
  entries.unpin = facts.mayPin && facts.isPinned;
  entries.copyImage = isImage && !message.isUndecryptable && !message.isRedacted;
  entries.copy = !message.isUndecryptable && !isAttachmentKind(message.kind);
  entries.edit = own && !message.isRedacted && isEditableKind(message.kind);
  entries.saveImage = isImage;
  if (own) {
    // Own messages need no power level, so unloaded room facts do not matter here.
    entries.deleteForEveryone = true;
  } else if (!facts.room || !facts.room->isDirect) {
    // A room that is not loaded also comes here: the answer is none, so the entry stays hidden and
    // the unknown flag is set. In a loaded direct room this is skipped and both stay false.
    const std::optional<bool> may = mayRedactOthers(facts);
    entries.othersDeletionUnknown = !may.has_value();
    entries.deleteForEveryone = may.value_or(false);
  }
  entries.retry = own && message.sendState == backend::DizSendState::error;
  entries.cancelSend = entries.retry;
  return entries;
}

// The send state is tested first, so forEveryone has no effect on a message still sending or
// failed.
DeletionPath deletionPathOf(const backend::DizMessage& message, bool forEveryone) {
  if (message.sendState == backend::DizSendState::sending || message.sendState == backend::DizSendState::error) {
    return DeletionPath::cancelQueued;
  }
  return forEveryone ? DeletionPath::redact : DeletionPath::hide;
}

std::optional<QStringList> pinnedAfterPin(QStringList pinned, const QString& eventId) {
  if (pinned.contains(eventId)) return std::nullopt;
  pinned.append(eventId);
  return pinned;
}

// An id that is not in the list leaves it unchanged; unpinning a from a, b, a gives b, a.
QStringList pinnedAfterUnpin(QStringList pinned, const QString& eventId) {
  pinned.removeOne(eventId);
  return pinned;
}

// Only the entered text is trimmed: " hi " against a display text of "hi" counts as unchanged.
std::optional<QString> editedText(const backend::DizMessage& message, const QString& entered) {
  const QString text = entered.trimmed();
  if (text.isEmpty() || text == message.displayText) return std::nullopt;
  return text;
}

// The label "Spam" with details " ads " gives "Spam: ads"; with blank details it stays "Spam".
QString reportReasonText(const QString& label, const QString& details) {
  const QString extra = details.trimmed();
  return extra.isEmpty() ? label : label + QStringLiteral(": ") + extra;
}

}  // namespace diz::chat
