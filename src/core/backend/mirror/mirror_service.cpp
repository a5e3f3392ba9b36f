/*
 * Opens the native store from the session kept in secure storage, or takes over the handle of a
 * fresh login, and runs one sync loop on it. start() shares a running opening among its callers;
 * openStore() first gives a pending hand-over its chance, then openFromStoredSession() reads the
 * session, opens the store, warms the caches and launches the loop. m_openingCount goes up when a
 * handle is installed and when the service is cleared, so suspended work can tell that its session
 * is over. Methods that go on using members after a co_await take a lifetime guard first and check
 * it on resuming.
 */
#include "backend/mirror/mirror_service.h"

#include "backend/account_data/account_data_cache.h"
#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/mirror/mirror_warm_start.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/state_cache.h"
#include "backend/storage/secure_store.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace diz::backend {

namespace {

const QString kTag = QStringLiteral("Spiegel");

void note(const QString& text) { log::DebugLog::instance().note(text); }

// Stands in for an unset catch-up slot, so the loop is handed a task in either case.
QCoro::Task<void> noWork() { co_return; }

// Unlike the set order of a QSet, the first mention keeps its place.
void appendNew(QStringList& list, const QStringList& more) {
  for (const QString& item : more) {
    if (!list.contains(item)) list.append(item);
  }
}

// Writes the key once more and marks it; it holds nothing of the service, so it may outlive it.
QCoro::Task<void> migrateStoreKeyAccess(std::shared_ptr<SecureStore> store, QString key) {
  try {
    // The marker is written last, so its presence means that the write and the read-back went
    // through; a run that broke off earlier is repeated at the next call.
    if (co_await store->read(MirrorService::kStoreKeyClassKey)) co_return;
    co_await store->write(MirrorService::kStoreKeyKey, key);
    const std::optional<QString> back = co_await store->read(MirrorService::kStoreKeyKey);
    // An optional is compared with a string here: nullopt is unequal to any key, so an entry that
    // cannot be found again also ends without the marker.
    if (back != key) {
      log::devLog(kTag, QStringLiteral("Zugriffsklasse: Rücklesen fehlgeschlagen, Abbruch"));
      co_return;
    }
    co_await store->write(MirrorService::kStoreKeyClassKey, QStringLiteral("1"));
    note(QStringLiteral("Schlüsselbund: Speicherschlüssel auf Hintergrundzugriff umgestellt"));
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Zugriffsklasse nicht nachgezogen: ") + errorText(std::current_exception()));
  }
}

// A non-object, an absent key and a value that is no string all give nullopt, so callers need no
// checks of their own. An empty string is returned as a value.
std::optional<QString> textIn(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return toQString(it->get_ref<const std::string&>());
}

// From the named part of the session, else from its top level.
std::optional<QString> sessionValue(const Json& session, const char* part, const char* key) {
  const auto it = session.find(part);
  if (it != session.end()) {
    // A part that exists but lacks the key as text falls through to the top level:
    // {"meta":{},"user_id":"u1"} gives "u1".
    if (std::optional<QString> value = textIn(*it, key)) return value;
  }
  return textIn(session, key);
}

}  // namespace

// One attempt to open the store, shared by the start() calls that arrive while it runs. The result
// lives here and not in the service, so a waiter can read it whatever has become of m_opening. It
// has to be set before `done` completes.
struct MirrorService::Opening {
  std::shared_ptr<OneShot> done = std::make_shared<OneShot>();
  bool result = false;
};

// warmStart() fills these from the store before the loop runs; refillRememberedStateTypes() leaves
// them out for that reason.
const QStringList& MirrorService::defaultStateTypes() {
  static const QStringList types{QStringLiteral("m.room.power_levels"),    QStringLiteral("m.room.name"),
                                 QStringLiteral("m.room.avatar"),          QStringLiteral("m.room.topic"),
                                 QStringLiteral("m.room.encryption"),      QStringLiteral("m.room.join_rules"),
                                 QStringLiteral("m.room.canonical_alias"), QStringLiteral("com.diz.channel_access")};
  return types;
}

