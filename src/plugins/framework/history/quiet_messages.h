#pragma once

// Which messages of a plugin's room may be passed over by the own read marker: the record
// events of the timeline families whose tool is not registered, call signalling, the own
// messages and redacted ones. A store that has loaded its room's history moves the marker only
// when every message after it is quiet, so opening a plugin never marks another member's message
// read.

#include "backend/base/diz_message.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace diz::plugins {

class RoomToolRegistry;

// The record types of the timeline families that count as quiet while their tool is missing:
// travel (7), group cash (2), shopping (2), polls (2), date finding (2), to-do lists (2).
const QSet<QString>& timelinePluginEventTypes();

// "m.call." and "org.matrix.call." types.
bool isCallSignalType(const QString& eventType);
// The part of a "com.diz.<key>.…" type between "com.diz." and the next "."; none otherwise.
std::optional<QString> pluginKeyOfType(const QString& eventType);

// Whether an event type belongs to a registered core room tool.
using PluginTypeTest = std::function<bool(const QString& eventType)>;
// The test over the catalog's core room tools (their ids are the types' plugin keys).
PluginTypeTest registeredToolTypeTest(const RoomToolRegistry& tools);

// In this order: a record type of the set whose tool is not registered; a call event; a message
// of the own user; otherwise only a redacted message.
bool isQuietMessage(const backend::DizMessage& message, const PluginTypeTest& isPluginType,
                    const std::optional<QString>& ownUserId);
// False for an empty list; else whether every message is quiet.
bool allQuietAfterReadMarker(const PluginTypeTest& isPluginType, const std::optional<QString>& ownUserId,
                             const QList<backend::DizMessage>& messages);
// The first message (newest first: the newest) the server confirmed; none without one.
std::optional<backend::DizMessage> firstDeliveredMessage(const QList<backend::DizMessage>& messages);
// The messages newer than the one with the marker's event id (the list is newest first); all of
// them when the marker is none or not in the list.
QList<backend::DizMessage> messagesAfterMarker(const QList<backend::DizMessage>& messages,
                                               const std::optional<QString>& markerEventId);

}  // namespace diz::plugins
