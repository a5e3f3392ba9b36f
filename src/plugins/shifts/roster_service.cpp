/*
 * Describes rosters to the shared board service: their state types, German texts, extra fields and
 * the room their items lie in. rosterMember packs this into one value, and the constructor passes
 * it to BoardService, which does the actual work. The extra field "ziel_art" links the parts:
 * newExtra writes it, isOnSection reads it, and placeOnChannel changes it.
 */
#include "plugins/shifts/roster_service.h"

#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"

#include <algorithm>

namespace diz::shifts {

plugins::BoardMember rosterMember() {
  plugins::BoardMember member;
  // The three names are the same keys that newExtra fills below; a new extra field belongs in both
  // places.
  member.read = {kRosterConfigType,
                 QStringLiteral(""),
                 false,
                 {QStringLiteral("ziel_art"), QStringLiteral("wochenendbetrieb"), QStringLiteral("standard_ansicht")}};
  // This text is also the key of its row in kShiftTexts, so both must stay equal to the character.
  member.placeError = QStringLiteral(
      "Ein Dienstplan gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — "
      "auch die Abwesenheiten.");
  member.notFoundText = QStringLiteral("Dienstplan nicht gefunden");
  // Begins with a closing bracket, so the text it is appended to must have opened one.
  member.incompleteTail = QStringLiteral(") — der Plan bleibt, wo er ist.");
  member.moveTitle = QStringLiteral("Dienstplan verschieben");
  // The four item types refer to their roster through "brett_id"; the finding and the rewriting
  // function must name the same field.
  member.itemTypes.append({QStringLiteral("com.diz.dienstplan.stelle"), plugins::entriesNaming("brett_id"),
                           plugins::settingBoardId("brett_id")});
  member.itemTypes.append({QStringLiteral("com.diz.dienstplan.muster"), plugins::entriesNaming("brett_id"),
                           plugins::settingBoardId("brett_id")});
  member.itemTypes.append({QStringLiteral("com.diz.dienstplan.schicht"), plugins::entriesNaming("brett_id"),
                           plugins::settingBoardId("brett_id")});
  member.itemTypes.append({QStringLiteral("com.diz.dienstplan.abwesenheit"), plugins::entriesNaming("brett_id"),
                           plugins::settingBoardId("brett_id")});
  member.levelsAfterMove = false;
  member.newExtra = [](bool isChannel) {
    return Json{{"ziel_art", isChannel ? "channel" : "section"},
                {"wochenendbetrieb", true},
                {"standard_ansicht", "woche"}};
  };
  // A roster on a section keeps its items in the space room.
  member.sourceRoomOf = [](const QString& spaceId, const plugins::PluginBoard& board) {
    // Follows the stored "ziel_art", not the form of the target id: "section" gives the space
    // room, anything else the board's own target.
    return RosterService::isOnSection(board) ? spaceId : board.targetId;
  };
  // Without this change isOnSection would stay true and sourceRoomOf would go on naming the space
  // room for a roster placed on a channel.
  member.placeOnChannel = [](plugins::PluginBoard& board) { board.extra["ziel_art"] = "channel"; };
  return member;
}

RosterService::RosterService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                             std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(rosterMember(), state, rooms, std::move(permissions)) {}

RosterService& RosterService::of(backend::AccountGraph& graph) {
  return plugins::accountBoardService<RosterService>(graph);
}

bool RosterService::isOnSection(const plugins::PluginBoard& roster) {
  const auto kind = roster.extra.find("ziel_art");
  // The type check comes first because get would throw on a value that is not a string;
  // "ziel_art": 3 simply counts as a channel.
  return kind != roster.extra.end() && kind->is_string() && kind->get<std::string>() == "section";
}

}  // namespace diz::shifts
