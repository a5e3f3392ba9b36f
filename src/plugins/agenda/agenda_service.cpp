/*
 * Fits the shared board service to agendas: agendaMember() supplies the types, texts and levels,
 * and the constructor passes them to BoardService, which does the work. The account graph hands
 * out the instance.
 */
#include "plugins/agenda/agenda_service.h"

#include "backend/composition/account_graph.h"
#include "plugins/framework/account_plugins.h"

namespace diz::agenda {

plugins::BoardMember agendaMember() {
  plugins::BoardMember member;
  member.read = {kAgendaConfigType, QStringLiteral("Agenda"), false, {}};
  member.placeError = QStringLiteral(
      "Eine Agenda gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar.");
  member.notFoundText = QStringLiteral("Agenda nicht gefunden");
  member.incompleteTail = QStringLiteral(") — die Agenda bleibt, wo sie ist.");
  member.moveTitle = QStringLiteral("Agenda verschieben");
  // Entries and notes both name their agenda under "brett_id", so one pair of helpers built on
  // that key serves both. A further item type needs a row here and a level below.
  for (const QString& type : {kAgendaEntryType, kAgendaNoteType}) {
    member.itemTypes.append({type, plugins::entriesNaming("brett_id"), plugins::settingBoardId("brett_id")});
  }
  // Level 0 is what Matrix gives a user without a level of their own, so ordinary channel members
  // can write both types.
  member.memberLevels = {{kAgendaEntryType, 0}, {kAgendaNoteType, 0}};
  return member;
}

AgendaService::AgendaService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                             std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(agendaMember(), state, rooms, std::move(permissions)) {}

AgendaService& AgendaService::of(backend::AccountGraph& graph) {
  return plugins::accountBoardService<AgendaService>(graph);
}

AgendaService* AgendaService::find(backend::AccountGraph& graph) { return graph.kept<AgendaService>(); }

}  // namespace diz::agenda
