#pragma once

// What a plugin family hands the app at start, through the one registration function in its
// folder (`registerFamily(FamilyRegistry&)`): catalog rows of its own (the built-in catalog holds
// those of the specified plugins already), its screens by catalog id or own screen id, the makers
// of its per-room stores under the keys its catalog entries name, and its rows of the translation
// table. The app builds one registry over its catalog (AppParts::families over AppParts::catalog)
// and calls
// every family of its list once (registerFamilies); the account's start hands the store makers
// to the account's timeline stores.

#include "plugins/framework/boards/board_list_kind.h"
#include "plugins/framework/catalog/plugin_descriptors.h"
#include "plugins/framework/history/room_store_families.h"
#include "ui/translation_table.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <initializer_list>
#include <memory>

namespace diz::plugins {

struct PluginCatalog;

class FamilyRegistry {
 public:
  // `catalog`: the catalog the families' rows and screens go into.
  explicit FamilyRegistry(PluginCatalog& catalog);

  // The family whose rows follow, named in `families()`.
  void beginFamily(const QString& name);
  // Catalog rows the built-in catalog does not hold; a row with the id of another replaces it.
  void addRoomPlugin(std::shared_ptr<const RoomPluginDescriptor> plugin);
  void addRoomTool(std::shared_ptr<const RoomToolDescriptor> tool);
  void addPersonalTool(std::shared_ptr<const PersonalPluginDescriptor> tool);
  // A screen; `fixedProperties` tell apart the ids that share one source.
  void addScreen(const QString& screenId, const QUrl& source, const QVariantMap& fixedProperties = {});
  // A board plugin's row of the one board list screen, which opens under the kind's catalog id.
  void addBoardList(BoardListKind kind);
  // The maker of the family's per-room store under the key its catalog entries name.
  void addRoomStore(const QString& key, const RoomStoreMaker& maker);
  // The family's rows of the translation table, from its own folder.
  void addTranslations(const QList<ui::TranslationBlock>& blocks);

  // The families registered, in the order of registration, each once.
  const QStringList& families() const { return m_families; }
  // The screens and store keys each family registered, by family name.
  QStringList screensOf(const QString& family) const { return m_screenIds.value(family); }
  QStringList roomStoresOf(const QString& family) const { return m_stores.value(family); }
  QStringList boardListsOf(const QString& family) const { return m_boardLists.value(family); }
  // The German sources of the rows each family brought to the translation table.
  QStringList translationsOf(const QString& family) const { return m_translations.value(family); }
  std::shared_ptr<const RoomStoreFamilies> roomStores() const { return m_roomStores; }
  // The catalog the rows go into; a family's own descriptors open their pages through its
  // screens.
  PluginCatalog& catalog() const { return m_catalog; }

 private:
  PluginCatalog& m_catalog;
  std::shared_ptr<RoomStoreFamilies> m_roomStores = std::make_shared<RoomStoreFamilies>();
  QStringList m_families;
  QString m_current;
  QHash<QString, QStringList> m_screenIds;
  QHash<QString, QStringList> m_stores;
  QHash<QString, QStringList> m_boardLists;
  QHash<QString, QStringList> m_translations;
};

// A family's registration function, in its folder.
using FamilyRegistration = void (*)(FamilyRegistry&);

// Calls each family's registration once with the registry.
void registerFamilies(FamilyRegistry& registry, std::initializer_list<FamilyRegistration> families);

}  // namespace diz::plugins
