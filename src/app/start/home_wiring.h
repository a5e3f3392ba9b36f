#pragma once

#include "chats/home/home_services.h"

#include <memory>

namespace diz::app {

class SessionController;

// What the home screens reach of the app: the session's sync state and notices, the router,
// the snack bar, the texts and the app's tab request; nothing of a session that is gone.
home::HomeServices homeServicesOf(const std::shared_ptr<SessionController>& session, home::HomeTabRequest* tabRequest);

}  // namespace diz::app
