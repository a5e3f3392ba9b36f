/*
 * Registers the wiki with a FamilyRegistry: it opens the family, then adds its screen and its
 * texts.
 */
#include "plugins/wiki/wiki_family.h"

#include "plugins/wiki/wiki_texts.h"

#include <QUrl>

namespace diz::plugins::wiki {

void registerFamily(FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("wiki"));
  registry.addScreen(kWikiPluginId, QUrl(kWikiScreenSource));
  registry.addTranslations(wikiTexts());
}

}  // namespace diz::plugins::wiki
