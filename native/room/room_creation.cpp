/*
 * Builds the body of a room creation from a RoomCreationRequest and sends it. requestBody does the
 * checking and sends nothing, so create and encryptionOf share it: one posts the body, the other
 * looks in the same body for its encryption event. Once the room exists, create enters a direct
 * chat in the account's m.direct data.
 */
#include "room/room_creation.h"

#include "event/json_fields.h"
#include "event/matrix_id.h"
#include "net/json.h"
#include "room/room_administration.h"
#include "runtime/native_error.h"
#include "runtime/native_log.h"
#include "timeline/server_call.h"

namespace diz::native {
namespace {

// The initial state is a list of events, each up to kMaxContentBytes; this bounds the list.
constexpr std::size_t kMaxInitialStateBytes = 16 * kMaxContentBytes;

// Checks each entry and names the failing one counted from 1, so index 0 is reported as "Eintrag
// 1". A missing state_key passes, one that is not text is refused. An empty text is not JSON and
// throws; a list without events is written as [].
Json initialState(const std::string& text) {
  if (text.size() > kMaxInitialStateBytes) {
    throw NativeError("Anfangszustand ist zu groß (" + std::to_string(text.size()) + " Bytes, höchstens " +
                      std::to_string(kMaxInitialStateBytes) + ")");
  }
  Json events = Json::parse(text, nullptr, false);
  if (events.is_discarded()) throw NativeError("Anfangszustand ist kein gültiges JSON");
  if (!events.is_array()) throw NativeError("Anfangszustand ist keine JSON-Liste");
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Json& event = events[i];
    const std::string where = "Anfangszustand, Eintrag " + std::to_string(i + 1);
    const std::string* type = jsonString(event, "type");
    if (!type || type->empty()) throw NativeError(where + ": \"type\" fehlt");
    const Json* stateKey = jsonMember(event, "state_key");
    if (stateKey && !stateKey->is_string()) throw NativeError(where + ": \"state_key\" ist kein Text");
    const Json* content = jsonObject(event, "content");
    if (!content) throw NativeError(where + ": \"content\" ist kein JSON-Objekt");
    checkContentSize(*content, where);
  }
  return events;
}

bool holdsType(const Json& events, const char* type) {
  for (const Json& event : events) {
    const std::string* t = jsonString(event, "type");
    if (t && *t == type) return true;
  }
  return false;
}

const char* presetOf(const RoomCreationRequest& r) {
  // A direct chat's partner gets the creator's rights, as clients make direct chats.
  if (r.isDirect) return "trusted_private_chat";
  return r.open ? "public_chat" : "private_chat";
}

}  // namespace

Json RoomCreation::requestBody(const RoomCreationRequest& r) {
  for (const std::string& invitee : r.invitees) requireUserId(invitee);
  Json state = initialState(r.initialStateJson);
  Json creation =
      r.creationContentJson ? parseContentObject(*r.creationContentJson, "Erstellungsinhalt") : Json::object();
  // Null stands for levels not given; a given empty object is still sent.
  const Json levels = r.powerLevelsJson ? parseContentObject(*r.powerLevelsJson, "Machtstufen") : Json(nullptr);

  Json body = Json::object();
  if (r.name) body["name"] = *r.name;
  if (r.topic) body["topic"] = *r.topic;
  body["preset"] = presetOf(r);
  // Keeps the room out of the public directory even with the public_chat preset, which governs who
  // may join.
  body["visibility"] = "private";
  if (r.isDirect) body["is_direct"] = true;
  if (!r.invitees.empty()) body["invite"] = r.invitees;
  // An encryption event the caller supplied stands as it is, and no second one is added beside it.
  if (r.encrypted && !holdsType(state, "m.room.encryption")) {
    state.push_back(
        Json{{"type", "m.room.encryption"}, {"state_key", ""}, {"content", {{"algorithm", kMegolmAlgorithm}}}});
  }
  if (!state.empty()) body["initial_state"] = std::move(state);
  // Set after the caller's creation content is read, so it replaces a type given there.
  if (r.isSpace) creation["type"] = "m.space";
  if (!creation.empty()) body["creation_content"] = std::move(creation);
  if (!levels.is_null()) body["power_level_content_override"] = levels;
  return body;
}

// Reads the finished body rather than the flag, so an encryption event from the caller's initial
// state counts as well. Bad input throws as it does in create. The first match wins, and its
// content is copied out because the body ends with this call.
std::optional<Json> RoomCreation::encryptionOf(const RoomCreationRequest& request) {
  const Json body = requestBody(request);
  const Json* state = jsonArray(body, "initial_state");
  if (!state) return std::nullopt;
  for (const Json& event : *state) {
    const std::string* type = jsonString(event, "type");
    const std::string* stateKey = jsonString(event, "state_key");
    const Json* content = jsonObject(event, "content");
    if (type && *type == "m.room.encryption" && (!stateKey || stateKey->empty()) && content) return *content;
  }
  return std::nullopt;
}

std::string RoomCreation::create(const RoomCreationRequest& request) const {
  const Json body = requestBody(request);
  std::string roomId = serverCall("Raum anlegen", [&] {
    const Json answer = m_requests.post(clientPath({"/createRoom"}), body);
    const std::string* id = jsonString(answer, "room_id");
    if (!id || !isRoomId(*id)) throw NativeError("Raum anlegen: Antwort des Servers ohne room_id");
    return *id;
  });
  if (request.isDirect && !request.invitees.empty()) recordDirect(roomId, request.invitees);
  return roomId;
}

void RoomCreation::recordDirect(const std::string& roomId, const List<Text>& invitees) const {
  const std::string path = clientPath({"/user/", m_requests.ownUserId(), "/account_data/m.direct"});
  // The room already exists by now, so a failure is logged and not thrown; otherwise the caller
  // would lose the new room's id.
  try {
    // The put replaces the whole map, so the existing one is read and extended: {"@a:x": ["!1:x"]}
    // with room !2:x becomes {"@a:x": ["!1:x", "!2:x"]}. An invitee listed twice still gets the
    // room once.
    Json direct = m_requests.getUnlessMissing(path).value_or(Json::object());
    if (!direct.is_object()) direct = Json::object();
    for (const std::string& invitee : invitees) {
      Json& rooms = direct[invitee];
      if (!rooms.is_array()) rooms = Json::array();
      bool known = false;
      for (const Json& id : rooms) known = known || (id.is_string() && id.get_ref<const std::string&>() == roomId);
      if (!known) rooms.push_back(roomId);
    }
    m_requests.put(path, direct);
  } catch (const std::exception& e) {
    nativeLog("m.direct für " + roomId + " nicht geschrieben: " + e.what());
  }
}

}  // namespace diz::native
