#pragma once

// The video libraries of a space ("com.diz.videokurs.config"); courses, sections and lessons live in the library's
// channel. Kept by the account graph (VideoCourseService::of).

#include "plugins/framework/boards/board_service.h"

namespace diz::backend {
class AccountGraph;
}

namespace diz::education {

inline const QString kVideoCourseConfigType = QStringLiteral("com.diz.videokurs.config");

plugins::BoardMember videoLibraryMember();

class VideoCourseService : public plugins::BoardService {
 public:
  VideoCourseService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                     std::shared_ptr<plugins::PluginPermissionService> permissions);

  static VideoCourseService& of(backend::AccountGraph& graph);
  static void end(backend::AccountGraph& graph);
};

}  // namespace diz::education
