#include "room/notify_rules.h"

#include "event/json_fields.h"
#include "event/matrix_id.h"
#include "net/json.h"
#include "runtime/native_error.h"
#include "timeline/server_call.h"

#include <vector>

namespace diz::native {
namespace {

std::string rulePath(const char* kind, const std::string& ruleId) {
  return clientPath({"/pushrules/global/", kind, "/", ruleId});
}

Json roomOverride(const std::string& roomId) {
  return Json{{"conditions", Json::array({Json{{"kind", "event_match"}, {"key", "room_id"}, {"pattern", roomId}}})},
              {"actions", Json::array()}};
}

// An override of the form roomOverride() writes: named by the room id, one condition on it.
bool isRoomOverride(const Json& rule, const std::string& ruleId) {
  const Json* conditions = jsonArray(rule, "conditions");
  if (!conditions || conditions->size() != 1) return false;
  const Json& condition = conditions->front();
  const std::string* kind = jsonString(condition, "kind");
  const std::string* key = jsonString(condition, "key");
  const std::string* pattern = jsonString(condition, "pattern");
  return kind && *kind == "event_match" && key && *key == "room_id" && pattern && *pattern == ruleId;
}

// Whether one of the rule's actions is the string "notify".
bool notifies(const Json& rule) {
  const Json* actions = jsonArray(rule, "actions");
  if (!actions) return false;
  for (const Json& action : *actions) {
    if (action.is_string() && action.get_ref<const std::string&>() == "notify") return true;
  }
  return false;
}

// The ids of the rules of one kind that are named by a room id, are not the server's defaults
// and notify: the levels this app sets have no actions and stay.
std::vector<std::string> roomNamedRules(const Json& global, const char* kind) {
  std::vector<std::string> out;
  const Json* rules = jsonArray(global, kind);
  if (!rules) return out;
  for (const Json& rule : *rules) {
    const std::string* id = jsonString(rule, "rule_id");
    const Json* isDefault = jsonMember(rule, "default");
    if (!id || !isRoomId(*id) || (isDefault && isDefault->is_boolean() && isDefault->get<bool>())) continue;
    if (std::string(kind) == "override" && !isRoomOverride(rule, *id)) continue;
    if (!notifies(rule)) continue;
    out.push_back(*id);
  }
  return out;
}

}  // namespace

void NotifyRules::setLevel(const std::string& roomId, const std::string& level) const {
  requireRoomId(roomId);
  if (level != "alles" && level != "erwaehnungen" && level != "nichts") {
    throw NativeError("Benachrichtigungsstufe \"" + level + "\" gibt es nicht");
  }
  serverCall("Benachrichtigungsstufe setzen", [&] {
    // The new rule first, then the other one goes: no moment in which the room notifies more.
    if (level == "nichts") {
      m_requests.put(rulePath("override", roomId), roomOverride(roomId));
      m_requests.remove(rulePath("room", roomId));
    } else if (level == "erwaehnungen") {
      m_requests.put(rulePath("room", roomId), Json{{"actions", Json::array()}});
      m_requests.remove(rulePath("override", roomId));
    } else {
      m_requests.remove(rulePath("override", roomId));
      m_requests.remove(rulePath("room", roomId));
    }
  });
}

U32 NotifyRules::removeRoomRules() const {
  return serverCall("Raum-Push-Regeln entfernen", [&] {
    const Json answer = m_requests.get(clientPath({"/pushrules/"}));
    const Json* global = jsonObject(answer, "global");
    if (!global) throw NativeError("Raum-Push-Regeln entfernen: Antwort des Servers ohne \"global\"");
    U32 removed = 0;
    for (const char* kind : {"override", "room"}) {
      for (const std::string& id : roomNamedRules(*global, kind)) {
        if (m_requests.remove(rulePath(kind, id))) ++removed;
      }
    }
    return removed;
  });
}

}  // namespace diz::native
