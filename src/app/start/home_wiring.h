#pragma once

#include "chats/home/home_services.h"

#include <memory>

namespace diz::app {

class SessionController;

// What the home screens reach of the app: the session's sync state and notices, the router,
// the snack bar and the texts; nothing of a session that is gone.
home::HomeServices homeServicesOf(const std::shared_ptr<SessionController>& session);

}  // namespace diz::app
