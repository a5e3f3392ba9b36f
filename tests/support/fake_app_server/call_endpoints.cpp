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
  // The recorder of a meeting announces itself in the call's room; a stop names its job. Like the
  // real server, the job is looked up in the recording state of the caller's rooms: only a
  // member of a room whose recording runs under that job may stop it.
  router.add("POST", "/_diz/meeting/recording/stop", AppAccess::SignedIn, [](AppCall& call, AppState& state) {
    const std::string jobId = call.requiredString("job_id");
    for (const std::string& roomId : state.homeserver.joinedRooms(call.accessToken())) {
      const std::optional<std::string> content =
          state.homeserver.roomState(call.accessToken(), roomId, "com.diz.meeting_recording", "");
      if (!content) continue;
      const Json recording = Json::parse(*content, nullptr, false);
      if (!recording.is_object()) continue;
      const auto active = recording.find("active");
      const auto job = recording.find("jobId");
      if (active == recording.end() || !active->is_boolean() || !active->get<bool>()) continue;
      if (job == recording.end() || !job->is_string() || job->get<std::string>() != jobId) continue;
      state.stoppedRecordings.push_back(jobId);
      return AppReply::json(Json{{"stopped", true}});
    }
    throw AppError(404, "M_NOT_FOUND", "No running recording with this job");
  });
}

}  // namespace diz::testing::appserver
