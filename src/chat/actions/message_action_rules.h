#pragma once

// What the action sheet offers on a message and which way a deletion goes: pure decisions over
// the message, the own user and what the chat knows of the room.

#include "backend/base/backend_models.h"
#include "backend/base/diz_message.h"
#include "backend/base/json_fwd.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace diz::chat {

// What the room allows the own user, as far as it is known.
struct ActionRoomFacts {
  // None: the room is not loaded.
  std::optional<backend::DizRoom> room;
  // The room's m.room.power_levels content; none while it is not loaded.
  std::optional<Json> powerLevels;
  // The own user may write m.room.pinned_events.
  bool mayPin = false;
  // The message's event id is in the room's pinned list.
  bool isPinned = false;
};

// The entries the sheet shows, in the sheet's order.
struct MessageActionEntries {
  bool keysAgain = false;
  bool reply = true;
  bool forward = true;
  bool pin = false;
  bool unpin = false;
  bool copyImage = false;
  bool copy = false;
  bool edit = false;
  bool deleteForMe = true;
  bool deleteForEveryone = false;
  bool saveImage = false;
  bool report = true;
  // A failed own send: sent anew, or taken out of the queue.
  bool retry = false;
  bool cancelSend = false;
  // Whether the rule of deleting others' messages lacked the room or its power levels.
  bool othersDeletionUnknown = false;
};

// Whether the own user may remove other members' messages: joined, and the own level at least
// the content's "redact" when that is an integer, else 50. None while the room or its power
// levels are not loaded.
std::optional<bool> mayRedactOthers(const ActionRoomFacts& facts);

MessageActionEntries messageActionEntries(const backend::DizMessage& message, const std::optional<QString>& ownUserId,
                                          const ActionRoomFacts& facts);

enum class DeletionPath {
  // Still queued or failed: taken out of the native send queue.
  cancelQueued,
  redact,
  hide,
};
DeletionPath deletionPathOf(const backend::DizMessage& message, bool forEveryone);

// The pinned list after pinning (appended once) or unpinning (the first occurrence removed);
// none when pinning an already pinned event, which writes nothing.
std::optional<QStringList> pinnedAfterPin(QStringList pinned, const QString& eventId);
QStringList pinnedAfterUnpin(QStringList pinned, const QString& eventId);

// The text an edit sends: the dialog's text trimmed; none when it is empty or the same as the
// message's display text.
std::optional<QString> editedText(const backend::DizMessage& message, const QString& entered);

// The reason a report sends: the reason's label, with ": " and the details when they hold more
// than blanks.
QString reportReasonText(const QString& label, const QString& details);

}  // namespace diz::chat