// warmStart() asks for these and adds the remembered types behind them; they are also what remains
// when the remembered ones cannot be read.
const QStringList& MirrorService::defaultAccountDataTypes() {
  static const QStringList types{QStringLiteral("m.push_rules"),
                                 QStringLiteral("m.ignored_user_list"),
                                 QStringLiteral("m.direct"),
                                 QStringLiteral("com.diz.contacts"),
                                 QStringLiteral("com.diz.handle"),
                                 QStringLiteral("com.diz.rules_accepted"),
                                 QStringLiteral("com.diz.notification_prefs"),
                                 QStringLiteral("com.diz.feed_settings"),
                                 QStringLiteral("com.diz.recovery.unified")};
  return types;
}

MirrorService::MirrorService(Options options, QObject* parent) : QObject(parent), m_options(std::move(options)) {}

MirrorService::~MirrorService() = default;

// Replaces all three values together: a nullopt clears the old one, so nothing of an earlier
// session is left beside a new one.
void MirrorService::setSession(std::optional<QString> userId, std::optional<QString> deviceId,
                               std::optional<QString> accessToken) {
  m_userId = std::move(userId);
  m_deviceId = std::move(deviceId);
  m_accessToken = std::move(accessToken);
}

void MirrorService::setHandle(std::optional<bridge::DizSpiegel> handle) {
  m_handle = std::move(handle);
  // Emitted on each call, even when nullopt replaces nullopt; the member already holds the new
  // value when receivers run.
  emit handleChanged();
}

void MirrorService::setNativeSessionActive(bool active) {
  if (m_nativeSessionActive == active) return;
  m_nativeSessionActive = active;
  emit nativeSessionChanged(active);
}

// The flag goes up before the signal, so a waiter that looks at m_ready on resuming finds it set.
// Further calls emit nothing until resetReady().
void MirrorService::completeReady() {
  if (m_ready) return;
  m_ready = true;
  emit readyCompleted();
}

// Sends no signal: tasks already suspended in ready() stay so until the next completeReady().
void MirrorService::resetReady() { m_ready = false; }

QCoro::Task<void> MirrorService::ready() {
  // Tested first because the signal is not repeated for callers that come late.
  if (m_ready) co_return;
  co_await qCoro(this, &MirrorService::readyCompleted);
}

QCoro::Task<bool> MirrorService::waitReady(std::chrono::milliseconds limit) {
  if (m_ready) co_return true;
  const LifetimeGuard guard = m_lifetime.guard();
  // On the backend's clock, so that the limit is the same time every other wait reads.
  const auto shot = std::make_shared<OneShot>();
  // The lambda takes a raw pointer because a shared one, held by the connection, would keep the
  // shot alive as long as the service. With the shot as context the connection ends when the shot
  // does.
  QObject::connect(this, &MirrorService::readyCompleted, shot.get(), [done = shot.get()] { done->complete(); });
  const bool signalled = co_await OneShot::wait(shot, m_options.clock, limit);
  guard.check();
  // The flag is read again, since readiness may have come although the wait reports that the limit
  // passed.
  co_return signalled || m_ready;
}

// The first caller launches the opening as a detached task; callers that come while it runs wait
// for the same result, and their own arguments go unused. Once it has finished, a further call
// makes a new attempt, which openStore() answers with true at once when a loop exists.
QCoro::Task<bool> MirrorService::start(RoomMirror& rooms, AccountDataCache& accountData, AfterCycle afterCycle,
                                       StateCache& state) {
  std::shared_ptr<Opening> opening = m_opening;
  if (opening) {
    note(QStringLiteral("Start: läuft bereits — zweiter Anstoß wartet mit"));
  } else {
    opening = std::make_shared<Opening>();
    // Set before the launch, because a QCoro task runs at once up to its first suspension: an
    // opening that finishes right there has to find its record in order to clear it.
    m_opening = opening;
    startDetached(runOpening(opening, rooms, accountData, std::move(afterCycle), state));
  }
  // Only the opening's own record is read from here on.
  if (!opening->done->isDone()) co_await qCoro(opening->done.get(), &OneShot::done);
  co_return opening->result;
}

QCoro::Task<void> MirrorService::runOpening(std::shared_ptr<Opening> opening, RoomMirror& rooms,
                                            AccountDataCache& accountData, AfterCycle afterCycle, StateCache& state) {
  const LifetimeGuard guard = m_lifetime.guard();
  const bool opened = co_await openStore(rooms, accountData, std::move(afterCycle), state);
  guard.check();
  // The order matters: a waiter resumed by `done` must find the result in place, and if it calls
  // start() again it must not join the attempt that has just ended.
  opening->result = opened;
  if (m_opening == opening) m_opening.reset();
  opening->done->complete();
}

