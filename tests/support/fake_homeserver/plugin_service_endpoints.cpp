/*
 * Answers the plugin calls from one JSON tree in the server state: "zeit" maps a space to its
 * boards and their channels, "videos" maps a space to an array, and "aufrufe" lists the accepted
 * time calls. Each handler first checks the body (400), then the caller's rights in the space
 * (403), and only then touches the tree.
 */
#include "plugin_service_endpoints.h"

#include "power_levels.h"
#include "room.h"

#include <algorithm>
#include <optional>
#include <string>

namespace diz::testing::homeserver {
namespace {

Reply refusal(int status, const std::string& text) { return Reply::json(Json{{"fehler", text}}, status); }

std::optional<std::string> textField(const Json& body, const char* key) {
  const auto found = body.find(key);
  // Missing, not a string and empty all count as absent, so callers need a single test.
  if (found == body.end() || !found->is_string() || found->get<std::string>().empty()) return std::nullopt;
  return found->get<std::string>();
}

// The caller manages the space: joined there with a level of at least 50.
bool managesSpace(ServerState& state, const std::string& spaceId, const std::string& userId) {
  const Room* space = state.rooms.find(spaceId);
  // The join is checked separately because a level can remain in the power levels after its user
  // has left.
  if (!space || space->membership(userId) != "join") return false;
  return space->powerLevels().userLevel(userId) >= 50;
}

Reply timeCall(Call& call, ServerState& state, bool move) {
  const Json& body = call.body();
  const std::optional<std::string> space = textField(body, "space");
  const std::optional<std::string> channel = textField(body, "kanal");
  const std::optional<std::string> board = textField(body, "brett");
  // Only a move needs the old channel. A deletion gets an empty but present value, so that the
  // shared test below lets it through.
  const std::optional<std::string> from = move ? textField(body, "von_kanal") : std::optional<std::string>("");
  if (!space || !channel || !board || !from) return refusal(400, "Angaben unvollständig");
  if (!managesSpace(state, *space, call.caller().userId)) return refusal(403, "Keine Verwaltungsrechte im Space");
  Json& boards = state.pluginServices["zeit"][*space];
  if (move) {
    boards[*board] = *channel;
  } else {
    boards.erase(*board);
  }
  // Reached only after both checks, so refused calls are not recorded; the video call leaves no
  // entry either.
  state.pluginServices["aufrufe"].push_back(Json{{"pfad", move ? "umziehen" : "brett/loeschen"}, {"body", body}});
  return Reply::json(Json::object());
}

Reply videoSync(Call& call, ServerState& state) {
  const Json& body = call.body();
  const std::optional<std::string> space = textField(body, "space");
  const auto keep = body.find("behalten");
  if (!space || keep == body.end() || !keep->is_array()) return refusal(400, "Angaben unvollständig");
  if (!managesSpace(state, *space, call.caller().userId)) return refusal(403, "Keine Verwaltungsrechte im Space");
  Json& videos = state.pluginServices["videos"][*space];
  // A space without videos so far starts as an empty array, and the call then answers 0 removed.
  if (!videos.is_array()) videos = Json::array();
  Json kept = Json::array();
  int removed = 0;
  for (const Json& video : videos) {
    // With videos [a, b, c] and "behalten" [a, c, x], a and c stay and "entfernt" is 1; x is not
    // added. An empty list removes everything.
    if (std::find(keep->begin(), keep->end(), video) != keep->end()) {
      kept.push_back(video);
    } else {
      ++removed;
    }
  }
  videos = kept;
  return Reply::json(Json{{"entfernt", removed}});
}

}  // namespace

void PluginServiceEndpoints::add(Router& router, ServerState& state) {
  router.add("POST", "/zeit/umziehen", Access::SignedIn, [&state](Call& call) { return timeCall(call, state, true); });
  router.add("POST", "/zeit/brett/loeschen", Access::SignedIn,
             [&state](Call& call) { return timeCall(call, state, false); });
  router.add("POST", "/videokurse/abgleich", Access::SignedIn, [&state](Call& call) { return videoSync(call, state); });
}

}  // namespace diz::testing::homeserver
