/*
 * Announces the family to the registry: beginFamily() comes first, then the board list entry and
 * the translations are added. The German texts are also the first strings of rows in
 * timetracking_texts.cpp, so the wordings must stay the same in both places.
 */
#include "plugins/timetracking/timetracking_family.h"

#include "plugins/framework/family_registry.h"
#include "plugins/timetracking/time_tracking_board_service.h"
#include "plugins/timetracking/timetracking_texts.h"

#include <QString>

namespace diz::timetracking {

void registerFamily(plugins::FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("timetracking"));
  // The board type is spelled out here and has to equal kTimeBoardConfigType, which the board
  // service reads.
  registry.addBoardList(
      {QStringLiteral("zeiterfassung"),
       QStringLiteral("Neue Zeiterfassung"),
       QStringLiteral("z. B. Werkstatt Nord"),
       plugins::kWhereDoesItBelong,
       QStringLiteral("Buchungen, Anträge und Personaleinträge dieser Zeiterfassung werden dabei endgültig "
                      "gelöscht — auch auf dem Server. Vorher exportieren, was aufbewahrt werden muss."),
       {},
       {},
       QStringLiteral("zeiterfassung.board"),
       {QStringLiteral("com.diz.zeit.brett")},
       plugins::BoardExtra::None,
       plugins::boardServiceOf<TimeTrackingBoardService>()});
  registry.addTranslations(timeTrackingTexts());
}

}  // namespace diz::timetracking
