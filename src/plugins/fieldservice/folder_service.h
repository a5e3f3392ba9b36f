#pragma once

// The folder boards of a space ("com.diz.mappe.config", with the folder kind "art"); folders and their stations live in
// the board's channel. Kept by the account graph (FolderService::of).

#include "plugins/framework/boards/board_service.h"

namespace diz::backend {
class AccountGraph;
}

namespace diz::fieldservice {

inline const QString kFolderConfigType = QStringLiteral("com.diz.mappe.config");

plugins::BoardMember folderBoardMember();

class FolderService : public plugins::BoardService {
 public:
  FolderService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                std::shared_ptr<plugins::PluginPermissionService> permissions);

  static FolderService& of(backend::AccountGraph& graph);

  // A new board of the kind ("projekt", "kunde", "patient", "klient") chosen in the dialog.
  QCoro::Task<plugins::PluginBoard> createFolderBoard(QString spaceId, bool isChannel, QString name, QString targetId,
                                                      QString kind);
  // The board's new name and kind. Fails unless the own power level in the space is at least 50.
  QCoro::Task<void> updateBoard(QString spaceId, plugins::PluginBoard board, QString name, QString kind);
};

}  // namespace diz::fieldservice
