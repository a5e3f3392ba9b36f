#pragma once

// Edits shown in the messages they change: only an edit by the target's own sender counts, the
// newest one wins, and the target keeps its identity, time, send state, reply and reactions.

#include "backend/base/diz_message.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace diz::chat {

using backend::DizMessage;

// The edits that are not deleted, by the event they replace, each list in window order (newest
// first).
QHash<QString, QList<DizMessage>> groupEditsByTarget(const QList<DizMessage>& messages);
// Each message with its newest edit by its own sender folded in; the order stays and the edits
// stay in the list.
QList<DizMessage> applyMessageEdits(const QList<DizMessage>& messages);
// The target as the edit shows it; unchanged when another member wrote the edit.
DizMessage applyEdit(const DizMessage& target, const DizMessage& edit);
// The loaded message with that event id, with its edits folded in; none when it is not loaded.
std::optional<DizMessage> findMessageWithEdits(const QList<DizMessage>& messages, const QString& eventId);

}  // namespace diz::chat
