/*
 * Registers the agenda family by opening it, adding its board list row and handing over its
 * translations.
 */
#include "plugins/agenda/agenda_family.h"

#include "plugins/agenda/agenda_service.h"
#include "plugins/agenda/agenda_texts.h"
#include "plugins/framework/family_registry.h"

#include <QString>

namespace diz::agenda {

void registerFamily(plugins::FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("agenda"));
  // The German texts are also the keys in agendaTexts(), so a changed wording has to change in
  // both places. The route "agenda.board" is the one AgendaBoardListController::openBoard asks
  // for.
  registry.addBoardList({QStringLiteral("agenda"),
                         QStringLiteral("Neue Agenda"),
                         QStringLiteral("z. B. Geburtstermine"),
                         plugins::kWhereDoesItBelong,
                         QStringLiteral("Einträge und Notizen dieser Agenda sind danach nicht mehr erreichbar."),
                         {},
                         {},
                         QStringLiteral("agenda.board"),
                         {QStringLiteral("com.diz.agenda.config")},
                         plugins::BoardExtra::None,
                         plugins::boardServiceOf<AgendaService>()});
  registry.addTranslations(agendaTexts());
}

}  // namespace diz::agenda
