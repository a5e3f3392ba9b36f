/*
 * Describes material order lists to the generic board service, which does the work itself:
 * MaterialOrderService adds no operations and passes materialOrderMember to its base. The German
 * texts for a wrong place, a missing list and the move also stand in the family's translation
 * block and must stay equal to it.
 */
#include "plugins/fieldservice/material_order_service.h"

#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"

#include <algorithm>

namespace diz::fieldservice {

plugins::BoardMember materialOrderMember() {
  plugins::BoardMember member;
  member.read = {kMaterialOrderConfigType, QStringLiteral("Materialbestellung"), false, {}};
  member.placeError = QStringLiteral(
      "Eine Bestellliste gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar.");
  member.notFoundText = QStringLiteral("Bestellliste nicht gefunden");
  member.incompleteTail = QStringLiteral(") — die Liste bleibt, wo sie ist.");
  member.moveTitle = QStringLiteral("Bestellliste verschieben");
  // The same key finds the orders of a list and sets the board id in them, so both arguments must
  // agree.
  member.itemTypes.append({QStringLiteral("com.diz.material.bestellung"), plugins::entriesNaming("brett_id"),
                           plugins::settingBoardId("brett_id")});
  // Level 0 is what a plain Matrix member has by default, while state events need 50 unless a
  // level is set for their type.
  member.memberLevels = {{QStringLiteral("com.diz.material.bestellung"), 0}};
  member.levelsAfterMove = true;
  return member;
}

MaterialOrderService::MaterialOrderService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                           std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(materialOrderMember(), state, rooms, std::move(permissions)) {}

MaterialOrderService& MaterialOrderService::of(backend::AccountGraph& graph) {
  return plugins::accountBoardService<MaterialOrderService>(graph);
}

}  // namespace diz::fieldservice
