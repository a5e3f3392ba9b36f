#pragma once

// The photo gallery's one registration: the list of a space's galleries as the screen of the room
// plugin "photo_gallery" (the module route "/space/:spaceId/apps/photo_gallery"), the photo grid
// of one gallery as the page "photo_gallery.board" (which a channel's module entries and tabs
// open per gallery) and the family's rows of the translation table. The account's
// GalleryAlbumIndex is made on first use and goes at sign-out.

#include "plugins/framework/family_registry.h"

namespace diz::plugins::gallery {

inline const QString kGalleryPluginId = QStringLiteral("photo_gallery");
inline const QString kGalleryListSource = QStringLiteral("qrc:/Vynora/Gallery/qml/GalleryListScreen.qml");
inline const QString kGalleryScreenSource = QStringLiteral("qrc:/Vynora/Gallery/qml/GalleryScreen.qml");

void registerFamily(FamilyRegistry& registry);

}  // namespace diz::plugins::gallery
