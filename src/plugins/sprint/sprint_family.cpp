/*
 * Registers the sprint planning's two screens and the time plugin's one screen, with the texts of
 * both, as one family. The family is opened first; the screens and translations then go to the
 * same registry, with ids and sources converted from Latin-1 constants.
 */
#include "plugins/sprint/sprint_family.h"

#include "plugins/framework/family_registry.h"
#include "plugins/sprint/sprint_screens.h"
#include "plugins/sprint/sprint_texts.h"
#include "plugins/sprint/sprint_time_screens.h"
#include "plugins/sprint/sprint_time_texts.h"

#include <QString>
#include <QUrl>

namespace diz::sprint {

void registerFamily(plugins::FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("sprint"));
  registry.addScreen(QString::fromLatin1(kSprintPluginId), QUrl(QString::fromLatin1(kListScreenSource)));
  registry.addScreen(QString::fromLatin1(kSprintBoardScreenId), QUrl(QString::fromLatin1(kPlanningScreenSource)));
  registry.addTranslations(sprintTexts());
  // The time plugin: availability and hour bookings per planning.
  registry.addScreen(QString::fromLatin1(kTimePluginId), QUrl(QString::fromLatin1(kAvailabilityScreenSource)));
  registry.addTranslations(sprintTimeTexts());
}

}  // namespace diz::sprint
