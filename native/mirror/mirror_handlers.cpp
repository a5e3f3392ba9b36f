/*
 * Connects numbered operations to the mirror engine. The opening operations collect their
 * arguments into an OpeningPlace, let MirrorOpening build the mirror and pass the result through
 * one tuning step before returning it. The remaining mirror operations take that handle, reach its
 * MirrorCore through coreOf and forward the call. Checks and errors come from the layers below, so
 * the handlers add no rules of their own beyond turning an empty device id into no value.
 */
#include "mirror/mirror_handlers.h"

#include "crypto/key_backup.h"
#include "handle/mirror_object.h"
#include "mirror/mirror_core.h"
#include "mirror/mirror_opening.h"
#include "runtime/dispatcher.h"

namespace diz::native {

namespace {
// The reference points into the object behind the handle, so it must not be kept beyond the
// handler that holds the handle.
MirrorCore& coreOf(const DizSpiegel& mirror) { return mirror.as<MirrorObject>().core(); }

// The order has to follow the fields of OpeningPlace. The address and the directory are both Text,
// so swapping them would still compile.
OpeningPlace place(Text homeServer, List<Text> roots, Text storeDirectory, Opt<Text> storeKey) {
  return OpeningPlace{std::move(homeServer), std::move(roots), std::move(storeDirectory), std::move(storeKey)};
}
}  // namespace

// The dispatcher moves the decoded arguments into the handlers: taken by value, they are not copied.
// NOLINTBEGIN(performance-unnecessary-value-param)
// The second argument of every opening is always empty, the client id and receipt of the
// installation are not needed by the core yet.
void registerMirrorHandlers(Dispatcher& d, const SyncTuning& sync, const crypto::BackupTuning& backup) {
  // Before the handle leaves, so that its first cycle already has them.
  auto tuned = [sync, backup](DizSpiegel mirror) {
    // Both tunings are captured by value, because the references given to registerMirrorHandlers
    // may be gone by the time an operation runs.
    coreOf(mirror).setSyncTuning(sync);
    // The backup is a pointer that may be null, in which case its tuning is skipped.
    if (crypto::KeyBackup* keys = mirror.as<MirrorObject>().backup()) keys->setTuning(backup);
    return mirror;
  };
  // Yields a session object and not a mirror: no store is opened, so there is nothing to tune. The
  // unnamed parameters keep their places because arguments are matched by position.
  d.registerHandler<1>([](Text homeServer, Text, Text, Text, Text userId, Text deviceId, Text accessToken,
                          List<Text> roots) -> DizSession {
    return MirrorOpening::takeOverSession(homeServer, userId, deviceId, accessToken, roots);
  });
  // Reopens a store with the kept device session, which atStart may complete from the store's own
  // record.
  d.registerHandler<41>([tuned](Text homeServer, Text, Text, Text, List<Text> roots, Text storeDirectory,
                                Opt<Text> storeKey, Text deviceSession) -> DizSpiegel {
    return tuned(MirrorOpening::atStart(
        place(std::move(homeServer), std::move(roots), std::move(storeDirectory), std::move(storeKey)), deviceSession));
  });
  // Takes the result of a login made elsewhere, so no login request is sent from here.
  d.registerHandler<89>([tuned](Text homeServer, Text, Text, Text, List<Text> roots, Text storeDirectory,
                                Opt<Text> storeKey, Text userId, Text deviceId, Text accessToken) -> DizSpiegel {
    return tuned(MirrorOpening::afterLogin(
        place(std::move(homeServer), std::move(roots), std::move(storeDirectory), std::move(storeKey)), userId,
        deviceId, accessToken));
  });
  // The user id is both sent with the password and compared with the account the server answers.
  d.registerHandler<30>([tuned](Text homeServer, Text, Text, Text, List<Text> roots, Text storeDirectory,
                                Opt<Text> storeKey, Text userId, Text password, Text displayName) -> DizSpiegel {
    return tuned(MirrorOpening::withPassword(
        place(std::move(homeServer), std::move(roots), std::move(storeDirectory), std::move(storeKey)), userId,
        password, displayName));
  });
  // No user id is passed: with a login token the account is known once the server has answered.
  d.registerHandler<31>([tuned](Text homeServer, Text, Text, Text, List<Text> roots, Text storeDirectory,
                                Opt<Text> storeKey, Text loginToken, Text displayName) -> DizSpiegel {
    return tuned(MirrorOpening::withLoginToken(
        place(std::move(homeServer), std::move(roots), std::move(storeDirectory), std::move(storeKey)), loginToken,
        displayName));
  });

  d.registerHandler<45>([](DizSpiegel m) -> Opt<Text> {
    const std::string& id = m.as<MirrorObject>().deviceId();
    // An empty id becomes no value, so callers need not tell an empty text from a missing one.
    return id.empty() ? Opt<Text>() : Opt<Text>(id);
  });
  d.registerHandler<103>([](DizSpiegel m) -> Opt<Text> { return coreOf(m).diagnostics(); });
  d.registerHandler<90>([](DizSpiegel m) -> Text { return coreOf(m).sessionSnapshot(); });
  d.registerHandler<26>([](DizSpiegel m) -> Unit {
    // A refused logout leaves as an exception, so the empty result means the store was wiped.
    coreOf(m).signOut();
    return {};
  });

  // The handler returns when the cycle ends, so operation 25 has to come in on another thread to
  // abort it.
  d.registerHandler<24>([](DizSpiegel m, Opt<Text> since, I32 pollSeconds) -> SyncResult {
    return coreOf(m).catchUp(since, pollSeconds);
  });
  d.registerHandler<25>([](DizSpiegel m) -> Unit {
    coreOf(m).abortCatchUp();
    return {};
  });
  d.registerHandler<127>([](DizSpiegel m, Text presence) -> Unit {
    coreOf(m).setSyncPresence(presence);
    return {};
  });
  d.registerHandler<104>(
      [](DizSpiegel m, I32 timeoutMs) -> List<RoomSummary> { return coreOf(m).changedSummaries(timeoutMs); });
  d.registerHandler<61>([](DizSpiegel m) -> List<RoomSummary> { return coreOf(m).roomList(); });

  // Operations 52, 109, 113 and 48 read the store without an owner check, so they still answer
  // after a newer mirror took over. Operation 110 writes and is refused then.
  d.registerHandler<52>([](DizSpiegel m) -> List<StoredReadMarker> { return coreOf(m).storedReadMarkers(); });
  d.registerHandler<109>([](DizSpiegel m) -> List<StoredRoomSnapshot> { return coreOf(m).storedRoomSnapshots(); });
  d.registerHandler<110>([](DizSpiegel m, Text roomId, Text snapshot) -> Unit {
    coreOf(m).storeRoomSnapshot(roomId, snapshot);
    return {};
  });
  d.registerHandler<113>(
      [](DizSpiegel m, List<Text> types) -> List<RoomStateBatch> { return coreOf(m).storedStateOfTypes(types); });
  d.registerHandler<48>([](DizSpiegel m, Text type) -> Opt<Text> { return coreOf(m).accountData(type); });
  // An empty type fails in the core before a request is made. The whole state is operation 112.
  d.registerHandler<111>([](DizSpiegel m, Text roomId, Text type) -> List<StateEventRecord> {
    return coreOf(m).stateFromServer(roomId, type);
  });
  // Always from the server, so the refresh flag changes nothing.
  d.registerHandler<112>(
      [](DizSpiegel m, Text roomId, Bool) -> List<StateEventRecord> { return coreOf(m).fullState(roomId); });

  d.registerHandler<57>([](DizSpiegel m, Text roomId) -> List<MemberRecord> { return coreOf(m).members(roomId); });
  d.registerHandler<58>([](DizSpiegel m, Text roomId) -> U32 { return coreOf(m).joinedMemberCount(roomId); });

  d.registerHandler<47>([](DizSpiegel m) -> List<ToDeviceRecord> { return coreOf(m).fetchDeviceMessages(); });
  d.registerHandler<59>([](DizSpiegel m) -> List<FetchedEvent> { return coreOf(m).fetchPendingEvents(); });
  d.registerHandler<49>([](DizSpiegel m) -> Text { return coreOf(m).readOutbox(); });
  // Fails on a superseded or closed mirror, so an old handle cannot overwrite the outbox of its
  // successor.
  d.registerHandler<50>([](DizSpiegel m, Text outbox) -> Unit {
    coreOf(m).writeOutbox(outbox);
    return {};
  });
}
// NOLINTEND(performance-unnecessary-value-param)

}  // namespace diz::native
