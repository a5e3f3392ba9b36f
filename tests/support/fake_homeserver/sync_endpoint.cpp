#include "sync_endpoint.h"

#include "json_fields.h"
#include "matrix_error.h"
#include "stream_token.h"
#include "sync_builder.h"

#include <algorithm>
#include <chrono>

namespace diz::testing::homeserver {
namespace {

// A filter id of this user or an inline filter: the room timeline limit, include_leave, the
// state filter's lazy_load_members, and each section's "types" and "limit" shape the answer.
void applyFilter(const ServerState& state, const Call& call, SyncRequest& request) {
  const auto text = call.query("filter");
  if (!text || text->empty()) return;
  Json filter;
  if (text->front() == '{') {
    filter = Json::parse(*text, nullptr, false);
    if (filter.is_discarded() || !filter.is_object()) throw MatrixError::invalidParam("The filter is not JSON");
  } else {
    const Account* account = state.accounts.find(call.caller().userId);
    const bool digits = text->size() < 9 && std::all_of(text->begin(), text->end(), ::isdigit);
    if (account == nullptr || !digits || std::stoul(*text) >= account->filters.size()) {
      throw MatrixError::invalidParam("Unknown filter " + *text);
    }
    filter = account->filters[std::stoul(*text)];
  }
  const Json& room = fields::optionalObject(filter, "room");
  const Json& timeline = fields::optionalObject(room, "timeline");
  if (const auto limit = fields::optionalInt(timeline, "limit")) {
    request.timelineLimit = static_cast<std::size_t>(std::clamp<std::int64_t>(*limit, 0, 1000));
  }
  request.includeLeave = fields::optionalBool(room, "include_leave", false);
  Json sections = Json::object();
  const auto take = [&](const char* name, const Json& section) {
    if (!section.is_object()) return;
    Json kept = Json::object();
    if (section.contains("types") && section["types"].is_array()) kept["types"] = section["types"];
    if (const auto limit = fields::optionalInt(section, "limit")) kept["limit"] = *limit;
    if (!kept.empty()) sections[name] = std::move(kept);
  };
  take("state", fields::optionalObject(room, "state"));
  take("timeline", timeline);
  take("ephemeral", fields::optionalObject(room, "ephemeral"));
  take("room_account_data", fields::optionalObject(room, "account_data"));
  take("presence", fields::optionalObject(filter, "presence"));
  take("account_data", fields::optionalObject(filter, "account_data"));
  if (!sections.empty()) request.sections = std::move(sections);
  // With types the limit counts the matching events only: the window takes up to 1,000, the
  // section's filter keeps the matching ones and then its limit.
  if (request.sections.is_object() && request.sections.contains("timeline") &&
      request.sections["timeline"].contains("types")) {
    request.timelineLimit = 1000;
  }
  request.lazyMembers = fields::optionalBool(fields::optionalObject(room, "state"), "lazy_load_members", false);
}

// As a real server does: a sync with "online", or without set_presence, marks the user online
// (whatever they set before), "unavailable" marks them unavailable, "offline" leaves it alone.
void markPresence(ServerState& state, const std::string& userId, const std::string& wanted) {
  if (!PresenceStore::validState(wanted)) throw MatrixError::invalidParam("Invalid set_presence " + wanted);
  if (wanted == "offline") return;
  const Presence* current = state.presence.find(userId);
  if (current != nullptr && current->state == wanted) return;
  state.presence.set(userId, wanted, std::nullopt, StreamClock::wallMillis(), state.clock.advance());
}

Reply sync(Call& call, ServerState& state) {
  SyncRequest request;
  if (const auto since = call.query("since")) {
    request.since = std::min(StreamToken::require(*since, "since"), state.clock.current());
  }
  request.fullState = call.query("full_state").value_or("false") == "true";
  applyFilter(state, call, request);
  const std::int64_t timeout =
      std::clamp<std::int64_t>(fields::parseInt(call.query("timeout"), "timeout").value_or(0), 0, 300000);
  const std::uint64_t before = state.clock.current();
  markPresence(state, call.caller().userId, call.query("set_presence").value_or("online"));
  // Others' long polls must hear of it now, not when this one returns.
  if (state.clock.current() != before) state.changed.notify_all();

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  const UserDevice who = call.caller();
  while (true) {
    if (request.since) state.userData.dropDelivered(who.userId, who.deviceId, *request.since);
    SyncBuilder builder(state, who, request);
    Reply answer;
    answer.body = builder.build();
    if (!request.since || !builder.empty() || state.stopping) return answer;
    const std::uint64_t seen = state.clock.current();
    const bool moved = state.changed.wait_until(call.lock(), deadline,
                                                [&] { return state.stopping || state.clock.current() != seen; });
    if (!moved) return answer;
  }
}

}  // namespace

void SyncEndpoint::add(Router& router, ServerState& state) {
  router.add("GET", "/_matrix/client/v3/sync", Access::SignedIn, [&state](Call& call) { return sync(call, state); });
}

}  // namespace diz::testing::homeserver
