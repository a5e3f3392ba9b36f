#include "plugins/sprint/sprint_family.h"

#include "plugins/framework/family_registry.h"
#include "plugins/sprint/sprint_screens.h"
#include "plugins/sprint/sprint_texts.h"

#include <QString>
#include <QUrl>

namespace diz::sprint {

void registerFamily(plugins::FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("sprint"));
  registry.addScreen(QString::fromLatin1(kSprintPluginId), QUrl(QString::fromLatin1(kListScreenSource)));
  registry.addScreen(QString::fromLatin1(kSprintBoardScreenId), QUrl(QString::fromLatin1(kPlanningScreenSource)));
  registry.addTranslations(sprintTexts());
}

}  // namespace diz::sprint
