// Everything the fake server knows, behind one mutex. Handlers run with the mutex held; a long
// poll waits on `changed`, which is notified whenever the stream position moves; tests that
// wait for a request to arrive or to be answered wait on `received`.
#pragma once

#include "account_store.h"
#include "device_key_store.h"
#include "id_generator.h"
#include "media_store.h"
#include "presence_store.h"
#include "push_rule_store.h"
#include "room_key_store.h"
#include "room_store.h"
#include "signing_key_store.h"
#include "stream_clock.h"
#include "test_controls.h"
#include "unread_counter.h"
#include "user_data_store.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace diz::testing::homeserver {

struct ServerState {
  explicit ServerState(const std::string& name) : serverName(name), accounts(name, ids), rooms(clock, ids) {}

  std::string serverName;
  // The shared secret of the JWT login; empty: that login type is not offered.
  std::string jwtSecret;
  // The token of the server's administrator (the app server beside it holds it): the admin API's
  // password reset takes only this one.
  std::string adminToken;
  // Whether the first signing keys of an account need the password too, as older servers ask.
  bool authForFirstSigningKeys = false;
  // user id -> until when the account may replace its signing keys without the password, as an
  // administrator allowed it.
  std::map<std::string, std::chrono::system_clock::time_point> signingReplaceableUntil;
  // Whether POST /_matrix/client/v1/login/get_token is offered (servers leave it off unless
  // configured) and whether it asks for the password first (user-interactive auth), as servers
  // do by default once it is on.
  bool loginTokensOffered = false;
  bool loginTokensNeedAuth = true;
  std::mutex mutex;
  std::condition_variable changed;
  std::condition_variable received;
  bool stopping = false;

  StreamClock clock;
  IdGenerator ids;
  AccountStore accounts;
  RoomStore rooms;
  UserDataStore userData;
  DeviceKeyStore deviceKeys;
  SigningKeyStore signingKeys;
  PresenceStore presence;
  MediaStore media;
  PushRuleStore pushRules;
  RoomKeyStore roomKeys;
  UnreadCounter unread;
  TestControls controls;
  // Every accepted report, in order: {"room_id","event_id","reporter","reason" (when sent)}.
  nlohmann::ordered_json reports = nlohmann::ordered_json::array();
  // The plugin services beside the API: "zeit" (space -> board -> channel), "videos" (space -> ids),
  // "aufrufe" (every accepted board call of the time service).
  nlohmann::ordered_json pluginServices = nlohmann::ordered_json::object();
};

}  // namespace diz::testing::homeserver