QCoro::Task<bool> MirrorService::openStore(RoomMirror& rooms, AccountDataCache& accountData, AfterCycle afterCycle,
                                           StateCache& state) {
  const LifetimeGuard guard = m_lifetime.guard();
  // An existing loop counts as opened, so a repeated start leaves the running session alone.
  bool opened = m_syncLoop != nullptr;
  if (!opened && m_freshLoginHandover) {
    note(QStringLiteral("Start: frische Anmeldung wird gerade übernommen — kein zweites Öffnen"));
    // A local copy, because releaseMigrationWaiters() empties the member while this wait still
    // uses the object.
    const std::shared_ptr<OneShot> handover = m_freshLoginHandover;
    // Running out of time is no error: the opening goes on.
    co_await OneShot::wait(handover, m_options.clock, kHandoverWait);
    guard.check();
    // startSyncLoop() makes its loop before it completes the hand-over, so a loop found here means
    // that the fresh login took over. Without one the hand-over is dropped, or the next start
    // would wait for it again.
    opened = m_syncLoop != nullptr;
    if (!opened) releaseMigrationWaiters();
  }
  if (!opened) {
    opened = co_await openFromStoredSession(rooms, accountData, std::move(afterCycle), state);
    guard.check();
  }
  // Signalled after a failed opening too: ready means that the attempt is over, not that a store
  // is open.
  completeReady();
  co_return opened;
}

