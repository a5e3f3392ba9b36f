/*
 * Keeps one unsent draft per room: a later one replaces it, blank text removes it, and an empty
 * room ID is ignored.
 */
#include "chat/composer/composer_drafts.h"

namespace diz::chat {

ComposerDrafts& ComposerDrafts::shared() {
  static ComposerDrafts drafts;
  return drafts;
}

void ComposerDrafts::keep(const QString& roomId, const ComposerDraft& draft) {
  if (roomId.isEmpty()) return;
  if (draft.text.trimmed().isEmpty()) {
    m_drafts.remove(roomId);
  } else {
    m_drafts.insert(roomId, draft);
  }
}

std::optional<ComposerDraft> ComposerDrafts::take(const QString& roomId) {
  const auto it = m_drafts.constFind(roomId);
  if (it == m_drafts.constEnd()) return std::nullopt;
  // Copied out first, because erasing destroys the entry.
  ComposerDraft draft = *it;
  m_drafts.erase(it);
  return draft;
}

}  // namespace diz::chat
