#pragma once

// The cash books of a space ("com.diz.kasse.config"); the bookings live in the book's channel. A cash book does not
// move. Kept by the account graph (CashBookService::of).

#include "plugins/framework/boards/board_service.h"

namespace diz::backend {
class AccountGraph;
}

namespace diz::club {

inline const QString kCashBookConfigType = QStringLiteral("com.diz.kasse.config");

plugins::BoardMember cashBookMember();

class CashBookService : public plugins::BoardService {
 public:
  CashBookService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                  std::shared_ptr<plugins::PluginPermissionService> permissions);

  static CashBookService& of(backend::AccountGraph& graph);
};

}  // namespace diz::club
