#pragma once

// Which section blocks of the space overview are collapsed: a set of section ids kept in the
// preference "bereiche_eingeklappt", read once and written whole on every change.

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::spacenav {

class CollapsedSectionsStore {
 public:
  static inline const QString kKey = QStringLiteral("bereiche_eingeklappt");

  explicit CollapsedSectionsStore(std::shared_ptr<backend::PreferencesStore> preferences);

  // Reads the stored set once per store (the start's "Einstellungen" for the account present at
  // launch); an unreadable value is logged and the set stays as it was.
  void load();
  // A set read at the start taken in place of a read of its own; nothing once loaded.
  void adoptLoaded(const QStringList& ids);
  QStringList ids() const;
  bool isLoaded() const { return m_loaded; }

  bool isCollapsed(const QString& sectionId);
  // Changes the set at once; a failed write is logged and the set stays changed for this run.
  void setCollapsed(const QString& sectionId, bool collapsed);

 private:
  std::shared_ptr<backend::PreferencesStore> m_preferences;
  QSet<QString> m_collapsed;
  bool m_loaded = false;
};

}  // namespace diz::spacenav
