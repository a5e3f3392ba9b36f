/*
 * Carries out single requests for a logged-in session: presence, profile, room state, redaction,
 * search, upload, push rules, account data and password. Arguments are checked first, so bad input
 * fails before a request leaves; then the request runs inside serverCall, which turns failures
 * into NativeError. Answers are read leniently where a field may be absent, and strictly where the
 * result depends on it, such as an event id. No state is kept between calls.
 */
#include "timeline/session_operations.h"

#include "net/json.h"
#include "runtime/native_error.h"
#include "timeline/server_call.h"

#include <algorithm>
#include <regex>

namespace diz::native {
namespace {

using net::MatrixClient;

// A missing key, a null and a value of another type all count as absent. An empty string is
// returned as a value, so callers that need text check for it themselves.
std::optional<std::string> optionalText(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Refuses fractions such as 1.5 and numbers written as text.
bool isInteger(const Json& value) { return value.is_number_integer() || value.is_number_unsigned(); }

// Seen in the text of the server's 401 answer to the first password request.
std::optional<std::string> sessionFromRefusal(const std::string& text) {
  // From "session": "abc" it takes abc. An empty value or one over 200 characters does not match,
  // and the caller then goes on without a session.
  static const std::regex pattern("\"session\"\\s*:\\s*\"([^\"]{1,200})\"");
  std::smatch match;
  if (std::regex_search(text, match, pattern)) return match[1].str();
  return std::nullopt;
}

}  // namespace

net::CallOptions SessionOperations::options() const {
  net::CallOptions o;
  o.timeout = m_tuning.requestTimeout;
  return o;
}

PresenceRecord SessionOperations::presence(const std::string& userId) const {
  // An empty id would otherwise give the path "/presence//status".
  requireNonEmpty(userId, "Nutzer-ID");
  return serverCall("Anwesenheit lesen", [&] {
    const Json answer = m_client.get(clientPath({"/presence/", userId, "/status"}), {}, options());
    PresenceRecord record;
    record.userId = userId;
    record.presence = optionalText(answer, "presence").value_or("offline");
    if (const auto ago = answer.find("last_active_ago"); ago != answer.end() && isInteger(*ago)) {
      // The server sends an age, the record holds a point in time: at 1000000 an age of 4000 gives
      // 996000. A negative age counts as 0, so the result does not lie in the future. Without a
      // usable age the field stays as the record was created.
      record.lastActiveTs = nowMillis() - std::max<std::int64_t>(0, ago->get<std::int64_t>());
    }
    record.statusMessage = optionalText(answer, "status_msg");
    return record;
  });
}

void SessionOperations::setPresence(const std::string& presence) const {
  if (presence != "online" && presence != "unavailable" && presence != "offline") {
    throw NativeError("Anwesenheit \"" + presence + "\" gibt es nicht");
  }
  serverCall("Anwesenheit setzen", [&] {
    m_client.put(clientPath({"/presence/", m_userId, "/status"}), Json{{"presence", presence}}, options());
  });
}

List<StateKeyContent> SessionOperations::fetchAll(const std::string& roomId, const std::string& eventType) const {
  requireNonEmpty(roomId, "Raum-ID");
  requireNonEmpty(eventType, "Ereignistyp");
  return serverCall("Zustand lesen", [&] {
    const Json answer = m_client.get(clientPath({"/rooms/", roomId, "/state"}), {}, options());
    if (!answer.is_array()) throw NativeError("Zustand von " + roomId + ": Antwort ist keine Liste");
    List<StateKeyContent> out;
    for (const Json& event : answer) {
      // The request brings the room's whole state and the type is filtered here. An event without
      // a readable type differs from any eventType and is passed over without a log line.
      if (!event.is_object() || optionalText(event, "type") != eventType) continue;
      const auto stateKey = optionalText(event, "state_key");
      const auto content = event.find("content");
      // An empty state_key is valid and kept; a missing one marks the event as malformed.
      if (!stateKey || content == event.end() || !content->is_object()) {
        nativeLog("Zustand von " + roomId + ": fehlerhaftes Ereignis übersprungen");
        continue;
      }
      out.push_back(StateKeyContent{*stateKey, content->dump()});
    }
    return out;
  });
}

List<StateLogEntry> SessionOperations::stateLog(const std::string& roomId) const {
  requireNonEmpty(roomId, "Raum-ID");
  return serverCall("Zustandsverlauf lesen", [&] {
    List<StateLogEntry> newestFirst;
    std::string from;
    // Bounds the work in long rooms: 3 pages of 100 look at no more than 300 events, so the log
    // may begin after the room's start.
    for (int page = 0; page < m_tuning.stateLogPages; ++page) {
      net::Query query{{"dir", "b"}, {"limit", std::to_string(m_tuning.stateLogPageSize)}};
      if (!from.empty()) query.emplace_back("from", from);
      const Json answer = m_client.get(clientPath({"/rooms/", roomId, "/messages"}), query, options());
      const auto chunk = answer.find("chunk");
      // Ends the walk but keeps what earlier pages brought.
      if (chunk == answer.end() || !chunk->is_array()) break;
      for (const Json& event : *chunk) {
        // Ordinary messages have no state_key and are skipped silently; an event that has one but
        // lacks another field is logged below.
        if (!event.is_object() || !event.contains("state_key")) continue;
        const auto type = optionalText(event, "type");
        const auto stateKey = optionalText(event, "state_key");
        const auto sender = optionalText(event, "sender");
        const auto content = event.find("content");
        const auto ts = event.find("origin_server_ts");
        if (!type || !stateKey || !sender || content == event.end() || !content->is_object() || ts == event.end() ||
            !isInteger(*ts)) {
          nativeLog("Zustandsverlauf von " + roomId + ": fehlerhaftes Ereignis übersprungen");
          continue;
        }
        newestFirst.push_back(StateLogEntry{*type, *stateKey, *sender, content->dump(), ts->get<std::int64_t>()});
      }
      const auto end = optionalText(answer, "end");
      // Following a token that does not move on would fetch the same page again and list its
      // entries twice.
      if (!end || end->empty() || *end == from || chunk->empty()) break;
      from = *end;
    }
    // Pages run backwards in time, the result forwards: entries 9, 8 and then 7, 6 come out as 6,
    // 7, 8, 9.
    std::reverse(newestFirst.begin(), newestFirst.end());
    return newestFirst;
  });
}

void SessionOperations::changePassword(const std::string& currentPassword, const std::string& newPassword) const {
  requireNonEmpty(newPassword, "Neues Passwort");
  const std::string target = clientPath({"/account/password"});
  Json body{{"new_password", newPassword}};
  net::CallOptions secret = options();
  // Used for both requests below: the first body holds the new password, the second holds both.
  secret.secrets = {currentPassword, newPassword};
  std::optional<std::string> session;
  try {
    // Sent without authentication on purpose: the 401 it usually draws carries the session id that
    // the second request has to name.
    m_client.post(target, body, secret);
    return;  // the server asked for no authentication
  } catch (const net::MatrixError& e) {
    // Any status other than 401 is a real failure and ends the change here.
    if (e.status() != 401) rethrowAsNativeError("Passwort ändern");
    session = sessionFromRefusal(e.what());
  } catch (...) {
    rethrowAsNativeError("Passwort ändern");
  }
  Json auth{{"type", "m.login.password"},
            {"identifier", {{"type", "m.id.user"}, {"user", m_userId}}},
            {"password", currentPassword}};
  // Without a session id the field is left out and the request is still made.
  if (session) auth["session"] = *session;
  body["auth"] = std::move(auth);
  // There is no third try: a 401 here, for instance for a wrong current password, reaches the
  // caller as NativeError.
  serverCall("Passwort ändern", [&] { m_client.post(target, body, secret); });
}

ProfileRecord SessionOperations::profile(const std::string& userId) const {
  requireNonEmpty(userId, "Nutzer-ID");
  return serverCall("Profil lesen", [&] {
    const Json answer = m_client.get(clientPath({"/profile/", userId}), {}, options());
    // A field the user has not set stays empty and is not an error.
    return ProfileRecord{optionalText(answer, "displayname"), optionalText(answer, "avatar_url")};
  });
}

std::string SessionOperations::redact(const std::string& roomId, const std::string& eventId,
                                      const Opt<Text>& reason) const {
  requireNonEmpty(roomId, "Raum-ID");
  requireNonEmpty(eventId, "Ereignis-ID");
  // An explicit object, so that the body is {} when there is no reason; a default Json would be
  // sent as null.
  Json body = Json::object();
  if (reason) body["reason"] = *reason;
  return serverCall("Löschen", [&] {
    // The transaction id is drawn once, while the path is built, so each repeat uses the same path
    // and the server can recognise it.
    const Json answer =
        putWithRetries(m_client, clientPath({"/rooms/", roomId, "/redact/", eventId, "/", m_client.newTransactionId()}),
                       body, m_tuning);
    const auto id = optionalText(answer, "event_id");
    if (!id || id->empty()) throw NativeError("Löschen: Antwort des Servers ohne event_id");
    return *id;
  });
}

List<UserSearchRecord> SessionOperations::searchUsers(const std::string& term, int limit) const {
  // 0 and negative limits become 10, 500 becomes 100, and 7 stays 7.
  const int bounded = std::clamp(limit <= 0 ? 10 : limit, 1, 100);
  return serverCall("Nutzersuche", [&] {
    const Json answer = m_client.post(clientPath({"/user_directory/search"}),
                                      Json{{"search_term", term}, {"limit", bounded}}, options());
    List<UserSearchRecord> out;
    const auto results = answer.find("results");
    // An answer without a result list counts as no hits.
    if (results == answer.end() || !results->is_array()) return out;
    for (const Json& r : *results) {
      const auto userId = r.is_object() ? optionalText(r, "user_id") : std::nullopt;
      if (!userId) {
        nativeLog("Nutzersuche: fehlerhafter Treffer übersprungen");
        continue;
      }
      out.push_back(UserSearchRecord{*userId, optionalText(r, "display_name"), optionalText(r, "avatar_url")});
      // Keeps to the limit even if the server sends more; skipped hits do not count towards it.
      if (static_cast<int>(out.size()) >= bounded) break;
    }
    return out;
  });
}

// An empty address passes the check and is sent as an empty avatar_url. For others just the prefix
// is compared.
void SessionOperations::setAvatar(const std::string& avatarUri) const {
  // Other members' clients load it: only media of a home server, never an arbitrary address.
  if (!avatarUri.empty() && avatarUri.rfind("mxc://", 0) != 0) {
    throw NativeError("Profilbild: nur mxc-Adressen sind erlaubt");
  }
  serverCall("Profilbild setzen", [&] {
    m_client.put(clientPath({"/profile/", m_userId, "/avatar_url"}), Json{{"avatar_url", avatarUri}}, options());
  });
}

void SessionOperations::setDisplayName(const std::string& displayName) const {
  serverCall("Anzeigename setzen", [&] {
    m_client.put(clientPath({"/profile/", m_userId, "/displayname"}), Json{{"displayname", displayName}}, options());
  });
}

void SessionOperations::setPushRuleEnabled(const std::string& kind, const std::string& ruleId, bool enabled) const {
  // The kind becomes a path segment, so it has to match one of these names exactly, including
  // case.
  static const char* const kinds[] = {"override", "underride", "sender", "room", "content"};
  if (std::none_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return kind == k; })) {
    throw NativeError("Push-Regel: Art \"" + kind + "\" gibt es nicht");
  }
  requireNonEmpty(ruleId, "Regel-ID");
  serverCall("Push-Regel schalten", [&] {
    m_client.put(clientPath({"/pushrules/global/", kind, "/", ruleId, "/enabled"}), Json{{"enabled", enabled}},
                 options());
  });
}

