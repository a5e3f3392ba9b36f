#pragma once

// Which section blocks of the space overview are collapsed: a set of section ids kept in the
// preference "bereiche_eingeklappt", read once and written whole on every change.

#include <QSet>
#include <QString>

#include <memory>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::spacenav {

class CollapsedSectionsStore {
 public:
  static inline const QString kKey = QStringLiteral("bereiche_eingeklappt");

  explicit CollapsedSectionsStore(std::shared_ptr<backend::PreferencesStore> preferences);

  bool isCollapsed(const QString& sectionId);
  // Changes the set at once; a failed write is logged and the set stays changed for this run.
  void setCollapsed(const QString& sectionId, bool collapsed);

 private:
  void load();
  std::shared_ptr<backend::PreferencesStore> m_preferences;
  QSet<QString> m_collapsed;
  bool m_loaded = false;
};

}  // namespace diz::spacenav
