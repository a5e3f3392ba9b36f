#include "backend/composition/compose_backend.h"

#include "backend/account_data/account_data_api.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/account_data/account_data_store.h"
#include "backend/session/backend_error_classifier.h"
#include "backend/composition/backend_slots.h"
#include "backend/base/detached_task.h"
#include "backend/calls/call_manager.h"
#include "backend/services/crypto_service.h"
#include "debug_log.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/media_service.h"
#include "backend/mirror/mirror_service.h"
#include "backend/session/native_session_provider.h"
#include "backend/services/people_service.h"
#include "backend/services/push_rule_api.h"
#include "backend/services/push_rule_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_access.h"
#include "backend/state/room_state_api.h"
#include "backend/state/room_state_sync.h"
#include "backend/vault/room_vault.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/state_cache.h"
#include "backend/outbox/state_outbox.h"
#include "backend/outbox/state_outbox_sender.h"
#include "backend/vault/vault_exchange_service.h"
#include "backend/vault/vault_ring_exchange.h"
#include "backend/vault/vault_ring_store.h"

#include <vector>

namespace diz::backend {

namespace {

// What a composition makes besides the ten services. Kept for the life of the process: a
// replaced backend's work may still run on them.
struct Composition {
  std::unique_ptr<NativeSessionProvider> sessions;
  std::unique_ptr<RoomStateApi> stateApi;
  std::unique_ptr<RoomStateSync> stateSync;
  std::unique_ptr<AccountDataApi> accountDataApi;
  std::shared_ptr<RoomVault> vault;
};

std::vector<std::unique_ptr<Composition>>& compositions() {
  static auto* all = new std::vector<std::unique_ptr<Composition>>();
  return *all;
}

MirrorService& mirrorService() { return MirrorService::instance(); }

std::optional<QString> ownUserId() { return mirrorService().userId(); }
std::optional<QString> deviceId() { return mirrorService().deviceId(); }
std::optional<QString> accessToken() { return mirrorService().accessToken(); }
std::optional<bridge::DizSpiegel> mirrorHandle() { return mirrorService().handle(); }
QCoro::Task<void> mirrorReady() { return mirrorService().ready(); }

// The rooms' own-user-id function checks that the backend is installed.
std::optional<QString> checkedOwnUserId() {
  DizBackend::instance();
  return ownUserId();
}

bool mirrorExistsCheck() {
  mirrorService();
  return true;
}

}  // namespace

StateOutbox& appStateOutbox() {
  static auto* outbox = [] {
    auto* made = new StateOutbox(&mirrorHandle);
    // The stored entries can only be read through the mirror: read them as soon as it is open,
    // so that nothing queued before a restart is missed or overwritten.
    QObject::connect(&mirrorService(), &MirrorService::handleChanged, made, [made] {
      if (mirrorService().handle() && !made->isLoaded()) startDetached(made->reload());
    });
    return made;
  }();
  return *outbox;
}

QString vaultContradictionNote(const QString& ringId, const QString& eventType, int count) {
  return QStringLiteral("Tresor WIDERSPRUCH: ") + QString::number(count) + QStringLiteral(" Eintrag/Einträge in ") +
         eventType + QStringLiteral(" verschlüsselt, aber com.diz.vault sagt AUS für ") + ringId +
         QStringLiteral(" — es wird nie nach dem Ring gefragt");
}

void composeBackend(QString homeServer) {
  auto parts = std::make_unique<Composition>();

  RoomMirror& roomMirror = RoomMirror::instance();
  StateCache& stateCache = StateCache::instance();

  auto rooms = std::make_shared<RoomsFacade>(&checkedOwnUserId, &mirrorHandle, roomMirror, stateCache);

  parts->sessions = std::make_unique<NativeSessionProvider>(std::move(homeServer), &ownUserId, &deviceId, &accessToken);
  NativeSessionProvider& sessions = *parts->sessions;

  parts->stateApi = std::make_unique<RoomStateApi>(sessions);
  parts->stateSync = std::make_unique<RoomStateSync>(*parts->stateApi, &mirrorHandle, roomMirror, stateCache);
  RoomStateSync& stateSync = *parts->stateSync;
  stateSync.setOwnUserId(&ownUserId);
  stateSync.setMirrorReadyWait(
      [](std::chrono::milliseconds limit) { return mirrorService().waitReady(limit); });

  AccountDataCache& accountDataCache = AccountDataCache::instance();
  auto pushRules = std::make_shared<PushRuleService>(std::make_shared<PushRuleApi>(sessions), accountDataCache);

  parts->accountDataApi = std::make_unique<AccountDataApi>(sessions);
  auto accountData = std::make_shared<AccountDataStore>(*parts->accountDataApi, accountDataCache, &mirrorHandle);

  auto people = std::make_shared<PeopleService>(sessions, &mirrorHandle);
  auto media = std::make_shared<MediaService>(sessions);

  VaultRingStore::instance().setRoomStateSync(&stateSync);
  BackendSlots& slotTable = BackendSlots::instance();
  slotTable.vaultContradictionReporter = [](const QString& ringId, const QString& eventType, int count) {
    log::DebugLog::instance().note(vaultContradictionNote(ringId, eventType, count));
  };

  parts->vault = std::make_shared<RoomVault>(stateCache, *rooms, stateSync);
  RoomVault* vault = parts->vault.get();
  StateOutbox& outbox = appStateOutbox();
  StateOutboxSender::VaultRoad road;
  road.readDecryptedStates = [vault](QString roomId, QString type) {
    return vault->readDecryptedStates(std::move(roomId), std::move(type));
  };
  road.writeEncryptedState = [vault](QString roomId, QString type, QString stateKey, Json content,
                                     std::optional<QString> ringId) {
    return vault->writeEncryptedState(std::move(roomId), std::move(type), std::move(stateKey), std::move(content),
                                      std::move(ringId));
  };
  slotTable.outboxSenderSlot = std::make_shared<StateOutboxSender>(outbox, std::move(road));

  auto stateAccess = std::make_shared<RoomStateAccess>(&ownUserId, parts->vault, outbox);

  CallManager& calls = CallManager::instance();

  auto crypto = std::make_shared<CryptoService>(CryptoService::Functions{&mirrorExistsCheck, &mirrorHandle, &mirrorReady});
  auto vaultExchange = std::make_shared<VaultExchangeService>(VaultRingExchange::instance(), [] { return true; });

  compositions().push_back(std::move(parts));
  DizBackend::install(std::make_unique<DizBackend>(stateAccess, rooms, media, people, pushRules, calls, crypto,
                                                   vaultExchange, std::make_shared<BackendErrorClassifier>(),
                                                   accountData));
}

}  // namespace diz::backend