std::string SessionOperations::upload(const Bytes& bytes, const std::string& fileName,
                                      const std::string& mimeType) const {
  return serverCall("Hochladen", [&] {
    net::CallOptions o = options();
    // Replaces the ordinary request timeout for this call alone.
    o.timeout = m_tuning.uploadTimeout;
    // The size is given explicitly, so zero bytes inside the file do not cut it short. This is a
    // full copy, so the file is in memory twice during the upload.
    const std::string data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return m_client.upload(data, fileName, mimeType.empty() ? "application/octet-stream" : mimeType, o);
  });
}

std::string SessionOperations::writeState(const std::string& roomId, const std::string& eventType,
                                          const std::string& stateKey, const std::string& contentJson) const {
  requireNonEmpty(roomId, "Raum-ID");
  requireNonEmpty(eventType, "Ereignistyp");
  // Parsed outside serverCall, because parseContentObject already throws NativeError with a
  // finished text.
  const Json content = parseContentObject(contentJson, "Zustandsinhalt");
  std::string target = clientPath({"/rooms/", roomId, "/state/", eventType});
  // With an empty state key the path ends at the event type; otherwise the key follows as one more
  // encoded segment.
  if (!stateKey.empty()) target += "/" + MatrixClient::escape(stateKey);
  return serverCall("Zustand schreiben", [&] {
    // A plain put, made once: unlike redact(), this path has no transaction id.
    const Json answer = m_client.put(target, content, options());
    const auto id = optionalText(answer, "event_id");
    if (!id || id->empty()) throw NativeError("Zustand schreiben: Antwort des Servers ohne event_id");
    return *id;
  });
}

void SessionOperations::setAccountData(const std::string& type, const std::string& contentJson) const {
  requireNonEmpty(type, "Kontodaten-Typ");
  // Subject to the same size limit and object check as room state.
  const Json content = parseContentObject(contentJson, "Kontodaten");
  serverCall("Kontodaten schreiben", [&] {
    m_client.put(clientPath({"/user/", m_userId, "/account_data/", type}), content, options());
  });
}

}  // namespace diz::native
