/*
 * Reads a space's settings and builds the contents written back, treating anything but a
 * well-formed boolean as if the key were not set. The two reads differ only in failure: a writer
 * needs the one that throws, since saving on top of a fallback object would lose the stored keys.
 */
#include "spaces/settings_parts/space_setting_reads.h"

#include "backend/base/error_text.h"
#include "backend/state/room_state_access.h"
#include "log/dev_log.h"

namespace diz::spacenav {

bool settingFlag(const Json& content, const char* key) {
  if (!content.is_object()) return false;
  const auto flag = content.find(key);
  return flag != content.end() && flag->is_boolean() && flag->get<bool>();
}

bool linkPreviewsOn(const Json& content) {
  if (!content.is_object()) return true;
  const auto flag = content.find("enabled");
  // Only a real false turns previews off: {"enabled": "false"} holds a text and leaves them on.
  return !(flag != content.end() && flag->is_boolean() && !flag->get<bool>());
}

Json inviteApprovalContent(const Json& current, bool value) {
  Json content = Json::object();
  // From {"require_biometric": true, "x": 1} and value true this gives true, false, true: the
  // missing flag becomes an explicit false and "x" is gone.
  content["require_biometric"] = settingFlag(current, "require_biometric");
  content["prevent_screenshots"] = settingFlag(current, "prevent_screenshots");
  content["require_invite_approval"] = value;
  return content;
}

Json withSettingFlag(const Json& current, const char* key, bool value) {
  Json content = current.is_object() ? current : Json::object();
  content[key] = value;
  return content;
}

Json readSpaceSettingOrFail(backend::RoomStateAccess& state, const QString& spaceId, const QString& type) {
  const std::optional<Json> content = state.readState(spaceId, type, QString());
  if (content && content->is_object()) return *content;
  // A missing event is no failure, so the first switch set in a space starts from an empty object.
  return Json::object();
}

Json readSpaceSettingLogged(backend::RoomStateAccess& state, const QString& spaceId, const QString& type) {
  try {
    return readSpaceSettingOrFail(state, spaceId, type);
  } catch (...) {
    log::devLog(QStringLiteral("Space"), type + QStringLiteral(" in ") + spaceId + QStringLiteral(" nicht lesbar: ") +
                                             backend::errorText(std::current_exception()));
  }
  return Json::object();
}

}  // namespace diz::spacenav
