#pragma once

// Which events of a timeline the chat shows: messages, stickers, encrypted events and the
// activity of the core room tools the chat has switched on, without the ones the user hid,
// board attachments and edits (folded into their targets first). A run of one member's tool
// activity shows as its newest event.

#include "backend/base/diz_message.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace diz::chat {

using backend::DizMessage;

// The keys of the six core room tools: travel, group cash, shopping, poll, date finding, to-do.
const QSet<QString>& coreRoomToolKeys();
// For a "com.diz.<key>.…" type whose key names a core room tool: that key.
std::optional<QString> pluginKeyOfEventType(const QString& eventType);
bool isPluginEventType(const QString& eventType);

struct VisibilityContext {
  // Events the user hid for themselves.
  QSet<QString> hiddenEventIds{};
  // The core room tools switched on in the chat; asked at most once per computation.
  std::function<QSet<QString>()> enabledTools{};
};

// One computation of the visible messages; it asks for the enabled tools only when a tool's
// event needs them.
class MessageVisibility {
 public:
  explicit MessageVisibility(const VisibilityContext& context) : m_context(context) {}

  bool isEnabledToolEvent(const QString& eventType);
  bool isMessageVisible(const DizMessage& message);

 private:
  const VisibilityContext& m_context;
  std::optional<QSet<QString>> m_enabledTools;
};

// The visible messages of a window (newest first), edits folded in.
QList<DizMessage> visibleMessagesOf(const QList<DizMessage>& snapshot, const VisibilityContext& context);

}  // namespace diz::chat
