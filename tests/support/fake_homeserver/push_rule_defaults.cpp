#include "push_rule_defaults.h"

namespace diz::testing::homeserver {
namespace {

Json match(const char* key, const std::string& pattern) {
  return Json{{"kind", "event_match"}, {"key", key}, {"pattern", pattern}};
}

Json rule(const char* id, Json conditions, Json actions, bool enabled = true) {
  return Json{{"rule_id", id},
              {"default", true},
              {"enabled", enabled},
              {"conditions", std::move(conditions)},
              {"actions", std::move(actions)}};
}

Json tweak(const char* name, Json value) { return Json{{"set_tweak", name}, {"value", std::move(value)}}; }

}  // namespace

Json defaultPushRules(const std::string& userId, const std::string& localpart) {
  const Json highlight = Json::array({"notify", tweak("sound", "default"), Json{{"set_tweak", "highlight"}}});
  const Json notifySound = Json::array({"notify", tweak("sound", "default"), tweak("highlight", false)});
  const Json notifyQuiet = Json::array({"notify", tweak("highlight", false)});
  const Json none = Json::array();

  Json override = Json::array();
  override.push_back(rule(".m.rule.master", Json::array(), none, false));
  override.push_back(rule(".m.rule.suppress_notices", Json::array({match("content.msgtype", "m.notice")}), none));
  override.push_back(rule(
      ".m.rule.invite_for_me",
      Json::array({match("type", "m.room.member"), match("content.membership", "invite"), match("state_key", userId)}),
      notifySound));
  override.push_back(rule(".m.rule.member_event", Json::array({match("type", "m.room.member")}), none));
  override.push_back(rule(
      ".m.rule.is_user_mention",
      Json::array(
          {Json{{"kind", "event_property_contains"}, {"key", "content.m\\.mentions.user_ids"}, {"value", userId}}}),
      highlight));
  override.push_back(
      rule(".m.rule.contains_display_name", Json::array({Json{{"kind", "contains_display_name"}}}), highlight));
  override.push_back(
      rule(".m.rule.is_room_mention",
           Json::array({Json{{"kind", "event_property_is"}, {"key", "content.m\\.mentions.room"}, {"value", true}},
                        Json{{"kind", "sender_notification_permission"}, {"key", "room"}}}),
           Json::array({"notify", Json{{"set_tweak", "highlight"}}})));
  override.push_back(rule(
      ".m.rule.roomnotif",
      Json::array({match("content.body", "@room"), Json{{"kind", "sender_notification_permission"}, {"key", "room"}}}),
      Json::array({"notify", Json{{"set_tweak", "highlight"}}})));
  override.push_back(rule(".m.rule.tombstone", Json::array({match("type", "m.room.tombstone"), match("state_key", "")}),
                          Json::array({"notify", Json{{"set_tweak", "highlight"}}})));
  override.push_back(rule(".m.rule.reaction", Json::array({match("type", "m.reaction")}), none));
  override.push_back(
      rule(".m.rule.server_acl", Json::array({match("type", "m.room.server_acl"), match("state_key", "")}), none));
  override.push_back(rule(
      ".m.rule.suppress_edits",
      Json::array(
          {Json{{"kind", "event_property_is"}, {"key", "content.m\\.relates_to.rel_type"}, {"value", "m.replace"}}}),
      none));

  Json content = Json::array();
  content.push_back(Json{{"rule_id", ".m.rule.contains_user_name"},
                         {"default", true},
                         {"enabled", true},
                         {"pattern", localpart},
                         {"actions", highlight}});

  Json underride = Json::array();
  underride.push_back(rule(".m.rule.call", Json::array({match("type", "m.call.invite")}),
                           Json::array({"notify", tweak("sound", "ring"), tweak("highlight", false)})));
  const Json oneToOne = Json{{"kind", "room_member_count"}, {"is", "2"}};
  underride.push_back(rule(".m.rule.encrypted_room_one_to_one",
                           Json::array({oneToOne, match("type", "m.room.encrypted")}), notifySound));
  underride.push_back(
      rule(".m.rule.room_one_to_one", Json::array({oneToOne, match("type", "m.room.message")}), notifySound));
  underride.push_back(rule(".m.rule.message", Json::array({match("type", "m.room.message")}), notifyQuiet));
  underride.push_back(rule(".m.rule.encrypted", Json::array({match("type", "m.room.encrypted")}), notifyQuiet));

  return Json{{"override", std::move(override)},
              {"content", std::move(content)},
              {"room", Json::array()},
              {"sender", Json::array()},
              {"underride", std::move(underride)}};
}

}  // namespace diz::testing::homeserver
