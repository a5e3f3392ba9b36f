/*
 * Carries a test account from HTTP registration to bridge calls on the native core. Credentials
 * come from the homeserver first; opening a mirror or taking over a session then starts the
 * process-wide bridge if needed and keeps the resulting handle. Syncing, signing, room creation
 * and timelines all pass that mirror handle to the bridge, so a mirror has to be opened before
 * them. Each bridge call returns a task that runTask waits out under a time limit. The next batch
 * and the set of open timelines belong to the current mirror and start afresh with a new one.
 */
#include "native_account.h"

#include "bridge/loaded_library.h"
#include "bridge/native_errors.h"
#include "bridge/operations.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <stdexcept>

namespace diz::testing {
namespace {

QList<QString> rootCertificates() {
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  return roots;
}

// Two digits per byte, high half first: 0xa7 becomes "a7", so randomHex(6) gives 12 characters.
std::string randomHex(int bytes) {
  static const char* const hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < bytes; ++i) {
    const auto b = static_cast<unsigned>(QRandomGenerator::system()->bounded(256));
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// Long polls end on the server's side; the call gets this much on top before the test gives up.
constexpr int kCallMarginMs = 45000;

// Returned by reference so that useNativeLibrary can replace the path before the bridge starts.
QString& nativeLibraryPath() {
  static QString path = QStringLiteral(DIZ_NATIVE_LIB_PATH);
  return path;
}

}  // namespace

void ensureNativeBridge() {
  if (bridge::NativeLib::instance().isStarted()) return;
  bridge::NativeLibOverrides overrides;
  overrides.library = bridge::LoadedLibrary::open(nativeLibraryPath(), QStringLiteral("by open(integration tests)"));
  runTask(bridge::NativeLib::instance().start(overrides));
}

void useNativeLibrary(QString path) {
  // Compared first, so naming the current path again is accepted even once the bridge runs. The
  // strings are compared, not the files: another spelling of the same path counts as different.
  if (path == nativeLibraryPath()) return;
  if (bridge::NativeLib::instance().isStarted()) throw std::logic_error("the bridge runs another library already");
  nativeLibraryPath() = std::move(path);
}

QString randomStoreKey() {
  QByteArray bytes(32, Qt::Uninitialized);
  // Eight 32-bit values fill exactly the 32 bytes; the two numbers must change together.
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 8);
  return QString::fromLatin1(bytes.toBase64());
}

NativeAccount NativeAccount::registerNew(const std::string& prefix) {
  const MatrixHttp http(TestHomeserver::instance());
  return NativeAccount(http.registerAndLogin(prefix + randomHex(6), "pw-" + randomHex(12)));
}

NativeAccount::NativeAccount(Credentials credentials) : m_credentials(std::move(credentials)) {}

NativeAccount NativeAccount::signInAgain() const {
  const MatrixHttp http(TestHomeserver::instance());
  return NativeAccount(http.login(m_credentials.userId, m_credentials.password));
}
NativeAccount::NativeAccount(NativeAccount&&) noexcept = default;
NativeAccount& NativeAccount::operator=(NativeAccount&&) noexcept = default;
NativeAccount::~NativeAccount() = default;

QString NativeAccount::userId() const { return q(m_credentials.userId); }

bridge::DizSpiegel NativeAccount::openMirror() {
  // The account owns the directory, so the store lives as long as the account does and moves with
  // it. A second call deletes the earlier directory and its store.
  m_storeRoot = std::make_unique<QTemporaryDir>();
  if (!m_storeRoot->isValid()) throw std::runtime_error("no temporary directory for the store");
  return openMirrorIn(m_storeRoot->filePath(QStringLiteral("diz_native_store")), randomStoreKey());
}

bridge::DizSpiegel NativeAccount::openMirrorIn(const QString& storeDir, const QString& storeKey) {
  ensureNativeBridge();
  m_storeDir = storeDir;
  m_storeKey = storeKey;
  // Both describe the previous mirror. Kept, they would make openTimeline skip rooms the new
  // mirror never opened, and start its first sync from the old mirror's batch.
  m_openTimelines.clear();
  m_since.reset();
  m_mirror = runTask(bridge::openMirrorAfterLogin(q(TestHomeserver::instance().baseUrl()), QString(), QString(),
                                                  QString(), rootCertificates(), storeDir, storeKey, userId(),
                                                  q(m_credentials.deviceId), q(m_credentials.accessToken)),
                     kCallMarginMs);
  return m_mirror;
}

bridge::DizSession NativeAccount::takeOverSession() {
  ensureNativeBridge();
  m_session = runTask(
      bridge::takeOverSession(q(TestHomeserver::instance().baseUrl()), QString(), QString(), QString(), userId(),
                              q(m_credentials.deviceId), q(m_credentials.accessToken), rootCertificates()),
      kCallMarginMs);
  return m_session;
}

bridge::SyncResult NativeAccount::sync(int longPollSeconds) {
  if (m_mirror.isNull()) throw std::runtime_error("sync before the mirror was opened");
  // The limit grows with the poll: 1 s gives 1000 + 45000 = 46000 ms. If the call throws, m_since
  // stays put and the next sync asks from the same batch.
  bridge::SyncResult result =
      runTask(bridge::nativeCatchUp(m_mirror, m_since, longPollSeconds), longPollSeconds * 1000 + kCallMarginMs);
  m_since = result.nextBatch;
  return result;
}

bridge::SyncResult NativeAccount::syncPastOwnKeys() {
  if (!m_since) sync(0);
  return sync(0);
}

// The deadline is checked only after a cycle, so at least one runs, and a match that arrives late
// still counts. Each result is shown to matches once and then dropped; a condition spread over
// several cycles must be gathered by the predicate itself.
bridge::SyncResult NativeAccount::syncUntil(const std::string& what,
                                            const std::function<bool(const bridge::SyncResult&)>& matches,
                                            std::chrono::seconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (true) {
    bridge::SyncResult result = sync(1);
    if (matches(result)) return result;
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error(m_credentials.userId + ": " + what + " did not arrive within " +
                               std::to_string(within.count()) + " s");
    }
  }
}

