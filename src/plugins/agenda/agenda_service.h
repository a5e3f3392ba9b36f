#pragma once

// The agendas of a space: boards of the first generation ("com.diz.agenda.config" in the space
// room) whose entries and notes ("com.diz.agenda.eintrag", "com.diz.agenda.notiz", each naming
// its agenda by "brett_id") live in the agenda's channel. Kept by the account graph.

#include "plugins/framework/boards/board_service.h"

namespace diz::backend {
class AccountGraph;
}

namespace diz::agenda {

inline const QString kAgendaConfigType = QStringLiteral("com.diz.agenda.config");
inline const QString kAgendaEntryType = QStringLiteral("com.diz.agenda.eintrag");
inline const QString kAgendaNoteType = QStringLiteral("com.diz.agenda.notiz");

// The agenda's parameters of the shared board flows.
plugins::BoardMember agendaMember();

class AgendaService : public plugins::BoardService {
 public:
  AgendaService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                std::shared_ptr<plugins::PluginPermissionService> permissions);

  // The account's, made on first use beside the account's plugin services.
  static AgendaService& of(backend::AccountGraph& graph);
  static AgendaService* find(backend::AccountGraph& graph);
  // At sign-out, before the account's plugin services go.
};

}  // namespace diz::agenda
