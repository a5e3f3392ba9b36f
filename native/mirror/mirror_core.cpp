/*
 * Binds one account's store, sync engine, abort switch and summary change list together and hands
 * the public calls on to them. Construction readies the tables, fills the counters for the
 * diagnostics and registers the mirror as owner of its store. From then on the sync engine runs
 * the cycles, noteCommitted refreshes those counters and noteSummariesChanged feeds the long poll
 * in changedSummaries. Calls that write the store or ask the server pass requireOwner first, while
 * plain reads of stored data skip it.
 */
#include "mirror/mirror_core.h"

#include "handle/mirror_object.h"
#include "mirror/abort_switch.h"
#include "mirror/device_session.h"
#include "mirror/member_list.h"
#include "mirror/mirror_meta.h"
#include "mirror/mirror_registry.h"
#include "mirror/mirror_schema.h"
#include "mirror/outbox_store.h"
#include "mirror/pending_queues.h"
#include "mirror/room_summary_builder.h"
#include "mirror/server_state.h"
#include "mirror/store_wipe.h"
#include "mirror/stored_picture.h"
#include "mirror/summary_changes.h"
#include "mirror/sync_engine.h"
#include "net/json.h"
#include "runtime/native_error.h"
#include "store/database.h"

#include <atomic>
#include <mutex>

namespace diz::native {

// Members are built in this order and destroyed in reverse. The sync engine takes the abort switch
// in its constructor, so abort has to stand before sync.
struct MirrorCore::Impl {
  MirrorObject& owner;
  std::string storeKey;
  AbortSwitch abort;
  SyncEngine sync;
  SummaryChanges changes;
  // Both values are atomic because diagnostics reads them without the database lock.
  std::atomic<std::int64_t> roomsInStore{0};
  std::atomic<bool> hasSince{false};

