/*
 * Describes a personnel file board as data for the shared BoardService: its state type, its German
 * messages and the two entry types that point to it by "akte_id". The constructor hands that
 * description on, so the class adds no board logic of its own, and of() takes the account's
 * instance from the graph.
 */
#include "plugins/office/personnel_file_service.h"

#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"

#include <algorithm>

namespace diz::office {

plugins::BoardMember personnelFileMember() {
  plugins::BoardMember member;
  member.read = {kPersonnelFileConfigType, QStringLiteral(""), false, {}};
  member.placeError = QStringLiteral(
      "Eine Personalakte gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar.");
  member.notFoundText = QStringLiteral("Personalakte nicht gefunden");
  member.incompleteTail = QStringLiteral(") — die Personalakte bleibt, wo sie ist.");
  member.moveTitle = QStringLiteral("Personalakte verschieben");
  // Finder and setter of a row must name the same key; with different keys, entries found by one
  // would get their new id under the other.
  member.itemTypes.append({QStringLiteral("com.diz.personalakte.stamm"), plugins::entriesNaming("akte_id"),
                           plugins::settingBoardId("akte_id")});
  member.itemTypes.append({QStringLiteral("com.diz.personalakte.verwalter"), plugins::entriesNaming("akte_id"),
                           plugins::settingBoardId("akte_id")});
  member.levelsAfterMove = true;
  return member;
}

PersonnelFileService::PersonnelFileService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                           std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(personnelFileMember(), state, rooms, std::move(permissions)) {}

PersonnelFileService& PersonnelFileService::of(backend::AccountGraph& graph) {
  return plugins::accountBoardService<PersonnelFileService>(graph);
}

}  // namespace diz::office
