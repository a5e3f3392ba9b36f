#pragma once

// The course plans of a space ("com.diz.kursplan.config"); courses and dates live in the plan's channel, the enrolments
// stay where they are written. Kept by the account graph (CoursePlanService::of).

#include "plugins/framework/boards/board_service.h"

namespace diz::backend {
class AccountGraph;
}

namespace diz::education {

inline const QString kCoursePlanConfigType = QStringLiteral("com.diz.kursplan.config");

plugins::BoardMember coursePlanMember();

class CoursePlanService : public plugins::BoardService {
 public:
  CoursePlanService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                    std::shared_ptr<plugins::PluginPermissionService> permissions);

  static CoursePlanService& of(backend::AccountGraph& graph);
};

}  // namespace diz::education
