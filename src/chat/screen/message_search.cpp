/*
 * Finds the messages of a chat window that contain a query and keeps the position while the user
 * steps through them. The free functions compute the event ids from a timeline snapshot;
 * MessageSearch only stores such a list and does not follow later timeline changes. Its index is
 * -1 without hits and otherwise lies within the list.
 */
#include "chat/screen/message_search.h"

#include "backend/timeline/room_timeline.h"
#include "chat/chat_provider.h"
#include "chat/edit_folding.h"

#include <memory>

namespace diz::chat {

namespace {

bool isSearchedType(const QString& eventType) {
  return eventType == u"m.room.message" || eventType == u"m.room.encrypted" || eventType == u"m.sticker";
}

}  // namespace

QStringList messageSearchHits(const QList<backend::DizMessage>& window, const QString& query) {
  QStringList hits;
  if (query.trimmed().isEmpty()) return hits;
  const QString needle = query.toLower();
  // Edits are folded in before matching, so a message is found by its edited text under its own
  // event id.
  for (const backend::DizMessage& message : applyMessageEdits(window)) {
    // A message with an edit folded in is flagged as edited too; only the edit itself replaces another.
    if (!isSearchedType(message.eventType) || message.replacesEventId) continue;
    if (message.displayText.toLower().contains(needle)) hits.append(message.eventId);
  }
  return hits;
}

QStringList messageSearchHits(const ChatProvider* provider, const QString& query) {
  if (!provider) return {};
  const std::shared_ptr<backend::RoomTimeline> timeline = provider->timeline();
  if (!timeline) return {};
  return messageSearchHits(timeline->messageSnapshot(), query);
}

QString MessageSearch::currentHit() const {
  if (m_index < 0 || m_index >= m_hits.size()) return {};
  return m_hits.at(m_index);
}

void MessageSearch::setHits(QStringList hits) {
  m_hits = std::move(hits);
  m_index = m_hits.isEmpty() ? -1 : 0;
}

void MessageSearch::next() {
  const auto n = static_cast<int>(m_hits.size());
  if (n == 0) return;
  m_index = (m_index + 1) % n;
}

void MessageSearch::previous() {
  const auto n = static_cast<int>(m_hits.size());
  if (n == 0) return;
  // Adding n first keeps the left side from going negative: with 3 hits, index 0 gives (0 + 3 - 1)
  // % 3 = 2.
  m_index = (m_index + n - 1) % n;
}

void MessageSearch::close() {
  m_open = false;
  m_hits.clear();
  m_index = -1;
}

}  // namespace diz::chat
