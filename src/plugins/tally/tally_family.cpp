#include "plugins/tally/tally_family.h"

#include "plugins/tally/tally_texts.h"

#include <QUrl>

namespace diz::plugins::tally {

void registerFamily(FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("tally"));
  // The module route "/space/:spaceId/apps/bierdeckel" and every opener by catalog id.
  registry.addScreen(QStringLiteral("bierdeckel"), QUrl(QStringLiteral("qrc:/Vynora/Tally/qml/TallyListScreen.qml")));
  // The tools hub and the favourites rail.
  registry.addScreen(QStringLiteral("bierdeckel_solo"),
                     QUrl(QStringLiteral("qrc:/Vynora/Tally/qml/PersonalTallyScreen.qml")));
  registry.addTranslations(tallyTexts());
}

}  // namespace diz::plugins::tally
