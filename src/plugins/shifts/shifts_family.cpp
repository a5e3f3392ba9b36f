/*
 * Registers the shifts family: its board list for rosters, backed by RosterService, and its
 * translations.
 */
#include "plugins/shifts/shifts_family.h"

#include "plugins/framework/family_registry.h"
#include "plugins/shifts/roster_service.h"
#include "plugins/shifts/shifts_texts.h"

#include <QString>

namespace diz::shifts {

void registerFamily(plugins::FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("shifts"));
  // The type spelled out below equals kRosterConfigType, so the two must change together. The
  // German title, hint and deletion warning are keys in kShiftTexts and need the same wording
  // there.
  registry.addBoardList(
      {QStringLiteral("dienstplan"),
       QStringLiteral("Neuer Dienstplan"),
       QStringLiteral("z. B. Schichtplan Café"),
       plugins::kWhereDoesItBelong,
       QStringLiteral("Stellen, Muster, Schichten und Abwesenheiten dieses Plans sind danach nicht mehr "
                      "erreichbar."),
       {},
       {},
       QStringLiteral("dienstplan.board"),
       {QStringLiteral("com.diz.dienstplan.config")},
       plugins::BoardExtra::None,
       plugins::boardServiceOf<RosterService>()});
  registry.addTranslations(shiftTexts());
}

}  // namespace diz::shifts
