#pragma once

// The order books of a space ("com.diz.auftrag.config", with the company header "firma"); orders live in the book's
// channel. Kept by the account graph (OrderService::of).

#include "plugins/framework/boards/board_service.h"

namespace diz::backend {
class AccountGraph;
}

namespace diz::fieldservice {

inline const QString kOrderConfigType = QStringLiteral("com.diz.auftrag.config");

plugins::BoardMember orderBookMember();

class OrderService : public plugins::BoardService {
 public:
  OrderService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
               std::shared_ptr<plugins::PluginPermissionService> permissions);

  static OrderService& of(backend::AccountGraph& graph);

  // The company header of the book: the four texts trimmed, the VAT percent read as an integer
  // (19 when it is none) and kept within 0..100. Fails unless the own power level in the space is
  // at least 50.
  QCoro::Task<void> saveCompany(QString spaceId, plugins::PluginBoard book, QString name, QString address,
                                QString addition, QString vatPercent, QString terms);
  static int vatPercentOf(const QString& text);
};

}  // namespace diz::fieldservice
