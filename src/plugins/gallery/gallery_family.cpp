/*
 * Opens the family "gallery" in the registry, then adds two screens and the translated texts; the
 * grid's id is the list's plus ".board".
 */
#include "plugins/gallery/gallery_family.h"

#include "plugins/gallery/gallery_texts.h"

#include <QUrl>

namespace diz::plugins::gallery {

void registerFamily(FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("gallery"));
  registry.addScreen(kGalleryPluginId, QUrl(kGalleryListSource));
  registry.addScreen(kGalleryPluginId + QStringLiteral(".board"), QUrl(kGalleryScreenSource));
  registry.addTranslations(galleryTexts());
}

}  // namespace diz::plugins::gallery
