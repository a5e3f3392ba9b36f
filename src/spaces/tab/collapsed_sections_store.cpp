/*
 * Loads the set of collapsed section ids lazily from the preferences and writes it back whole on a
 * change. load() and adoptLoaded() share m_loaded, so whichever comes first wins and the other
 * does nothing. Without preferences the set lives in memory only.
 */
#include "spaces/tab/collapsed_sections_store.h"

#include "backend/storage/preferences_store.h"
#include "base/diz_error.h"
#include "log/dev_log.h"

#include <QStringList>

#include <algorithm>

namespace diz::spacenav {

CollapsedSectionsStore::CollapsedSectionsStore(std::shared_ptr<backend::PreferencesStore> preferences)
    : m_preferences(std::move(preferences)) {}

void CollapsedSectionsStore::load() {
  if (m_loaded) return;
  // Set before the read, so a failed read isn't repeated on later queries.
  m_loaded = true;
  if (!m_preferences) return;
  try {
    const std::optional<QStringList> stored = m_preferences->getStringList(kKey);
    if (stored) m_collapsed = QSet<QString>(stored->begin(), stored->end());
  } catch (const DizError& e) {
    log::devLog(QStringLiteral("Bereiche"), QStringLiteral("Klappzustand nicht lesbar: ") + e.message());
  }
}

void CollapsedSectionsStore::adoptLoaded(const QStringList& ids) {
  if (m_loaded) return;
  m_loaded = true;
  m_collapsed = QSet<QString>(ids.begin(), ids.end());
}

// Sorted because a QSet has no stable order; equal sets are stored as equal lists.
QStringList CollapsedSectionsStore::ids() const {
  QStringList list(m_collapsed.begin(), m_collapsed.end());
  std::sort(list.begin(), list.end());
  return list;
}

bool CollapsedSectionsStore::isCollapsed(const QString& sectionId) {
  load();
  return m_collapsed.contains(sectionId);
}

void CollapsedSectionsStore::setCollapsed(const QString& sectionId, bool collapsed) {
  // Loading first keeps the stored ids; otherwise the write below would replace them with this one
  // change.
  load();
  if (collapsed) {
    m_collapsed.insert(sectionId);
  } else {
    m_collapsed.remove(sectionId);
  }
  if (!m_preferences) return;
  try {
    m_preferences->setStringList(kKey, ids());
  } catch (const DizError& e) {
    log::devLog(QStringLiteral("Bereiche"), QStringLiteral("Klappzustand nicht schreibbar: ") + e.message());
  }
}

}  // namespace diz::spacenav