QString NativeAccount::makeSigningIdentity(int timeoutMs) {
  try {
    return runTask(bridge::nativeCreateSigningIdentity(m_mirror), timeoutMs);
  } catch (const bridge::NativeError& e) {
    // Only the error asking for confirmation leads on to the password call; others reach the
    // caller. The match is on the message text, so it depends on that wording. Each call gets the
    // full timeoutMs, so both together may take twice as long.
    if (!e.message().contains(QStringLiteral("verlangt eine Bestätigung"))) throw;
  }
  return runTask(bridge::nativeRenewSigningKeyWithToken(m_mirror, q(m_credentials.password)), timeoutMs);
}

bool NativeAccount::isMadeAndSigned(const QString& status) {
  return status == QStringLiteral("Signaturidentität angelegt, Gerät signiert") ||
         status == QStringLiteral("Signaturidentität erneuert, Gerät signiert");
}

QString NativeAccount::createRoom(const NewRoom& room) {
  // An unset option stays nullopt rather than becoming JSON text, while initialState is always
  // passed, as "[]" by default.
  const auto text = [](const std::optional<Json>& json) {
    return json ? std::optional<QString>(q(json->dump())) : std::nullopt;
  };
  return runTask(bridge::nativeCreateRoom(m_mirror, room.name, room.topic, room.encrypted, room.isSpace, room.isDirect,
                                          room.open, room.invitees, q(room.initialState.dump()),
                                          text(room.creationContent), text(room.powerLevels)),
                 kCallMarginMs);
}

void NativeAccount::openTimeline(const QString& roomId) {
  if (m_openTimelines.contains(roomId)) return;
  runTask(bridge::nativeOpenTimeline(m_mirror, roomId), kCallMarginMs);
  // Noted only after the call succeeded, so a failed opening is tried again next time.
  m_openTimelines.insert(roomId);
}

}  // namespace diz::testing
