/*
 * Describes the member list to the shared BoardService, which the service class extends without
 * adding behaviour of its own. What is particular to member lists therefore sits in the
 * description built here, including the columns a new list starts with.
 */
#include "plugins/club/member_list_service.h"

#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"

#include <algorithm>

namespace diz::club {

plugins::BoardMember memberListMember() {
  plugins::BoardMember member;
  member.read = {kMemberListConfigType, QStringLiteral(""), true, {QStringLiteral("spalten")}};
  member.incompleteTail = QStringLiteral(") — die Liste bleibt, wo sie ist.");
  member.moveTitle = QStringLiteral("Liste verschieben");
  // The type must stay equal to kMemberEntryType and the field to the one MemberValues::fromState
  // reads as listId, or the entries named here are no longer those the member screens read.
  member.itemTypes.append({QStringLiteral("com.diz.mitglieder.eintrag"), plugins::entriesNaming("liste_id"), {}});
  member.levelsAfterMove = false;
  member.ordered = false;
  member.noSuccessSnack = true;
  member.newExtra = [](bool) {
    // The row sequence sets "reihenfolge" from 0 to 6. As memberDisplayName joins the first two
    // columns, "nachname" and "vorname" form a member's name in a new list; moving another row
    // ahead would change that.
    Json columns = Json::array();
    const char* rows[][3] = {{"nachname", "Nachname", "text"},      {"vorname", "Vorname", "text"},
                             {"nummer", "Mitgliedsnummer", "text"}, {"eintritt", "Eintrittsdatum", "datum"},
                             {"email", "E-Mail", "text"},           {"telefon", "Telefon", "text"},
                             {"anschrift", "Anschrift", "text"}};
    int order = 0;
    for (const auto& row : rows) {
      columns.push_back(Json{{"id", row[0]}, {"beschriftung", row[1]}, {"art", row[2]}, {"reihenfolge", order++}});
    }
    return Json{{"spalten", columns}};
  };
  return member;
}

MemberListService::MemberListService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                     std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(memberListMember(), state, rooms, std::move(permissions)) {}

MemberListService& MemberListService::of(backend::AccountGraph& graph) {
  return plugins::accountBoardService<MemberListService>(graph);
}

}  // namespace diz::club
