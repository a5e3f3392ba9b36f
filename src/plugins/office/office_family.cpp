/*
 * Registers booking plans and personnel files as two board lists of one family, then hands over
 * the translations of their German texts.
 */
#include "plugins/office/office_family.h"

#include "plugins/framework/family_registry.h"
#include "plugins/office/office_texts.h"
#include "plugins/office/personnel_file_service.h"
#include "plugins/office/room_booking_service.h"

#include <QString>

namespace diz::office {

void registerFamily(plugins::FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("office"));
  // The German texts given here are also the keys in office_texts.cpp, so a new wording has to be
  // changed in both places. The channel question is the framework's shared one.
  registry.addBoardList(
      {QStringLiteral("raumbuchung"),
       QStringLiteral("Neuer Buchungsplan"),
       QStringLiteral("z. B. Besprechungsräume"),
       plugins::kWhereDoesItBelong,
       QStringLiteral("Ressourcen und alle Buchungen dieses Plans sind danach nicht mehr erreichbar."),
       {},
       {},
       QStringLiteral("raumbuchung.board"),
       {QStringLiteral("com.diz.raumbuchung.config"), QStringLiteral("com.diz.raumbuchung.buchung")},
       plugins::BoardExtra::None,
       plugins::boardServiceOf<RoomBookingService>()});
  // Brings its own channel question; {name} is a placeholder and has to stay as it is. Its closing
  // quote is a plain one, as in the translation key. Where a long literal is split does not
  // matter, since the pieces join into one text.
  registry.addBoardList({QStringLiteral("personalakte"),
                         QStringLiteral("Neue Personalakte"),
                         QStringLiteral("z. B. Personalstelle"),
                         QStringLiteral("In welchen Kanal gehört „{name}\"?"),
                         QStringLiteral("Die Stammdaten sind danach nicht mehr erreichbar. Personalunterlagen haben "
                                        "Aufbewahrungsfristen — vorher exportieren."),
                         {},
                         {},
                         QStringLiteral("personalakte.board"),
                         {QStringLiteral("com.diz.personalakte.akte"), QStringLiteral("com.diz.personalakte.stamm")},
                         plugins::BoardExtra::PersonnelFile,
                         plugins::boardServiceOf<PersonnelFileService>()});
  registry.addTranslations(officeTexts());
}

}  // namespace diz::office
