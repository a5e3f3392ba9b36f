/*
 * Registers the three kinds of field service board with the plugin framework, together with their
 * translations. Each row joins the texts of the create and remove dialogs, the board's state types
 * and the service class that does the work, so the framework can get from a row to its service.
 * The German texts and type names are repeated in the services and the translation block, and the
 * copies must stay equal.
 */
#include "plugins/fieldservice/fieldservice_family.h"

#include "plugins/fieldservice/fieldservice_texts.h"
#include "plugins/fieldservice/folder_service.h"
#include "plugins/fieldservice/material_order_service.h"
#include "plugins/fieldservice/order_service.h"
#include "plugins/framework/family_registry.h"

#include <QString>

namespace diz::fieldservice {

// beginFamily has to come first: the rows that follow do not name their family themselves.
void registerFamily(plugins::FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("fieldservice"));
  // The fields are filled by position, so the two empty braces hold their places and must stay.
  // The first state type equals kMaterialOrderConfigType, the second is the item type that
  // MaterialOrderService moves.
  registry.addBoardList({QStringLiteral("material"),
                         QStringLiteral("Neue Bestellliste"),
                         QStringLiteral("z. B. Baustelle Musterweg"),
                         plugins::kWhereDoesItBelong,
                         QStringLiteral("Alle Bestellungen dieser Liste sind danach nicht mehr erreichbar."),
                         {},
                         {},
                         QStringLiteral("material.board"),
                         {QStringLiteral("com.diz.material.config"), QStringLiteral("com.diz.material.bestellung")},
                         plugins::BoardExtra::None,
                         plugins::boardServiceOf<MaterialOrderService>()});
  // CompanyHeader goes with the "firma" object that OrderService keeps in the book's extra data.
  registry.addBoardList({QStringLiteral("auftrag"),
                         QStringLiteral("Neues Auftragsbuch"),
                         QStringLiteral("z. B. Aufträge Montage"),
                         plugins::kWhereDoesItBelong,
                         QStringLiteral("Alle Aufträge dieses Buchs sind danach nicht mehr erreichbar — auch die "
                                        "unterschriebenen. Sichere vorher die PDFs, die du brauchst."),
                         {},
                         {},
                         QStringLiteral("auftrag.board"),
                         {QStringLiteral("com.diz.auftrag.config"), QStringLiteral("com.diz.auftrag.auftrag")},
                         plugins::BoardExtra::CompanyHeader,
                         plugins::boardServiceOf<OrderService>()});
  // Three state types are listed here, with the config type in front as in the other rows.
  registry.addBoardList(
      {QStringLiteral("mappe"),
       QStringLiteral("Neues Brett"),
       QStringLiteral("z. B. Kundenprojekte, Reha-Patienten"),
       plugins::kWhereDoesItBelong,
       QStringLiteral("Alle Mappen dieses Bretts sind danach nicht mehr erreichbar. Sichere vorher die "
                      "Nachweise als PDF, die du brauchst."),
       {},
       {},
       QStringLiteral("mappe.board"),
       {QStringLiteral("com.diz.mappe.config"), QStringLiteral("com.diz.mappe.muster"),
        QStringLiteral("com.diz.mappe.mappe")},
       plugins::BoardExtra::FolderBoard,
       plugins::boardServiceOf<FolderService>()});
  registry.addTranslations(fieldServiceTexts());
}

}  // namespace diz::fieldservice
