/*
 * Decides which messages the own read marker may pass over and picks the pieces that decision
 * needs. The list arrives newest first: one function finds the confirmed message to mark, another
 * cuts off the part newer than the current marker, and a third demands that the whole part is
 * quiet. The tool test is passed in as a function, so the quiet check itself needs no registry.
 */
#include "plugins/framework/history/quiet_messages.h"

#include "plugins/framework/catalog/plugin_registries.h"

#include <algorithm>

namespace diz::plugins {

const QSet<QString>& timelinePluginEventTypes() {
  // Allocated once and never deleted, so the returned reference stays valid even while other
  // static objects are destroyed at exit.
  static const auto* const types = new QSet<QString>{
      QStringLiteral("com.diz.travel.trip"),        QStringLiteral("com.diz.travel.leg"),
      QStringLiteral("com.diz.travel.stay"),        QStringLiteral("com.diz.travel.document"),
      QStringLiteral("com.diz.travel.packing"),     QStringLiteral("com.diz.travel.expense"),
      QStringLiteral("com.diz.travel.agenda"),      QStringLiteral("com.diz.gruppenkasse.config"),
      QStringLiteral("com.diz.gruppenkasse.entry"), QStringLiteral("com.diz.shopping.list"),
      QStringLiteral("com.diz.shopping.item"),      QStringLiteral("com.diz.poll.poll"),
      QStringLiteral("com.diz.poll.vote"),          QStringLiteral("com.diz.doodle.doodle"),
      QStringLiteral("com.diz.doodle.answer"),      QStringLiteral("com.diz.todo.list"),
      QStringLiteral("com.diz.todo.task"),
  };
  return *types;
}

bool isCallSignalType(const QString& eventType) {
  return eventType.startsWith(QStringLiteral("m.call.")) || eventType.startsWith(QStringLiteral("org.matrix.call."));
}

std::optional<QString> pluginKeyOfType(const QString& eventType) {
  static const QString kPrefix = QStringLiteral("com.diz.");
  if (!eventType.startsWith(kPrefix)) return std::nullopt;
  const qsizetype dot = eventType.indexOf(QLatin1Char('.'), kPrefix.size());
  if (dot <= kPrefix.size()) return std::nullopt;
  return eventType.mid(kPrefix.size(), dot - kPrefix.size());
}

PluginTypeTest registeredToolTypeTest(const RoomToolRegistry& tools) {
  // The ids are copied into the returned test, which therefore does not depend on the registry's
  // lifetime; tools registered later need a new test.
  QSet<QString> ids;
  for (const std::shared_ptr<const RoomToolDescriptor>& tool : tools.all()) ids.insert(tool->id);
  return [ids = std::move(ids)](const QString& eventType) {
    const std::optional<QString> key = pluginKeyOfType(eventType);
    return key && ids.contains(*key);
  };
}

bool isQuietMessage(const backend::DizMessage& message, const PluginTypeTest& isPluginType,
                    const std::optional<QString>& ownUserId) {
  // With an empty test function, all types of the set count as having no tool and are quiet.
  if (timelinePluginEventTypes().contains(message.eventType) && !(isPluginType && isPluginType(message.eventType))) {
    return true;
  }
  if (isCallSignalType(message.eventType)) return true;
  if (ownUserId && !ownUserId->isEmpty() && message.senderId == *ownUserId) return true;
  return message.isRedacted;
}

bool allQuietAfterReadMarker(const PluginTypeTest& isPluginType, const std::optional<QString>& ownUserId,
                             const QList<backend::DizMessage>& messages) {
  // all_of is true for an empty list, which would let a marker move with nothing examined.
  if (messages.isEmpty()) return false;
  return std::all_of(messages.cbegin(), messages.cend(), [&](const backend::DizMessage& message) {
    return isQuietMessage(message, isPluginType, ownUserId);
  });
}

std::optional<backend::DizMessage> firstDeliveredMessage(const QList<backend::DizMessage>& messages) {
  for (const backend::DizMessage& message : messages) {
    if (message.isConfirmed()) return message;
  }
  return std::nullopt;
}

QList<backend::DizMessage> messagesAfterMarker(const QList<backend::DizMessage>& messages,
                                               const std::optional<QString>& markerEventId) {
  if (!markerEventId || markerEventId->isEmpty()) return messages;
  for (qsizetype i = 0; i < messages.size(); ++i) {
    // With e5, e4, e3 and the marker at e4 the result is e5 alone; with the marker at e5 it is
    // empty, which allQuietAfterReadMarker answers with false.
    if (messages[i].eventId == *markerEventId) return messages.mid(0, i);
  }
  return messages;
}

}  // namespace diz::plugins
