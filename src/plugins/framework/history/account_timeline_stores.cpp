/*
 * Wires an account's backend services into the bundle of callbacks its timeline stores work with,
 * and keeps the stores made from it. `of` returns the instance the graph keeps or makes one. From
 * there a store comes either from the hash keyed by family and room or from a per-family registry
 * that calls a registered maker. Both ways make the store inside a lifetime anchor scope and
 * collect that scope's work count, which is what `atWork` asks.
 */
#include "plugins/framework/history/account_timeline_stores.h"

#include "backend/base/lifetime_token.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/crypto_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/timeline/room_timeline.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/history/personal_rooms.h"
#include "plugins/framework/history/plugin_room_read.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/history/room_store_families.h"

#include <algorithm>
#include <stdexcept>

namespace diz::plugins {

namespace {

// The line break keeps the two parts apart, so ("a", "bc") and ("ab", "c") give different keys. A
// personal store has an empty room id, so its key is the family and a trailing line break.
QString storeKey(const QString& family, const QString& roomId) { return family + QLatin1Char('\n') + roomId; }

// The timeline is taken by value: the coroutine's frame then holds it until the page is loaded,
// even when the caller lets go of it.
QCoro::Task<void> loadOlderPage(std::shared_ptr<backend::RoomTimeline> timeline) { co_await timeline->loadOlder(); }

// The texts and the content are taken by value because the coroutine can suspend after the
// caller's arguments are gone. Note that `sendEvent` wants the content before the type.
QCoro::Task<void> sendItemEvent(backend::RoomStateAccess* state, QString roomId, QString type, Json content,
                                bool immediate) {
  co_await state->sendEvent(std::move(roomId), std::move(content), std::move(type), immediate);
}

}  // namespace

namespace {

// The room's power levels as the server holds them; none when it has none or the read fails.
QCoro::Task<std::optional<Json>> fetchRoomPowerLevels(backend::RoomStateAccess* state, QString roomId) {
  try {
    const backend::StateContentMap levels = co_await state->fetchStates(roomId, QStringLiteral("m.room.power_levels"));
    // The contents are keyed by state key, and a room's power levels stand under the empty one.
    const auto it = levels.constFind(QString());
    if (it == levels.cend()) co_return std::nullopt;
    co_return *it;
  } catch (const backend::ObjectGone&) {
    // Passed on, so that a vanished backend object is not mistaken for a room without power
    // levels, which is how every other failure is answered.
    throw;
  } catch (...) {
    co_return std::nullopt;
  }
}

}  // namespace

TimelineStoreParts timelineStorePartsOf(backend::AccountGraph& graph, const AccountTimelineStores::Options& options) {
  // The callbacks below capture bare pointers to the graph's services, so they may only be called
  // while the graph lives.
  backend::RoomsFacade* rooms = &graph.roomsFacade();
  backend::RoomStateAccess* state = &graph.roomStateAccess();
  backend::MirrorService* mirror = &graph.mirrorService();
  TimelineStoreParts parts;
  parts.openTimeline = [rooms](QString roomId) { return rooms->openTimeline(std::move(roomId)); };
  parts.loadOlder = loadOlderPage;
  parts.redact = [state](QString roomId, QString eventId, std::optional<QString> reason) {
    return state->redactEvent(std::move(roomId), std::move(eventId), std::move(reason));
  };
  parts.ownUserId = [mirror] { return mirror->userId(); };
  // The quiet test asks the account's catalog (handed over at its start) which core tools exist.
  parts.markRoomRead = [rooms, mirror, account = &graph](QString roomId, QList<backend::DizMessage> messages) {
    // The catalog is asked at each call and not while the parts are built, so parts made before
    // the hand-over still see the tools.
    return markPluginRoomRead(*rooms, std::move(roomId), std::move(messages),
                              registeredToolTypeTest(catalogOf(*account).roomTools), mirror->userId());
  };
  parts.memberLevel = [state](const QString& roomId, const QString& userId) {
    return memberLevelIn(state->readState(roomId, QStringLiteral("m.room.power_levels"), QString()), userId);
  };
  parts.powerLevels = [state](const QString& roomId) {
    return state->readState(roomId, QStringLiteral("m.room.power_levels"), QString());
  };
  // Asks the server and has to be awaited, while `memberLevel` and `powerLevels` answer at once
  // from the state that `readState` gives.
  parts.fetchPowerLevels = [state](QString roomId) { return fetchRoomPowerLevels(state, std::move(roomId)); };
  parts.sendEvent = [state](QString roomId, QString type, Json content) {
    return sendItemEvent(state, std::move(roomId), std::move(type), std::move(content), false);
  };
  // Differs from `sendEvent` only in the `immediate` flag.
  parts.sendEventNow = [state](QString roomId, QString type, Json content) {
    return sendItemEvent(state, std::move(roomId), std::move(type), std::move(content), true);
  };
  parts.isOwnAdmin = [rooms](const QString& roomId) { return rooms->isAdmin(roomId); };
  parts.clock = graph.clock();
  parts.owners = accountOwnerBook(graph, QStringLiteral("timeline"));
  parts.releaseStoredMedia = options.releaseStoredMedia;
  backend::CryptoService* crypto = &graph.cryptoService();
  parts.requestMissingKeys = [crypto](QString roomId) -> QCoro::Task<void> {
    co_await crypto->requestMissingKeys(std::move(roomId));
  };
  // A shared set, like the back-fill tracker below: copies of the parts go on using the same one,
  // so what one store notes there the others see.
  parts.keyRequestedRooms = std::make_shared<QSet<QString>>();
  parts.leaveRoom = [rooms](QString roomId) { return rooms->leaveRoom(std::move(roomId)); };
  parts.storage =
      StorageBackfillParts{options.preferences, options.reportStoredMedia, std::make_shared<StorageBackfillTracker>()};
  return parts;
}

AccountTimelineStores::AccountTimelineStores(backend::AccountGraph& graph, const Options& options)
    : m_anchor(graph.weak_from_this()),
      m_parts(timelineStorePartsOf(graph, options)),
      m_roomStores(options.roomStores),
      m_expenseRoom(expenseRoomLookup(graph)),
      m_notesRoom(personalNotesRoomLookup(graph)) {
  // `of` opens an anchor scope around the construction, and this is that scope's count. `atWork`
  // skips a null entry.
  m_work.append(backend::LifetimeAnchor::currentWork());
  // The callback captures `this` but can be called after this object is gone. The weak pointer to
  // `m_self` expires with the object and turns such a call into a no-op; a strong one would never
  // expire and the check would be worthless.
  m_parts.dropRoomStore = [self = std::weak_ptr<const void>(m_self), this](const QString& family,
                                                                           const QString& roomId) {
    if (self.expired()) return;
    // Looks the registry up without making it: a family that was never asked for has no store to
    // remove.
    if (const auto it = m_registries.constFind(family); it != m_registries.cend()) it.value()->remove(roomId);
  };
}

AccountTimelineStores::~AccountTimelineStores() { disposeAll(); }

// The options count only for the call that makes the instance; later calls get the existing one
// whatever they pass. If the first call passes none, `m_roomStores` stays null and `registry`
// throws for every family as long as the instance lives.
AccountTimelineStores& AccountTimelineStores::of(backend::AccountGraph& graph, const Options& options) {
  if (AccountTimelineStores* existing = find(graph)) return *existing;
  // Must be open before the constructor runs, because the constructor reads the current work
  // count.
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return graph.keep(std::make_shared<AccountTimelineStores>(graph, options));
}

bool AccountTimelineStores::atWork() const {
  return std::any_of(m_work.cbegin(), m_work.cend(), [](const std::shared_ptr<const backend::WorkCount>& work) {
    return work && work->underWay() > 0;
  });
}

// Null when the graph keeps none yet; unlike `of`, it never makes one.
AccountTimelineStores* AccountTimelineStores::find(backend::AccountGraph& graph) {
  return graph.kept<AccountTimelineStores>();
}

bool AccountTimelineStores::has(const QString& family, const QString& roomId) const {
  return m_stores.contains(storeKey(family, roomId));
}

// The key alone decides which store is returned. The templates in the header cast the result
// statically, so a family must be asked for with the same store type every time, and one name must
// not serve two types.
std::shared_ptr<TimelineRecordStore> AccountTimelineStores::storeFor(const QString& family, const QString& roomId,
                                                                     const Factory& make) {
  const QString key = storeKey(family, roomId);
  if (const auto it = m_stores.constFind(key); it != m_stores.cend()) return it.value();
  // Anchored like the graph's own objects: a load under way holds the account.
  const backend::LifetimeAnchor::Scope anchored(m_anchor);
  // Made before anything is inserted: when the factory throws, the hash stays as it was and the
  // next call tries again.
  std::shared_ptr<TimelineRecordStore> made = make(roomId);
  // Has to be read while `anchored` is in scope, since it is that scope's count that tells whether
  // this store is at work.
  m_work.append(backend::LifetimeAnchor::currentWork());
  m_stores.insert(key, made);
  return made;
}

RoomStoreRegistry& AccountTimelineStores::registry(const QString& family) {
  if (const auto it = m_registries.constFind(family); it != m_registries.cend()) return *it.value();
  const RoomStoreMaker maker = m_roomStores ? m_roomStores->maker(family) : RoomStoreMaker();
  // Thrown before the insert, so an unknown family leaves no registry behind and `hasRegistry`
  // stays false for it.
  if (!maker) throw std::invalid_argument("no room store family " + family.toStdString());
  auto made = std::make_shared<RoomStoreRegistry>(m_parts.clock,
                                                  [this, maker](const QString& roomId) -> std::shared_ptr<RoomStore> {
                                                    // Anchored like the graph's own objects: a load under way holds the
                                                    // account.
                                                    const backend::LifetimeAnchor::Scope anchored(m_anchor);
                                                    std::shared_ptr<RoomStore> made = maker(roomId, m_parts);
                                                    m_work.append(backend::LifetimeAnchor::currentWork());
                                                    return made;
                                                  });
  m_registries.insert(family, made);
  // The reference stays valid while further families are added: the hash holds pointers, so its
  // growth does not move the registry, and no entry is taken out of it.
  return *made;
}

// Throws for an unregistered family, as `registry` does. The typed overload in the header casts
// dynamically, so a wrong store type gives null there.
std::shared_ptr<RoomStore> AccountTimelineStores::listStore(const QString& family, const QString& roomId) {
  return registry(family).getOrCreate(roomId);
}

void AccountTimelineStores::disposeAll() {
  // Emptied before the first `dispose`, so a call back into this object cannot disturb the loop,
  // and a second `disposeAll` (the destructor's, after an explicit one) finds no timeline store
  // left. The local hash keeps the stores alive until the loop is through. The registries stay in
  // their hash and are told again.
  const QHash<QString, std::shared_ptr<TimelineRecordStore>> stores = std::exchange(m_stores, {});
  for (const std::shared_ptr<TimelineRecordStore>& store : stores) store->dispose();
  for (const std::shared_ptr<RoomStoreRegistry>& registry : std::as_const(m_registries)) registry->disposeAll();
}

}  // namespace diz::plugins