  Impl(MirrorObject& o) : owner(o), storeKey(MirrorRegistry::keyOf(o.db().path())), sync(o, abort) {}
};

MirrorCore::MirrorCore(MirrorObject& owner) : m_impl(std::make_unique<Impl>(owner)) {
  store::Database& db = owner.db();
  MirrorSchema::ensure(db);
  {
    // MirrorMeta::read expects its caller to hold this lock. The block ends before the registry is
    // called, so the claim runs without it.
    std::lock_guard lock(db.lock());
    auto count = db.statement("SELECT count(*) FROM mirror_rooms WHERE membership IN ('join', 'invite')");
    if (count->step()) m_impl->roomsInStore = count->integer(0);
    m_impl->hasSince = !MirrorMeta::read(db).nextBatch.empty();
  }
  // Claiming comes last: if a step above throws, no pointer to a half-built mirror stays in the
  // registry.
  MirrorRegistry::instance().claim(m_impl->storeKey, this);
}

MirrorObject& MirrorCore::owner() const { return m_impl->owner; }

MirrorCore::~MirrorCore() {
  // The registry holds a pointer to this object, so the entry goes before the members do.
  MirrorRegistry::instance().release(m_impl->storeKey, this);
  m_impl->changes.end();
}

SyncResult MirrorCore::catchUp(const Opt<Text>& since, I32 pollSeconds) { return m_impl->sync.run(since, pollSeconds); }

void MirrorCore::abortCatchUp() { m_impl->abort.requestAbort(); }

void MirrorCore::setSyncTuning(const SyncTuning& tuning) { m_impl->sync.setTuning(tuning); }

void MirrorCore::setSyncPresence(const std::string& presence) { m_impl->sync.setPresence(presence); }

void MirrorCore::supersede() {
  // The flag is set before the polls are ended. A poll coming back from its wait then meets the
  // second check in changedSummaries and fails with the superseded text instead of answering an
  // empty list.
  m_impl->abort.supersede();
  m_impl->changes.end();
}

bool MirrorCore::superseded() const { return m_impl->abort.superseded(); }
bool MirrorCore::closed() const { return m_impl->abort.closed(); }

void MirrorCore::requireOwner() const {
  // A mirror that is both superseded and closed reports the supersession.
  if (m_impl->abort.superseded()) throw NativeError(kSupersededText);
  if (m_impl->abort.closed()) throw NativeError(kClosedText);
}

List<RoomSummary> MirrorCore::changedSummaries(I32 timeoutMs) {
  requireOwner();
  // A negative timeout counts as zero: -5 waits 0 ms. The database lock is taken after the wait,
  // so a long poll does not hold up the store.
  const auto rooms = m_impl->changes.wait(std::chrono::milliseconds(std::max<I32>(timeoutMs, 0)));
  requireOwner();
  if (rooms.empty()) return {};
  store::Database& db = m_impl->owner.db();
  std::lock_guard lock(db.lock());
  return RoomSummaryBuilder(db, m_impl->owner.userId()).build(rooms);
}

List<RoomSummary> MirrorCore::roomList() {
  store::Database& db = m_impl->owner.db();
  std::lock_guard lock(db.lock());
  return RoomSummaryBuilder(db, m_impl->owner.userId()).buildAll();
}

void MirrorCore::noteSummariesChanged(const std::vector<std::string>& roomIds) { m_impl->changes.note(roomIds); }

int MirrorCore::waitingSummaryPolls() const { return m_impl->changes.waiterCount(); }

void MirrorCore::noteCommitted(std::int64_t roomsInStore, bool hasSince) {
  m_impl->roomsInStore = roomsInStore;
  m_impl->hasSince = hasSince;
}

// Answers from memory: the client calls it synchronously on its UI thread.
Opt<Text> MirrorCore::diagnostics() const {
  const std::int64_t rooms = m_impl->roomsInStore;
  const bool since = m_impl->hasSince;
  // No rooms and no sync position give no text at all. One room with a position reads "1 Raum im
  // Speicher, Abgleichsstand gespeichert", and zero rooms with a position read "0 Räume".
  if (rooms == 0 && !since) return std::nullopt;
  return std::to_string(rooms) + (rooms == 1 ? " Raum" : " Räume") + " im Speicher, " +
         (since ? "Abgleichsstand gespeichert" : "kein Abgleichsstand");
}

Text MirrorCore::sessionSnapshot() {
  // Just the closed state is refused, since signOut removes the store this reads. A superseded
  // mirror still answers.
  if (m_impl->abort.closed()) throw NativeError(kClosedText);
  store::Database& db = m_impl->owner.db();
  std::lock_guard lock(db.lock());
  const StoredMeta meta = MirrorMeta::read(db);
  return DeviceSession{meta.userId, meta.deviceId, meta.accessToken}.toJson();
}

void MirrorCore::signOut() {
  requireOwner();
  try {
    m_impl->owner.client().post("/_matrix/client/v3/logout", Json::object());
  } catch (const net::MatrixError& e) {
    // An unknown token is a session the server has already ended: nothing left to refuse.
    if (e.errcode() != "M_UNKNOWN_TOKEN") throw NativeError(e.what());
  } catch (const std::exception& e) {
    throw NativeError(e.what());
  }
  // Reached after the server accepted the logout or no longer knew the token. New work is refused
  // and polls are ended before the store goes. The destructor calls release again with the same
  // arguments.
  m_impl->abort.close();
  m_impl->changes.end();
  MirrorRegistry::instance().release(m_impl->storeKey, this);
  StoreWipe::wipeAndRemove(m_impl->owner.db());
}

// Works on a superseded mirror too, like the other stored reads and readOutbox. Their writing
// counterparts call requireOwner.
List<StoredReadMarker> MirrorCore::storedReadMarkers() { return StoredPicture::readMarkers(m_impl->owner.db()); }

List<StoredRoomSnapshot> MirrorCore::storedRoomSnapshots() { return StoredPicture::roomSnapshots(m_impl->owner.db()); }

void MirrorCore::storeRoomSnapshot(const std::string& roomId, const std::string& snapshot) {
  requireOwner();
  StoredPicture::storeRoomSnapshot(m_impl->owner.db(), roomId, snapshot);
}

List<RoomStateBatch> MirrorCore::storedStateOfTypes(const List<Text>& types) {
  return StoredPicture::stateOfTypes(m_impl->owner.db(), types);
}

Opt<Text> MirrorCore::accountData(const std::string& type) {
  return StoredPicture::accountData(m_impl->owner.db(), type);
}

List<StateEventRecord> MirrorCore::stateFromServer(const std::string& roomId, const std::string& type) {
  requireOwner();
  if (type.empty()) throw NativeError("Zustand vom Server: Typ fehlt");
  return ServerState::fetchType(m_impl->owner, roomId, type);
}

List<StateEventRecord> MirrorCore::fullState(const std::string& roomId) {
  requireOwner();
  return ServerState::fetch(m_impl->owner, roomId);
}

List<MemberRecord> MirrorCore::members(const std::string& roomId) {
  requireOwner();
  return MemberList::fetch(m_impl->owner, roomId);
}

U32 MirrorCore::joinedMemberCount(const std::string& roomId) {
  requireOwner();
  return MemberList::joinedCount(m_impl->owner, roomId);
}

List<ToDeviceRecord> MirrorCore::fetchDeviceMessages() {
  requireOwner();
  return PendingQueues::drainDeviceMessages(m_impl->owner.db());
}

List<FetchedEvent> MirrorCore::fetchPendingEvents() {
  requireOwner();
  return PendingQueues::drainEvents(m_impl->owner.db());
}

Text MirrorCore::readOutbox() { return OutboxStore::read(m_impl->owner.db()); }

void MirrorCore::writeOutbox(const std::string& text) {
  requireOwner();
  OutboxStore::write(m_impl->owner.db(), text);
}

}  // namespace diz::native
