#include "app_router.h"
#include "app_state.h"
#include "endpoints.h"

#include <algorithm>

namespace diz::testing::appserver {

void addCallEndpoints(AppRouter& router, MediaTokens media) {
  // The unregistration is the account tools' (AccountToolsServer).
  router.add("POST", "/_diz/call/register", AppAccess::SignedIn, [](AppCall& call, AppState&) {
    call.requiredString("token");
    return AppReply::json(Json::object());
  });
  router.add("POST", "/_diz/call/ring", AppAccess::SignedIn, [](AppCall& call, AppState&) {
    call.requiredString("roomId");
    call.requiredString("callId");
    return AppReply::json(Json::object());
  });
  // A media room's token for a member of the Matrix room; the media room is named after it.
  router.add("POST", "/_livekit/token", AppAccess::SignedIn, [media](AppCall& call, AppState& state) {
    const std::string roomId = call.requiredString("roomId");
    const std::vector<std::string> joined = state.homeserver.joinedRooms(call.accessToken());
    if (std::find(joined.begin(), joined.end(), roomId) == joined.end()) {
      throw AppError(403, "M_FORBIDDEN", "Not a member of the room");
    }
    if (!media.issue) throw AppError(503, "M_UNAVAILABLE", "No media server");
    return AppReply::json(
        Json{{"token", media.issue(roomId, call.userId())}, {"url", media.url}, {"roomName", roomId}});
  });
}

}  // namespace diz::testing::appserver
