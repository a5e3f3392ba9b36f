/*
 * Describes course plans to the shared board code as data and adds no behaviour of its own.
 * coursePlanMember fills in the types, texts and move rules, the constructor passes that
 * description on to BoardService with the state, rooms and permissions, and of() fetches the
 * account's instance through accountBoardService.
 */
#include "plugins/education/course_plan_service.h"

#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"

#include <algorithm>

namespace diz::education {

plugins::BoardMember coursePlanMember() {
  plugins::BoardMember member;
  member.read = {kCoursePlanConfigType, QStringLiteral("Kursplan"), false, {}};
  member.placeError = QStringLiteral(
      "Ein Kursplan gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — samt "
      "Anmeldungen.");
  member.notFoundText = QStringLiteral("Kursplan nicht gefunden");
  // Begins with the closing bracket because it ends a longer message that has opened one.
  member.incompleteTail = QStringLiteral(") — der Plan bleibt, wo er ist.");
  member.moveTitle = QStringLiteral("Kursplan verschieben");
  member.successText = QStringLiteral(
      "Verschoben nach {kanal}. Angemeldete bleiben angemeldet; ihre Einträge erscheinen im neuen Kanal, sobald sie "
      "die App das nächste Mal öffnen.");
  // Courses and dates name their plan in "brett_id"; picking the entries and setting the new id
  // must use the same key.
  member.itemTypes.append({QStringLiteral("com.diz.kursplan.kurs"), plugins::entriesNaming("brett_id"),
                           plugins::settingBoardId("brett_id")});
  member.itemTypes.append({QStringLiteral("com.diz.kursplan.termin"), plugins::entriesNaming("brett_id"),
                           plugins::settingBoardId("brett_id")});
  // Enrolments get a level but no itemTypes row, since they stay where they were written.
  member.memberLevels = {{QStringLiteral("com.diz.kursplan.belegung"), 0}};
  member.levelsAfterMove = true;
  return member;
}

CoursePlanService::CoursePlanService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                     std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(coursePlanMember(), state, rooms, std::move(permissions)) {}

CoursePlanService& CoursePlanService::of(backend::AccountGraph& graph) {
  return plugins::accountBoardService<CoursePlanService>(graph);
}

}  // namespace diz::education
