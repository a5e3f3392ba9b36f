/*
 * Folds edits into the messages they replace, for a whole window or for one looked-up message.
 * Both ways rest on the list being newest first: groupEditsByTarget() appends in that order, so
 * the first edit by the target's sender is the newest, and applyEdit() then builds the shown
 * message. The input lists are left unchanged; the results are copies.
 */
#include "chat/edit_folding.h"

#include <algorithm>

namespace diz::chat {

namespace {

bool isLiveEdit(const DizMessage& m) { return m.replacesEventId && !m.replacesEventId->isEmpty() && !m.isRedacted; }

// The first (newest) of the edits that the target's own sender wrote.
const DizMessage* ownEditOf(const DizMessage& target, const QList<DizMessage>& edits) {
  // With edits by ben, anna and anna of a message by anna, ben's is passed over and the second
  // entry wins.
  const auto found =
      std::find_if(edits.cbegin(), edits.cend(), [&](const DizMessage& e) { return e.senderId == target.senderId; });
  return found == edits.cend() ? nullptr : &*found;
}

}  // namespace

QHash<QString, QList<DizMessage>> groupEditsByTarget(const QList<DizMessage>& messages) {
  QHash<QString, QList<DizMessage>> edits;
  for (const DizMessage& m : messages) {
    if (isLiveEdit(m)) edits[*m.replacesEventId].append(m);
  }
  return edits;
}

QList<DizMessage> applyMessageEdits(const QList<DizMessage>& messages) {
  const QHash<QString, QList<DizMessage>> edits = groupEditsByTarget(messages);
  if (edits.isEmpty()) return messages;
  QList<DizMessage> folded = messages;
  for (DizMessage& m : folded) {
    // A deleted message stays deleted, whatever edits of it are left in the window.
    if (m.isRedacted) continue;
    const auto found = edits.constFind(m.eventId);
    if (found == edits.constEnd()) continue;
    // The edit lives in the grouped copy, not in folded, so overwriting m cannot disturb it.
    if (const DizMessage* edit = ownEditOf(m, *found)) m = applyEdit(m, *edit);
  }
  return folded;
}

DizMessage applyEdit(const DizMessage& target, const DizMessage& edit) {
  if (target.senderId != edit.senderId) return target;
  DizMessage shown = target;
  const auto newContent = edit.content->find("m.new_content");
  // An edit without an object under m.new_content leaves the target's content, while kind, body,
  // text and media still come from the edit.
  if (newContent != edit.content->end() && newContent->is_object()) shown.content = *newContent;
  shown.kind = edit.kind;
  shown.body = edit.body;
  shown.displayText = edit.displayText;
  shown.media = edit.media;
  shown.isEdit = true;
  return shown;
}

std::optional<DizMessage> findMessageWithEdits(const QList<DizMessage>& messages, const QString& eventId) {
  const auto target =
      std::find_if(messages.cbegin(), messages.cend(), [&](const DizMessage& m) { return m.eventId == eventId; });
  if (target == messages.cend()) return std::nullopt;
  if (target->isRedacted) return *target;
  // The same choice as in applyMessageEdits(), made for one target without grouping the window.
  for (const DizMessage& m : messages) {
    if (isLiveEdit(m) && *m.replacesEventId == eventId && m.senderId == target->senderId) return applyEdit(*target, m);
  }
  return *target;
}

}  // namespace diz::chat
