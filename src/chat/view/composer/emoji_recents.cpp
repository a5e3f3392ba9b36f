/*
 * Keeps the recent emoji in memory, reads them from the preferences on first use and writes the
 * whole list back after each pick. Both list() and record() go through load(), which does its work
 * once.
 */
#include "chat/view/composer/emoji_recents.h"

#include "backend/base/error_text.h"
#include "log/dev_log.h"

#include <utility>

namespace diz::chatview {

EmojiRecents::EmojiRecents(backend::StringListPrefs prefs) : m_prefs(std::move(prefs)) {}

void EmojiRecents::load() const {
  if (m_loaded) return;
  // Set before the read, so a failed or unconnected store is not asked again on every call.
  m_loaded = true;
  if (!m_prefs.isConnected()) return;
  try {
    m_recents = m_prefs.read(kPreferenceKey);
  } catch (...) {
    log::devLog(QStringLiteral("Emoji"),
                QStringLiteral("Zuletzt verwendete nicht lesbar: ") + backend::errorText(std::current_exception()));
  }
  // Stored data may break the list's rules, so blanks, repeats and surplus entries go here.
  m_recents.removeAll(QString());
  m_recents.removeDuplicates();
  if (m_recents.size() > kMaxRecents) m_recents.resize(kMaxRecents);
}

QStringList EmojiRecents::list() const {
  load();
  return m_recents;
}

void EmojiRecents::record(const QString& emoji) {
  if (emoji.isEmpty()) return;
  // Without the stored entries in memory, the write below would replace them with this one emoji.
  load();
  m_recents.removeAll(emoji);
  m_recents.prepend(emoji);
  if (m_recents.size() > kMaxRecents) m_recents.resize(kMaxRecents);
  if (!m_prefs.isConnected()) return;
  try {
    m_prefs.write(kPreferenceKey, m_recents);
  } catch (...) {
    log::devLog(QStringLiteral("Emoji"), QStringLiteral("Zuletzt verwendete nicht gespeichert: ") +
                                             backend::errorText(std::current_exception()));
  }
}

}  // namespace diz::chatview
