#include "report_endpoints.h"

#include "matrix_error.h"
#include "room_access.h"

namespace diz::testing::homeserver {
namespace {

// Reports go to the administrators, whom the fake does not have: it only checks them.
Reply report(Call& call, ServerState& state) {
  const Json& body = call.body();
  if (body.contains("reason") && !body["reason"].is_string()) {
    throw MatrixError::badJson("Param 'reason' must be a string");
  }
  if (body.contains("score") && !body["score"].is_number_integer()) {
    throw MatrixError::badJson("Param 'score' must be an integer");
  }
  const auto ref = state.rooms.findEvent(call.param(1));
  if (!ref || ref->room->id() != call.param(0)) {
    throw MatrixError::notFound("Unable to report event: it does not exist or you aren't able to see it.");
  }
  // An event outside what the reporter may read is refused like a read of it.
  bool visible = false;
  try {
    visible = ref->index < RoomAccess::open(state, call.param(0), call.caller().userId).end;
  } catch (const MatrixError&) {
    visible = false;
  }
  if (!visible) throw MatrixError::forbidden("You don't have permission to access that event.");
  Json entry{{"room_id", call.param(0)}, {"event_id", call.param(1)}, {"reporter", call.caller().userId}};
  if (body.contains("reason")) entry["reason"] = body["reason"];
  state.reports.push_back(std::move(entry));
  return Reply::json(Json::object());
}

}  // namespace

void ReportEndpoints::add(Router& router, ServerState& state) {
  router.add("POST", kApi + "/rooms/{roomId}/report/{eventId}", Access::SignedIn,
             [&state](Call& call) { return report(call, state); });
}

}  // namespace diz::testing::homeserver
