#include "backend/composition/diz_backend.h"

#include "diz_error.h"

#include <vector>

namespace diz::backend {

namespace {
std::unique_ptr<DizBackend>& installed() {
  static std::unique_ptr<DizBackend> backend;
  return backend;
}
// Backends replaced by a later composition. Coroutines started on them may still run, so they
// are kept until the process ends.
std::vector<std::unique_ptr<DizBackend>>& retired() {
  static std::vector<std::unique_ptr<DizBackend>> backends;
  return backends;
}
}  // namespace

QString DizBackend::notInstalledText() {
  return QStringLiteral("DizBackend ist nicht gesetzt — beim Start install(...) aufrufen");
}

DizBackend::DizBackend(std::shared_ptr<RoomStateAccess> roomStateAccess, std::shared_ptr<RoomsFacade> roomsFacade,
                       std::shared_ptr<MediaService> mediaService, std::shared_ptr<PeopleService> peopleService,
                       std::shared_ptr<PushRuleService> pushRuleService, CallManager& callManager,
                       std::shared_ptr<CryptoService> cryptoService,
                       std::shared_ptr<VaultExchangeService> vaultExchangeService,
                       std::shared_ptr<BackendErrorClassifier> errorClassifier,
                       std::shared_ptr<AccountDataStore> accountDataStore)
    : m_roomStateAccess(std::move(roomStateAccess)),
      m_roomsFacade(std::move(roomsFacade)),
      m_mediaService(std::move(mediaService)),
      m_peopleService(std::move(peopleService)),
      m_pushRuleService(std::move(pushRuleService)),
      m_callManager(&callManager),
      m_cryptoService(std::move(cryptoService)),
      m_vaultExchangeService(std::move(vaultExchangeService)),
      m_errorClassifier(std::move(errorClassifier)),
      m_accountDataStore(std::move(accountDataStore)) {}

DizBackend& DizBackend::instance() {
  if (!installed()) throw StateError(notInstalledText());
  return *installed();
}

bool DizBackend::isInstalled() { return installed() != nullptr; }

void DizBackend::install(std::unique_ptr<DizBackend> backend) {
  if (installed()) retired().push_back(std::move(installed()));
  installed() = std::move(backend);
}

}  // namespace diz::backend
