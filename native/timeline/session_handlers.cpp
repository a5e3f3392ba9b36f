/*
 * Connects numbered calls from the client to the session operations. Each handler receives its
 * decoded arguments, builds a short-lived SessionOperations from the session's client and user id,
 * and forwards the call. Operations without a result answer Unit. Argument checks and error texts
 * are left to SessionOperations, so the handlers hold no logic of their own.
 */
#include "timeline/session_handlers.h"

#include "handle/session_object.h"
#include "runtime/dispatcher.h"
#include "timeline/session_operations.h"

namespace diz::native {
namespace {

// Built anew for each call, so nothing carries over from one operation to the next.
SessionOperations on(const DizSession& session) {
  const SessionObject& s = session.as<SessionObject>();
  return SessionOperations(s.client(), s.userId());
}

}  // namespace

// The dispatcher moves the decoded arguments into the handlers: taken by value, they are not copied.
// NOLINTBEGIN(performance-unnecessary-value-param)
void registerSessionHandlers(Dispatcher& d) {
  // The number is what identifies the operation to callers, so changing it changes which handler a
  // call reaches.
  d.registerHandler<2>([](DizSession s, Text userId) { return on(s).presence(userId); });
  // The return type is spelled out because it cannot be deduced from "return {}".
  d.registerHandler<3>([](DizSession s, Text presence) -> Unit {
    on(s).setPresence(presence);
    return {};
  });
  d.registerHandler<5>([](DizSession s, Text room, Text type) { return on(s).fetchAll(room, type); });
  d.registerHandler<6>([](DizSession s, Text room) { return on(s).stateLog(room); });
  d.registerHandler<8>([](DizSession s, Text current, Text next) -> Unit {
    on(s).changePassword(current, next);
    return {};
  });
  d.registerHandler<9>([](DizSession s, Text userId) { return on(s).profile(userId); });
  // The reason is optional and is passed on as such, so redact() can tell a missing one from an
  // empty one.
  d.registerHandler<11>(
      [](DizSession s, Text room, Text eventId, Opt<Text> reason) { return on(s).redact(room, eventId, reason); });
  d.registerHandler<14>([](DizSession s, Text term, I32 limit) { return on(s).searchUsers(term, limit); });
  d.registerHandler<16>([](DizSession s, Text uri) -> Unit {
    on(s).setAvatar(uri);
    return {};
  });
  d.registerHandler<17>([](DizSession s, Text name) -> Unit {
    on(s).setDisplayName(name);
    return {};
  });
  d.registerHandler<18>([](DizSession s, Text kind, Text ruleId, Bool enabled) -> Unit {
    on(s).setPushRuleEnabled(kind, ruleId, enabled);
    return {};
  });
  d.registerHandler<20>(
      [](DizSession s, Bytes bytes, Text fileName, Text mimeType) { return on(s).upload(bytes, fileName, mimeType); });
  d.registerHandler<21>([](DizSession s, Text room, Text type, Text stateKey, Text content) {
    return on(s).writeState(room, type, stateKey, content);
  });
  d.registerHandler<22>([](DizSession s, Text type, Text content) -> Unit {
    on(s).setAccountData(type, content);
    return {};
  });
}
// NOLINTEND(performance-unnecessary-value-param)

}  // namespace diz::native
