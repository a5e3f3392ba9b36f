#include "plugins/score_counter/score_counter_family.h"

#include "plugins/score_counter/score_counter_texts.h"

#include <QUrl>

namespace diz::plugins::score_counter {

void registerFamily(FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("score_counter"));
  // The room plugin of a space ("/space/:spaceId/apps/score_counter") and the personal tool.
  registry.addScreen(kScoreCounterPluginId, QUrl(kPluginScreenSource));
  registry.addScreen(kSoloScoreCounterToolId, QUrl(kSoloScreenSource));
  registry.addTranslations(scoreCounterTexts());
}

}  // namespace diz::plugins::score_counter