// True means that the store was opened, the caches were warmed and the loop was launched. A
// missing session and an overtaken opening return false and leave loop and handle as they are; a
// failure drops both.
QCoro::Task<bool> MirrorService::openFromStoredSession(RoomMirror& rooms, AccountDataCache& accountData,
                                                       AfterCycle afterCycle, StateCache& state) {
  const LifetimeGuard guard = m_lifetime.guard();
  // A sign-out or another account's hand-over meanwhile counts the openings on: what this one
  // opened then belongs to an ended session and is not installed.
  const quint64 openingAtStart = m_openingCount;
  // An opening that began at count 3 finds 4 after a stopAndClear() during one of its waits; it
  // then returns, and its handle is never installed.
  const auto overtaken = [this, openingAtStart] {
    if (m_openingCount == openingAtStart) return false;
    note(QStringLiteral("Start: Sitzung endete während des Öffnens — Speicher verworfen"));
    return true;
  };
  QString failure;
  try {
    const std::optional<QString> complete = co_await readSecure(kMigrationCompleteKey);
    guard.check();
    const std::optional<QString> sessions = co_await readSecure(kMigratedSessionsKey);
    guard.check();
    m_migrationComplete = complete == QStringLiteral("1");
    bool isNumber = false;
    const int count = sessions ? sessions->toInt(&isNumber) : 0;
    // Text that is no number gives nullopt and not 0, so an unknown count stays apart from a real
    // zero: "7" gives 7, "x" gives nullopt.
    m_migratedSessionCount = isNumber ? std::optional<int>(count) : std::nullopt;

    const std::optional<QString> session = co_await readSecure(kDeviceSessionKey);
    guard.check();
    if (!session) {
      log::devLog(kTag, QStringLiteral("Kein natives Gerät gespeichert — Start übersprungen"));
      co_return false;
    }
    // Has to come before readStoredSession(), which would put the ended session's user, device and
    // token over newer ones.
    if (overtaken()) co_return false;
    readStoredSession(*session);
    const qint64 startMs = m_options.clock.nowMs();

    const QString path = nativeStorePath();
    const QString key = co_await nativeStoreKey();
    guard.check();
    const OpeningPlace place = m_openingPlace ? m_openingPlace() : OpeningPlace{};
    const bridge::DizSpiegel handle =
        co_await bridge::openMirrorAtStart(place.homeServer, QString(), place.clientId, place.clientReceipt,
                                           place.rootCertificates, path, std::optional<QString>(key), *session);
    guard.check();
    // Dropped here, the handle closes the store again.
    if (overtaken()) co_return false;
    // A store opened again starts without it: its first sync would show a hidden status online.
    co_await presetSyncPresence(handle);
    guard.check();
    if (overtaken()) co_return false;
    note(QStringLiteral("Start: Speicher geöffnet ") + QString::number(m_options.clock.nowMs() - startMs) +
         QStringLiteral(" ms"));
    if (const std::optional<QString> remarks = bridge::startDiagnostics(handle)) {
      note(QStringLiteral("Start: ") + *remarks);
    }

    // From here on this opening is the current one. overtaken() would now report true for the
    // opening itself, so it cannot be asked below this line.
    ++m_openingCount;
    setHandle(handle);
    // Built before the warm start but run after it: wakeSyncLoop() and a second start() already
    // find a loop, while its first cycle comes after the stored values are in the caches.
    makeSyncLoop(handle, rooms, std::move(afterCycle));
    co_await warmStart(handle, rooms, accountData, state);
    guard.check();

    const quint64 opening = m_openingCount;
    StateCache* cache = &state;
    // The number travels with the timer. If a sign-out or a new login moves the count on within
    // kRefillDelay, the refill sees the difference and does nothing.
    m_options.clock.callLater(kRefillDelay, this,
                              [this, opening, cache] { startDetached(refillRememberedStateTypes(opening, *cache)); });
    startDetached(m_syncLoop->run());

    const std::optional<QString> device = co_await bridge::nativeDeviceId(handle);
    guard.check();
    log::devLog(kTag, QStringLiteral("läuft, Gerät ") + device.value_or(QString()));
    co_return true;
  } catch (const ObjectGone&) {
    // A service that is gone has no members left to reset, so this exception must bypass the
    // cleanup below.
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  log::devLog(kTag, QStringLiteral("Start fehlgeschlagen, App läuft über das SDK: ") + failure);
  log::DebugLog::instance().recordFallback(QStringLiteral("spiegel:start"), failure);
  reportStoreUnusable();
  // openStore() takes an existing loop as success, so the loop has to go for a later start() to
  // try the store again.
  m_syncLoop.reset();
  setHandle(std::nullopt);
  co_return false;
}

// Installs a session whose handle the login has already opened. There is no warm start here: the
// caches are emptied, and the new loop's first cycles fill them.
QCoro::Task<void> MirrorService::startSyncLoop(bridge::DizSpiegel handle, QString deviceSession, RoomMirror& rooms,
                                               AccountDataCache& accountData, AfterCycle afterCycle,
                                               StateCache& state) {
  const LifetimeGuard guard = m_lifetime.guard();
  // A loop of an earlier session must not sync on beside the new one.
  if (m_syncLoop) {
    // The member is let go only after stop() has come back, not while the loop is still winding
    // down.
    co_await m_syncLoop->stop();
    guard.check();
    m_syncLoop.reset();
  }
  readStoredSession(deviceSession);
  // The fresh mirror's first sync already says what the account chose.
  co_await presetSyncPresence(handle);
  guard.check();
  setNativeSessionActive(true);
  // Raised before the handle is announced, so an opening from the stored session that is still
  // suspended finds itself overtaken and drops its own store.
  ++m_openingCount;
  setHandle(handle);
  // The caches are emptied before run(), or the clearing could wipe out what the first cycle
  // delivers.
  rooms.clear();
  state.clear();
  accountData.clear();
  makeSyncLoop(handle, rooms, std::move(afterCycle));
  startDetached(m_syncLoop->run());
  note(QStringLiteral("Anmeldung: Abgleich auf der frischen Sitzung gestartet"));
  // An opening that waited for this hand-over finds the loop and does not open the store again.
  releaseMigrationWaiters();
  completeReady();
}

// Builds the loop without running it. The bridge calls capture the handle by value, so a loop
// stays with the session it was made for even when m_handle changes.
void MirrorService::makeSyncLoop(const bridge::DizSpiegel& handle, RoomMirror& rooms, AfterCycle afterCycle) {
  MirrorSyncLoop::Calls calls;
  calls.sync = [handle](std::optional<QString> since, int pollSeconds) {
    return bridge::nativeCatchUp(handle, std::move(since), pollSeconds);
  };
  calls.abort = [handle] { return bridge::nativeAbortCatchUp(handle); };
  calls.summaries = [handle](int timeoutMs) { return bridge::nativeRoomSummaries(handle, timeoutMs); };
  // The loop lives inside this service, so its functions may name it.
  calls.sessionRejected = [this] {
    // Each report raises the number, so receivers can tell two rejections in a row apart.
    ++m_sessionCheckCounter;
    emit sessionCheckCounterChanged(m_sessionCheckCounter);
  };
  MirrorSyncLoop::Work work;
  // The slots are read at each call, so the composition may fill them at any time.
  work.apply = [this](const bridge::SyncResult& result, const MirrorSyncLoop::RoomStateStored& stored) {
    // Called through a copy, so a slot that is replaced during its own call does not destroy the
    // function being run.
    const MirrorSyncLoop::CycleApplier apply = m_cycleApplier;
    if (apply) apply(result, stored);
  };
  work.afterCycle = std::move(afterCycle);
  work.onRoomStateStored = [this](const QString& roomId) {
    const MirrorSyncLoop::RoomStateStored schedule = m_snapshotScheduler;
    if (schedule) schedule(roomId);
  };
  work.catchUp = [this](MirrorSyncLoop& loop) {
    const MirrorSyncLoop::CatchUp catchUp = m_summaryCatchUp;
    return catchUp ? catchUp(loop) : noWork();
  };
  work.outboxSender = [this] { return m_outboxSender ? m_outboxSender() : nullptr; };
  m_syncLoop = MirrorSyncLoop::create(std::move(calls), rooms, std::move(work), m_options.clock);
}

// Best effort: without a slot or a choice nothing is set, and a failing bridge call is logged and
// does not stop the opening. Both callers await it before they run the loop.
QCoro::Task<void> MirrorService::presetSyncPresence(bridge::DizSpiegel handle) {
  const auto choice = m_syncPresenceChoice;
  if (!choice) co_return;
  try {
    const std::optional<QString> presence = choice();
    if (presence) co_await bridge::nativeSetSyncPresence(handle, *presence);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(kTag,
                QStringLiteral("Anwesenheit des Abgleichs nicht gesetzt: ") + errorText(std::current_exception()));
  }
}

// The rooms, snapshot and state steps each catch their own failure, so one unreadable part does
// not keep the next from being filled. The guard checks stand outside those try blocks because
// catch (...) would swallow the exception they throw for a gone service.
QCoro::Task<void> MirrorService::warmStart(bridge::DizSpiegel handle, RoomMirror& rooms, AccountDataCache& accountData,
                                           StateCache& state) {
  const LifetimeGuard guard = m_lifetime.guard();
  bool roomsPut = false;
  try {
    roomsPut = co_await MirrorWarmStart::roomsAndMarkers(handle, rooms);
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Vorrat nicht lesbar: ") + errorText(std::current_exception()));
  }
  guard.check();
  // Stays false when the read threw, so the backfill starts only on rooms that came from the
  // store.
  if (roomsPut) {
    const auto backfill = m_roomBackfillStarter;
    if (backfill) backfill(handle, rooms);
  }

  // A copy, since appendNew() changes its argument and the default list is shared by the whole
  // process.
  QStringList accountTypes = defaultAccountDataTypes();
  try {
    appendNew(accountTypes, rememberedTypes(kRememberedAccountTypesKey));
  } catch (...) {
    log::devLog(kTag, QStringLiteral("gemerkte Konto-Typen nicht lesbar: ") + errorText(std::current_exception()));
  }
  co_await MirrorWarmStart::accountData(handle, accountData, accountTypes);
  guard.check();

  try {
    co_await MirrorWarmStart::snapshots(handle, state);
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Zustands-Ablage nicht lesbar: ") + errorText(std::current_exception()));
  }
  guard.check();

  try {
    const MirrorWarmStart::TypeFill fill = co_await MirrorWarmStart::stateOfTypes(handle, state, defaultStateTypes());
    if (fill.pairs > 0) {
      note(QStringLiteral("Aus dem Speicher: Zustand für ") + QString::number(fill.rooms) + QStringLiteral(" Räume (") +
           QString::number(fill.pairs) + QStringLiteral(" Typen)"));
    }
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Zustands-Vorrat nicht lesbar: ") + errorText(std::current_exception()));
  }
  guard.check();
}

QCoro::Task<void> MirrorService::refillRememberedStateTypes(quint64 opening, StateCache& state) {
  // The session this refill was scheduled for is over: another one was installed or the service
  // was cleared during the delay.
  if (opening != m_openingCount || !m_handle) co_return;
  const LifetimeGuard guard = m_lifetime.guard();
  // The copy keeps the handle for the whole read, even if the member is reset while this task is
  // suspended.
  const bridge::DizSpiegel handle = *m_handle;
  try {
    QStringList types;
    for (const QString& type : rememberedTypes(kRememberedStateTypesKey)) {
      // The warm start has already asked for the defaults, and a type remembered twice is read
      // once.
      if (!defaultStateTypes().contains(type) && !types.contains(type)) types.append(type);
    }
    if (types.isEmpty()) co_return;
    const MirrorWarmStart::TypeFill fill = co_await MirrorWarmStart::stateOfTypes(handle, state, types);
    guard.check();
    note(QStringLiteral("Nachschlag: ") + QString::number(types.size()) + QStringLiteral(" gemerkte Typen, ") +
         QString::number(fill.pairs) + QStringLiteral(" gefüllt"));
  } catch (const ObjectGone&) {
    // The guard check lies inside this try, unlike in warmStart(), so its exception needs a way
    // past the catch-all.
    throw;
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Nachschlag nicht lesbar: ") + errorText(std::current_exception()));
  }
}

QStringList MirrorService::rememberedTypes(const QString& key) const {
  return m_prefs.read ? m_prefs.read(key) : QStringList();
}

// Ends the session in memory only; the stored session and the store directory stay. The loop is
// awaited before the caches are emptied, because a cycle still under way could fill them again.
QCoro::Task<void> MirrorService::stopAndClear(RoomMirror& rooms, AccountDataCache& accountData, StateCache& state) {
  const LifetimeGuard guard = m_lifetime.guard();
  if (m_syncLoop) {
    co_await m_syncLoop->stop();
    guard.check();
  }
  m_syncLoop.reset();
  // Counts on even when there was no loop; this is how an opening that is still suspended learns
  // of the sign-out.
  ++m_openingCount;
  setHandle(std::nullopt);
  resetReady();
  rooms.clear();
  state.clear();
  accountData.clear();
  const std::function<void()> clearMore = m_onClear;
  if (clearMore) clearMore();
}

void MirrorService::wakeSyncLoop() {
  if (m_syncLoop) m_syncLoop->wake();
}

void MirrorService::readStoredSession(const QString& json) {
  const QByteArray utf8 = json.toUtf8();
  // The last argument switches exceptions off, so broken text comes back as a discarded value.
  const Json session = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
  if (session.is_discarded()) {
    // The parser's own message quotes what it read last, which may be part of the token.
    log::devLog(kTag, QStringLiteral("Sitzung nicht zu lesen: kein gültiges JSON"));
    // Here and on the next return the session values set earlier stay in place; only a readable
    // object replaces them.
    return;
  }
  if (!session.is_object()) return;
  // A key found neither in its part nor at the top level clears its member.
  setSession(sessionValue(session, "meta", "user_id"), sessionValue(session, "meta", "device_id"),
             sessionValue(session, "tokens", "access_token"));
}

// Opening the store and removing it in resetNativeDevice() both ask here, so they mean the same
// directory.
QString MirrorService::nativeStorePath() const {
  if (!m_options.storePath.isEmpty()) return m_options.storePath;
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/diz_native_store");
}

// A new key is written before it is returned: if the write throws, the opening ends before a store
// is opened with a key that was not kept.
QCoro::Task<QString> MirrorService::nativeStoreKey() {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QString> stored = co_await readSecure(kStoreKeyKey);
  guard.check();
  const std::shared_ptr<SecureStore> store = m_options.secureStore;
  // An empty entry counts as no key and is replaced by a new one.
  if (stored && !stored->isEmpty()) {
    // Detached, so the opening does not wait for the rewrite.
    startDetached(migrateStoreKeyAccess(store, *stored));
    co_return QString(*stored);
  }
  if (!store) throw SecureStorageException(QStringLiteral("kein Schlüsselbund verbunden"));
  QByteArray bytes(32, Qt::Uninitialized);
  // Eight 32-bit values fill the 32 bytes exactly; as Base64 they become a text of 44 characters.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
  const QString key = QString::fromLatin1(bytes.toBase64());
  co_await store->write(kStoreKeyKey, key);
  co_return key;
}

// A service without a secure store reads as if the entry were missing, whereas the writing methods
// throw. The local pointer keeps the store alive while the read is suspended.
QCoro::Task<std::optional<QString>> MirrorService::readSecure(QString key) {
  const std::shared_ptr<SecureStore> store = m_options.secureStore;
  if (!store) co_return std::nullopt;
  co_return co_await store->read(std::move(key));
}

// Only records the state; removing the directory is left to resetNativeDevice().
void MirrorService::reportStoreUnusable() {
  log::DebugLog::instance().recordFallback(QStringLiteral("spiegel:speicherKaputt"),
                                           QStringLiteral("nicht weggeworfen — es gibt keine zweite Kopie mehr"));
  log::devLog(kTag, QStringLiteral("Speicher unbrauchbar, aber ALLEINIGE Quelle — nicht angetastet. "
                                   "Wiederherstellung über die Schlüsselsicherung."));
}

// The hand-over begins before the first suspension, so a start() that arrives during the write
// waits for startSyncLoop() and does not open the store itself. The signal is sent only after the
// write went through.
QCoro::Task<void> MirrorService::markDeviceSession(QString sessionText) {
  m_deviceSessionKnown = true;
  readStoredSession(sessionText);
  beginFreshLoginHandover();
  const std::shared_ptr<SecureStore> store = m_options.secureStore;
  if (!store) throw SecureStorageException(QStringLiteral("kein Schlüsselbund verbunden"));
  const LifetimeGuard guard = m_lifetime.guard();
  co_await store->write(kDeviceSessionKey, sessionText);
  guard.check();
  emit deviceSessionMarked(true);
}

// Members are set before the first co_await, so they hold even if a write fails, and no guard is
// needed. Without a count the former one stays, in memory and in the store.
QCoro::Task<void> MirrorService::markMigrationComplete(std::optional<int> movedSessions) {
  m_migrationComplete = true;
  if (movedSessions) m_migratedSessionCount = movedSessions;
  const std::shared_ptr<SecureStore> store = m_options.secureStore;
  if (!store) throw SecureStorageException(QStringLiteral("kein Schlüsselbund verbunden"));
  co_await store->write(kMigrationCompleteKey, QStringLiteral("1"));
  if (movedSessions) co_await store->write(kMigratedSessionsKey, QString::number(*movedSessions));
}

// Asks the store on each call and refreshes m_deviceSessionKnown; an empty text counts as no
// session.
QCoro::Task<bool> MirrorService::hasNativeDeviceSession() {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QString> session = co_await readSecure(kDeviceSessionKey);
  guard.check();
  m_deviceSessionKnown = session && !session->isEmpty();
  co_return m_deviceSessionKnown;
}

QCoro::Task<std::optional<QString>> MirrorService::currentNativeDeviceId() {
  // Copied, so the call keeps its handle even if the member is reset while it is suspended.
  const std::optional<bridge::DizSpiegel> handle = m_handle;
  if (!handle) co_return std::nullopt;
  co_return co_await bridge::nativeDeviceId(*handle);
}

QCoro::Task<void> MirrorService::resetNativeDevice(RoomMirror& rooms, AccountDataCache& accountData,
                                                   StateCache& state) {
  const LifetimeGuard guard = m_lifetime.guard();
  // Comes first, so the service has let go of loop and handle before the directory is removed.
  co_await stopAndClear(rooms, accountData, state);
  guard.check();
  m_migrationComplete = false;
  m_migratedSessionCount.reset();
  m_deviceSessionKnown = false;
  const std::shared_ptr<SecureStore> store = m_options.secureStore;
  if (store) {
    // kStoreKeyKey is not among the removed entries, so nativeStoreKey() hands the same key to the
    // next store.
    co_await store->remove(kDeviceSessionKey);
    co_await store->remove(kMigrationCompleteKey);
    co_await store->remove(kMigratedSessionsKey);
    guard.check();
  }
  const QString path = nativeStorePath();
  // A directory that does not exist needs no removal; one that cannot be removed is logged, and
  // the reset still finishes.
  if (QFileInfo::exists(path) && !QDir(path).removeRecursively()) {
    log::devLog(kTag, QString::fromUtf8("nativer Speicher nicht wegzuräumen: ") + path);
  }
  log::devLog(kTag, QString::fromUtf8("zurückgesetzt — der nächste Start zieht neu um"));
}

void MirrorService::beginFreshLoginHandover() {
  // A pending hand-over is kept, since an opening may already be waiting on that very object.
  if (!m_freshLoginHandover) m_freshLoginHandover = std::make_shared<OneShot>();
}

void MirrorService::releaseMigrationWaiters() {
  // The member is emptied before the shot completes, so a waiter that resumes at once no longer
  // finds a hand-over pending.
  const std::shared_ptr<OneShot> handover = std::exchange(m_freshLoginHandover, nullptr);
  if (handover) handover->complete();
}

}  // namespace diz::backend

#include "moc_mirror_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
