/*
 * Decides which events of a timeline window appear in the chat. visibleMessagesOf folds the edits
 * in, asks one MessageVisibility about each message and then thins out runs of tool events. Both
 * the check for enabled tools and the run detection rest on pluginKeyOfEventType, which reads the
 * tool's key out of the event type.
 */
#include "chat/message_visibility.h"

#include "chat/edit_folding.h"

namespace diz::chat {

namespace {

const QString kToolTypePrefix = QStringLiteral("com.diz.");

bool isShownMessageType(const QString& type) {
  return type == u"m.room.message" || type == u"m.room.encrypted" || type == u"m.sticker";
}

// A call's start shows as a line of its own; the rest of its signalling stays out of the chat.
bool isCallStartType(const QString& type) { return type == u"m.call.invite" || type == u"com.diz.call.started"; }

// Attachments of meeting notes and boards belong to their plugin, not to the chat.
bool isBoardAttachment(const DizMessage& message) {
  return message.content->contains("com.diz.meeting_note_attachment") ||
         message.content->contains("com.diz.kanban_attachment");
}

}  // namespace

const QSet<QString>& coreRoomToolKeys() {
  // The set is built on the first call and not destroyed at exit, so references to it stay valid
  // while other static objects are torn down.
  static const auto* const keys =
      new QSet<QString>{QStringLiteral("travel"), QStringLiteral("gruppenkasse"), QStringLiteral("shopping"),
                        QStringLiteral("poll"),   QStringLiteral("doodle"),       QStringLiteral("todo")};
  return *keys;
}

std::optional<QString> pluginKeyOfEventType(const QString& eventType) {
  if (!eventType.startsWith(kToolTypePrefix)) return std::nullopt;
  const qsizetype start = kToolTypePrefix.size();
  const qsizetype dot = eventType.indexOf(QLatin1Char('.'), start);
  // Covers a missing second dot (-1) as well as an empty key. For "com.diz.poll.vote" start is 8
  // and dot 12, which gives "poll".
  if (dot <= start) return std::nullopt;
  QString key = eventType.mid(start, dot - start);
  if (!coreRoomToolKeys().contains(key)) return std::nullopt;
  return key;
}

bool isPluginEventType(const QString& eventType) { return pluginKeyOfEventType(eventType).has_value(); }

bool MessageVisibility::isEnabledToolEvent(const QString& eventType) {
  const std::optional<QString> key = pluginKeyOfEventType(eventType);
  if (!key) return false;
  // The answer is kept for the rest of the computation. Without a callback the set is empty and no
  // tool event shows.
  if (!m_enabledTools) m_enabledTools = m_context.enabledTools ? m_context.enabledTools() : QSet<QString>{};
  return m_enabledTools->contains(*key);
}

bool MessageVisibility::isMessageVisible(const DizMessage& message) {
  if (!isShownMessageType(message.eventType) && !isCallStartType(message.eventType) &&
      !isEnabledToolEvent(message.eventType)) {
    return false;
  }
  if (m_context.hiddenEventIds.contains(message.eventId)) return false;
  if (isBoardAttachment(message)) return false;
  // An event that still names another one it replaces is no message of its own; an empty id counts
  // as none.
  return !message.replacesEventId || message.replacesEventId->isEmpty();
}

QList<DizMessage> visibleMessagesOf(const QList<DizMessage>& snapshot, const VisibilityContext& context) {
  MessageVisibility visibility(context);
  const QList<DizMessage> folded = applyMessageEdits(snapshot);
  QList<DizMessage> visible;
  visible.reserve(folded.size());
  QString runKey;
  for (const DizMessage& m : folded) {
    if (!visibility.isMessageVisible(m)) continue;
    const std::optional<QString> tool = isCallStartType(m.eventType) ? std::nullopt : pluginKeyOfEventType(m.eventType);
    if (!tool) {
      // Poll, poll, message, poll by one member thus gives three rows. Events skipped as invisible
      // above do not end a run.
      runKey.clear();
      visible.append(m);
      continue;
    }
    QString key = *tool + QLatin1Char('|') + m.senderId;
    // The list runs from newest to oldest, so the event already appended is the newest of its run.
    if (key == runKey) continue;
    runKey = std::move(key);
    visible.append(m);
  }
  return visible;
}

}  // namespace diz::chat
