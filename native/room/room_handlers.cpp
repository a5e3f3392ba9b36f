/*
 * Binds operation ids to lambdas the dispatcher runs with decoded arguments. A lambda builds its
 * RoomRequests from the mirror's client and user id, wraps it in a short-lived operations object
 * and makes the call, so nothing is kept between calls. Exceptions leave the lambda and become
 * error or panic frames in the dispatcher. Where a server change also matters locally, as with
 * encryption and invites, the local step follows the request and is skipped when the request
 * throws.
 */
#include "room/room_handlers.h"

#include "crypto/device_keys.h"
#include "handle/mirror_object.h"
#include "mirror/room_crypto_facts.h"
#include "mirror/server_state.h"
#include "room/membership_operations.h"
#include "room/notify_rules.h"
#include "room/room_administration.h"
#include "room/room_creation.h"
#include "room/room_requests.h"
#include "runtime/dispatcher.h"
#include "runtime/native_log.h"

#include <chrono>

namespace diz::native {
namespace {

// The result holds a reference to the client, not a copy, so it must not outlive that client; the
// handlers use it within one statement.
RoomRequests requestsOf(const DizSpiegel& mirror) {
  const MirrorObject& m = mirror.as<MirrorObject>();
  return RoomRequests(m.client(), m.userId());
}

// A room switched to encrypted here counts as encrypted from the next message on, before the
// sync brings the event: the switch goes into the stored state at once. When that fails, the
// room's next send asks the server.
void keepSwitchedEncryption(MirrorObject& mirror, const std::string& roomId) {
  // Wall-clock milliseconds for the record's time field: 1.5 seconds after the epoch gives 1500.
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  FetchedState switched;
  // The empty string is the state key, under which Matrix keeps a room's one encryption state. The
  // content is stored as JSON text, with the own user as sender.
  switched.records.push_back(StateEventRecord{"m.room.encryption", "",
                                              Json{{"algorithm", crypto::kMegolmAlgorithm}}.dump(), mirror.userId(),
                                              static_cast<I64>(now)});
  switched.memberships.emplace_back();
  // The server has already accepted the switch by now. Letting the exception out would report a
  // failure for an operation that took effect.
  try {
    ServerState::keep(mirror, roomId, switched);
  } catch (const std::exception& e) {
    nativeLog("Verschlüsselung von " + roomId + " nicht vorgemerkt: " + e.what());
  }
}

// The dispatcher moves the decoded arguments into the handlers: taken by value, they are not copied.
// NOLINTBEGIN(performance-unnecessary-value-param)
void registerMembershipHandlers(Dispatcher& d) {
  // The parameters must match the argument tuple of OpInfo<34>, since the dispatcher applies the
  // decoded tuple to the lambda. A Unit result is not encoded: the reply is the bare success
  // frame.
  d.registerHandler<34>([](DizSpiegel m, Text roomIdOrAlias) -> Unit {
    MembershipOperations(requestsOf(m)).join(roomIdOrAlias);
    return {};
  });
  d.registerHandler<99>([](DizSpiegel m, Text roomId) -> Unit {
    MembershipOperations(requestsOf(m)).leave(roomId);
    return {};
  });
  d.registerHandler<96>([](DizSpiegel m, Text roomId) -> Unit {
    MembershipOperations(requestsOf(m)).forget(roomId);
    return {};
  });
  // History is shared only once invite has returned, so an invitation that throws shares nothing.
  // An exception from the sharing itself fails the call although the invitation was already made.
  d.registerHandler<38>([](DizSpiegel m, Text roomId, Text userId) -> Unit {
    MembershipOperations(requestsOf(m)).invite(roomId, userId);
    shareHistoryWithInvited(m.as<MirrorObject>(), roomId, userId);
    return {};
  });
  // The reason stays optional down to the operation, so an absent one arrives as none and not as
  // empty text. The ban below does the same.
  d.registerHandler<70>([](DizSpiegel m, Text roomId, Text userId, Opt<Text> reason) -> Unit {
    MembershipOperations(requestsOf(m)).kick(roomId, userId, reason);
    return {};
  });
  d.registerHandler<95>([](DizSpiegel m, Text roomId, Text userId, Opt<Text> reason) -> Unit {
    MembershipOperations(requestsOf(m)).ban(roomId, userId, reason);
    return {};
  });
  d.registerHandler<39>([](DizSpiegel m, Text roomId, Text userId) -> Unit {
    MembershipOperations(requestsOf(m)).unban(roomId, userId);
    return {};
  });
}

void registerAdministrationHandlers(Dispatcher& d) {
  d.registerHandler<54>([](DizSpiegel m, Text roomId, Text userId, I64 level) -> Unit {
    RoomAdministration(requestsOf(m)).setPowerLevel(roomId, userId, level);
    return {};
  });
  d.registerHandler<65>([](DizSpiegel m, Text roomId, Text avatarUri) -> Unit {
    RoomAdministration(requestsOf(m)).setAvatar(roomId, avatarUri);
    return {};
  });
  d.registerHandler<66>([](DizSpiegel m, Text roomId, Text name) -> Unit {
    RoomAdministration(requestsOf(m)).setName(roomId, name);
    return {};
  });
  d.registerHandler<67>([](DizSpiegel m, Text roomId, Text topic) -> Unit {
    RoomAdministration(requestsOf(m)).setTopic(roomId, topic);
    return {};
  });
  // The order matters: if enableEncryption throws, the stored state is left alone, and a room the
  // server did not switch is not marked as encrypted.
  d.registerHandler<102>([](DizSpiegel m, Text roomId) -> Unit {
    RoomAdministration(requestsOf(m)).enableEncryption(roomId);
    keepSwitchedEncryption(m.as<MirrorObject>(), roomId);
    return {};
  });
  d.registerHandler<56>([](DizSpiegel m, Text roomId, Text eventId, Text reason) -> Unit {
    RoomAdministration(requestsOf(m)).report(roomId, eventId, reason);
    return {};
  });
}

void registerCreationAndRuleHandlers(Dispatcher& d) {
  d.registerHandler<64>([](DizSpiegel m, Opt<Text> name, Opt<Text> topic, Bool encrypted, Bool isSpace, Bool isDirect,
                           Bool open, List<Text> invitees, Text initialState, Opt<Text> creationContent,
                           Opt<Text> powerLevels) -> Text {
    // The fields are filled by position, so this list must keep the order of RoomCreationRequest.
    // Swapping two of the four neighbouring flags, say isSpace and isDirect, would still compile
    // and make the wrong kind of room.
    RoomCreationRequest r{std::move(name),
                          std::move(topic),
                          encrypted,
                          isSpace,
                          isDirect,
                          open,
                          std::move(invitees),
                          std::move(initialState),
                          std::move(creationContent),
                          std::move(powerLevels)};
    // RoomCreation keeps only a reference to the temporary RoomRequests, which lives until the end
    // of this statement. Storing the RoomCreation in a variable for later use would leave that
    // reference dangling.
    std::string roomId = RoomCreation(requestsOf(m)).create(r);
    // create takes the request by const reference, so r is still whole here and describes the room
    // just made. A room made without encryption yields none and gets no local record.
    if (const std::optional<Json> encryption = RoomCreation::encryptionOf(r)) {
      keepMadeEncrypted(m.as<MirrorObject>(), roomId, *encryption);
    }
    return roomId;
  });
  d.registerHandler<35>([](DizSpiegel m, Text roomId, Text level) -> Unit {
    NotifyRules(requestsOf(m)).setLevel(roomId, level);
    return {};
  });
  // Unlike the Unit handlers, this one has a payload: the number follows the success byte in the
  // reply.
  d.registerHandler<69>([](DizSpiegel m) -> U32 { return NotifyRules(requestsOf(m)).removeRoomRules(); });
}
// NOLINTEND(performance-unnecessary-value-param)

}  // namespace

// These registrations replace the "noch nicht verfügbar" fallbacks. The dispatcher's table has no
// lock, so this must be finished before another thread dispatches. No id appears in two groups, so
// the order of the three calls is free.
void registerRoomHandlers(Dispatcher& dispatcher) {
  registerMembershipHandlers(dispatcher);
  registerAdministrationHandlers(dispatcher);
  registerCreationAndRuleHandlers(dispatcher);
}

}  // namespace diz::native
