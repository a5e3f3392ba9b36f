#pragma once

#include "backend/base/string_list_prefs.h"

#include <QString>
#include <QStringList>

namespace diz::chatview {

// The emoji the user picked last, newest first, at most 28, kept in the preferences. Without a
// store the list lives only as long as this object.
class EmojiRecents {
 public:
  static inline const QString kPreferenceKey = QStringLiteral("emoji_picker_zuletzt");
  static constexpr int kMaxRecents = 28;

  explicit EmojiRecents(backend::StringListPrefs prefs = {});

  QStringList list() const;
  // Puts the emoji first (once); the oldest beyond the limit goes. A failed write is logged.
  void record(const QString& emoji);

 private:
  void load() const;

  backend::StringListPrefs m_prefs;
  mutable bool m_loaded = false;
  mutable QStringList m_recents;
};

}  // namespace diz::chatview
