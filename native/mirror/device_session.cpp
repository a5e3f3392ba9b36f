/*
 * Reads and writes the session's JSON text, taking two input layouts but writing only the nested
 * one.
 */
#include "mirror/device_session.h"

#include "event/json_fields.h"
#include "net/json.h"
#include "runtime/native_error.h"

namespace diz::native {

namespace {
// The section's value wins, even an empty one; the top level is asked only when the section yields
// no string.
std::string pick(const Json& root, const char* section, const char* key) {
  if (const Json* inner = jsonObject(root, section)) {
    if (const std::string* v = jsonString(*inner, key)) return *v;
  }
  if (const std::string* v = jsonString(root, key)) return *v;
  return {};
}
}  // namespace

DeviceSession DeviceSession::parse(const std::string& json) {
  // With exceptions off a syntax error gives a discarded value, so no parser message that could
  // quote the token arises.
  const Json root = Json::parse(json, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    throw NativeError("Gerätesitzung nicht lesbar: kein JSON-Objekt");
  }
  DeviceSession s;
  s.userId = pick(root, "meta", "user_id");
  s.deviceId = pick(root, "meta", "device_id");
  s.accessToken = pick(root, "tokens", "access_token");
  return s;
}

std::string DeviceSession::toJson() const {
  Json root = Json::object();
  root["meta"] = Json{{"user_id", userId}, {"device_id", deviceId}};
  root["tokens"] = Json{{"access_token", accessToken}};
  return jsonText(root);
}

}  // namespace diz::native
