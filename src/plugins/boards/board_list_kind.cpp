/*
 * Builds one fixed table of board list kinds, a row per plugin id with its German texts, state
 * types, extra and service, and registers a screen for each id. The table is made on the first
 * call of boardListKinds() and does not change afterwards. boardListKind() finds a row in it by
 * id, and registerFamily() walks it to register the same QML screen under every id, told apart by
 * the pluginId passed along. A new kind therefore needs just one more row in makeKinds(); lookup
 * and registration pick it up from there.
 */
#include "plugins/boards/board_list_kind.h"

#include "plugins/agenda/agenda_service.h"
#include "plugins/club/cash_book_service.h"
#include "plugins/club/member_list_service.h"
#include "plugins/education/course_plan_service.h"
#include "plugins/education/video_course_service.h"
#include "plugins/fieldservice/folder_service.h"
#include "plugins/fieldservice/material_order_service.h"
#include "plugins/fieldservice/order_service.h"
#include "plugins/framework/family_registry.h"
#include "plugins/office/personnel_file_service.h"
#include "plugins/office/room_booking_service.h"
#include "plugins/shifts/roster_service.h"
#include "plugins/timetracking/time_tracking_board_service.h"

#include <QUrl>
#include <QVariantMap>

namespace diz::boardlists {

namespace {

// Wraps Service::of, so Service needs a static of() that takes the account graph and returns a
// reference usable as a BoardService. The function captures nothing and asks for the service on
// each call, which lets one table serve several accounts.
template <typename Service>
std::function<plugins::BoardService&(backend::AccountGraph&)> serviceOf() {
  // The written return type matters: a deduced one would drop the reference and return the service
  // by value.
  return [](backend::AccountGraph& graph) -> plugins::BoardService& { return Service::of(graph); };
}

// {name} is a placeholder that stays in the stored text; whoever shows the question has to fill it
// in.
const QString kWhereDoesItBelong = QStringLiteral("Wohin gehört „{name}\"?");

// The values of a row go to the members of BoardListKind by position. The first eight are all
// strings, so two swapped ones still compile and merely show up in the wrong place. Rows keep the
// order in which they are appended, and ids must differ, since the lookup stops at the first
// match.
QList<BoardListKind> makeKinds() {
  QList<BoardListKind> kinds;
  BoardListKind videos{QStringLiteral("videokurs_start"),
                       QStringLiteral("Neue Bibliothek"),
                       QStringLiteral("z. B. Schulungen 2026"),
                       kWhereDoesItBelong,
                       QStringLiteral("Die Kurse dieser Bibliothek verschwinden aus dem Kanal. Die Videodateien räumt "
                                      "der Server danach selbst weg — das kann einen Tag dauern, und der Platz wird "
                                      "erst dann wieder frei."),
                       QStringLiteral("Bibliothek umbenennen"),
                       QStringLiteral("z. B. Schulungen 2026"),
                       QStringLiteral("videokurs.library"),
                       {QStringLiteral("com.diz.videokurs.config"), QStringLiteral("com.diz.videokurs.kurs"),
                        QStringLiteral("com.diz.videokurs.lektion")},
                       BoardExtra::VideoLibrary,
                       serviceOf<education::VideoCourseService>()};
  // append() stores a copy, so changing the id of the local row below leaves this first one as
  // "videokurs_start".
  kinds.append(videos);
  // The second row differs in its id alone: texts, state types, service and "videokurs.library"
  // are shared, so an edit to the row above applies to both kinds.
  videos.pluginId = QStringLiteral("videokurs_pro");
  kinds.append(videos);
  // The two empty strings stand where the video, cash book and member list rows carry their rename
  // heading and its example. Of the state types this row names the config alone.
  kinds.append({QStringLiteral("dienstplan"),
                QStringLiteral("Neuer Dienstplan"),
                QStringLiteral("z. B. Schichtplan Café"),
                kWhereDoesItBelong,
                QStringLiteral("Stellen, Muster, Schichten und Abwesenheiten dieses Plans sind danach nicht mehr "
                               "erreichbar."),
                {},
                {},
                QStringLiteral("dienstplan.board"),
                {QStringLiteral("com.diz.dienstplan.config")},
                BoardExtra::None,
                serviceOf<shifts::RosterService>()});
  // Names the booking type besides the config, so the list's watch covers bookings too, unlike the
  // roster's row above.
  kinds.append({QStringLiteral("raumbuchung"),
                QStringLiteral("Neuer Buchungsplan"),
                QStringLiteral("z. B. Besprechungsräume"),
                kWhereDoesItBelong,
                QStringLiteral("Ressourcen und alle Buchungen dieses Plans sind danach nicht mehr erreichbar."),
                {},
                {},
                QStringLiteral("raumbuchung.board"),
                {QStringLiteral("com.diz.raumbuchung.config"), QStringLiteral("com.diz.raumbuchung.buchung")},
                BoardExtra::None,
                serviceOf<office::RoomBookingService>()});
  kinds.append({QStringLiteral("material"),
                QStringLiteral("Neue Bestellliste"),
                QStringLiteral("z. B. Baustelle Musterweg"),
                kWhereDoesItBelong,
                QStringLiteral("Alle Bestellungen dieser Liste sind danach nicht mehr erreichbar."),
                {},
                {},
                QStringLiteral("material.board"),
                {QStringLiteral("com.diz.material.config"), QStringLiteral("com.diz.material.bestellung")},
                BoardExtra::None,
                serviceOf<fieldservice::MaterialOrderService>()});
  // BoardExtra::CompanyHeader is what makes BoardListController::editsCompanyHeader() true for
  // this kind.
  kinds.append({QStringLiteral("auftrag"),
                QStringLiteral("Neues Auftragsbuch"),
                QStringLiteral("z. B. Aufträge Montage"),
                kWhereDoesItBelong,
                QStringLiteral("Alle Aufträge dieses Buchs sind danach nicht mehr erreichbar — auch die "
                               "unterschriebenen. Sichere vorher die PDFs, die du brauchst."),
                {},
                {},
                QStringLiteral("auftrag.board"),
                {QStringLiteral("com.diz.auftrag.config"), QStringLiteral("com.diz.auftrag.auftrag")},
                BoardExtra::CompanyHeader,
                serviceOf<fieldservice::OrderService>()});
  // BoardExtra::FolderBoard turns on editsFolderBoard() in the controller. Three state types are
  // named here: config, "muster" and "mappe".
  kinds.append({QStringLiteral("mappe"),
                QStringLiteral("Neues Brett"),
                QStringLiteral("z. B. Kundenprojekte, Reha-Patienten"),
                kWhereDoesItBelong,
                QStringLiteral("Alle Mappen dieses Bretts sind danach nicht mehr erreichbar. Sichere vorher die "
                               "Nachweise als PDF, die du brauchst."),
                {},
                {},
                QStringLiteral("mappe.board"),
                {QStringLiteral("com.diz.mappe.config"), QStringLiteral("com.diz.mappe.muster"),
                 QStringLiteral("com.diz.mappe.mappe")},
                BoardExtra::FolderBoard,
                serviceOf<fieldservice::FolderService>()});
  kinds.append({QStringLiteral("kursplan"),
                QStringLiteral("Neuer Kursplan"),
                QStringLiteral("z. B. Kursangebot"),
                kWhereDoesItBelong,
                QStringLiteral("Kurse, Termine und Anmeldungen dieses Plans sind danach nicht mehr erreichbar. Die "
                               "Kursräume bleiben bestehen."),
                {},
                {},
                QStringLiteral("kursplan.board"),
                {QStringLiteral("com.diz.kursplan.config")},
                BoardExtra::None,
                serviceOf<education::CoursePlanService>()});
  // A plain row: no rename texts, one state type and BoardExtra::None, which leaves the
  // controller's extra entries off. It is a good pattern for a kind without operations of its own.
  kinds.append({QStringLiteral("agenda"),
                QStringLiteral("Neue Agenda"),
                QStringLiteral("z. B. Geburtstermine"),
                kWhereDoesItBelong,
                QStringLiteral("Einträge und Notizen dieser Agenda sind danach nicht mehr erreichbar."),
                {},
                {},
                QStringLiteral("agenda.board"),
                {QStringLiteral("com.diz.agenda.config")},
                BoardExtra::None,
                serviceOf<agenda::AgendaService>()});
  // Has its own question because it asks for a channel, not for a place in general; {name} has to
  // be filled in here as well. Neither of its state types is a config type.
  kinds.append({QStringLiteral("personalakte"),
                QStringLiteral("Neue Personalakte"),
                QStringLiteral("z. B. Personalstelle"),
                QStringLiteral("In welchen Kanal gehört „{name}\"?"),
                QStringLiteral("Die Stammdaten sind danach nicht mehr erreichbar. Personalunterlagen haben "
                               "Aufbewahrungsfristen — vorher exportieren."),
                {},
                {},
                QStringLiteral("personalakte.board"),
                {QStringLiteral("com.diz.personalakte.akte"), QStringLiteral("com.diz.personalakte.stamm")},
                BoardExtra::PersonnelFile,
                serviceOf<office::PersonnelFileService>()});
  // The warning promises final deletion on the server too, so its wording has to change together
  // with what the service's deletion does.
  kinds.append({QStringLiteral("zeiterfassung"),
                QStringLiteral("Neue Zeiterfassung"),
                QStringLiteral("z. B. Werkstatt Nord"),
                kWhereDoesItBelong,
                QStringLiteral("Buchungen, Anträge und Personaleinträge dieser Zeiterfassung werden dabei endgültig "
                               "gelöscht — auch auf dem Server. Vorher exportieren, was aufbewahrt werden muss."),
                {},
                {},
                QStringLiteral("zeiterfassung.board"),
                {QStringLiteral("com.diz.zeit.brett")},
                BoardExtra::None,
                serviceOf<timetracking::TimeTrackingBoardService>()});
  // The cash book and the member list are not among the watching screens: their lists follow
  // their own flows.
  kinds.append({QStringLiteral("kassenbuch"),
                QStringLiteral("Neues Kassenbuch"),
                QStringLiteral("z. B. Vereinskasse"),
                QStringLiteral("Wohin gehört das Kassenbuch?"),
                QStringLiteral("Die Buchungen bleiben im Kanal erhalten, sind aber nicht mehr erreichbar. Ein "
                               "abgeschlossenes Geschäftsjahr lässt sich damit nicht mehr belegen."),
                QStringLiteral("Kassenbuch umbenennen"),
                QStringLiteral("z. B. Vereinskasse"),
                QStringLiteral("kassenbuch.board"),
                {},
                BoardExtra::CashBook,
                serviceOf<club::CashBookService>()});
  // BoardExtra::MemberList makes movesAfterRename() true, which puts the move entry after the
  // rename entry in the card menu. The question names no board, so it has no {name} to fill.
  kinds.append({QStringLiteral("mitglieder"),
                QStringLiteral("Neue Mitgliederliste"),
                QStringLiteral("z. B. Mitglieder 2026"),
                QStringLiteral("Wohin gehört die Liste?"),
                QStringLiteral("Die Einträge bleiben im Kanal liegen, sind aber nicht mehr erreichbar. Wer Daten "
                               "wirklich loswerden muss, löscht die einzelnen Mitglieder."),
                QStringLiteral("Liste umbenennen"),
                QStringLiteral("z. B. Mitglieder 2026"),
                QStringLiteral("mitglieder.board"),
                {},
                BoardExtra::MemberList,
                serviceOf<club::MemberListService>()});
  return kinds;
}

}  // namespace

// The reference stays valid until the program ends, so callers may keep it and pointers to its
// rows.
const QList<BoardListKind>& boardListKinds() {
  // Built once, on the first call, and safely even if two threads call at the same time. That call
  // should not come from another unit's static initialiser, because kWhereDoesItBelong may not be
  // constructed by then.
  static const QList<BoardListKind> kinds = makeKinds();
  return kinds;
}

// Compares ids exactly, including case: "videokurs_pro" gives the second row, "Videokurs_pro"
// gives null. The row belongs to the table and must not be deleted; an unknown id has to be
// handled by the caller.
const BoardListKind* boardListKind(const QString& pluginId) {
  for (const BoardListKind& kind : boardListKinds()) {
    // The loop variable must stay a reference, since the address of a copy would dangle after the
    // return.
    if (kind.pluginId == pluginId) return &kind;
  }
  return nullptr;
}

// The ids come from the table, so the registered screens and the rows boardListKind() finds cannot
// drift apart.
void registerFamily(plugins::FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("boards"));
  for (const BoardListKind& kind : boardListKinds()) {
    // The URL is the same for every row and the property map tells the screen which kind to show:
    // "material" opens it with pluginId set to "material".
    registry.addScreen(kind.pluginId, QUrl(QString::fromLatin1(kBoardListScreen)),
                       {{QStringLiteral("pluginId"), kind.pluginId}});
  }
}

}  // namespace diz::boardlists
