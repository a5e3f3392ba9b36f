#pragma once

#include <QString>

#include <memory>

namespace diz::backend {

class AccountDataStore;
class BackendErrorClassifier;
class CallManager;
class CryptoService;
class MediaService;
class PeopleService;
class PushRuleService;
class RoomStateAccess;
class RoomsFacade;
class VaultExchangeService;

// The backend facade: the ten services through which every feature reaches the native core.
// composeBackend builds it and installs it as the process-wide backend.
class DizBackend {
 public:
  // The text of the state error raised by every use before installation.
  static QString notInstalledText();

  DizBackend(std::shared_ptr<RoomStateAccess> roomStateAccess, std::shared_ptr<RoomsFacade> roomsFacade,
             std::shared_ptr<MediaService> mediaService, std::shared_ptr<PeopleService> peopleService,
             std::shared_ptr<PushRuleService> pushRuleService, CallManager& callManager,
             std::shared_ptr<CryptoService> cryptoService,
             std::shared_ptr<VaultExchangeService> vaultExchangeService,
             std::shared_ptr<BackendErrorClassifier> errorClassifier,
             std::shared_ptr<AccountDataStore> accountDataStore);

  // The installed backend; fails with a StateError (notInstalledText) when none is installed.
  static DizBackend& instance();
  static bool isInstalled();
  // Replaces the installed backend. The replaced one stays alive: work started on it may still
  // be running.
  static void install(std::unique_ptr<DizBackend> backend);

  RoomStateAccess& roomStateAccess() const { return *m_roomStateAccess; }
  RoomsFacade& roomsFacade() const { return *m_roomsFacade; }
  MediaService& mediaService() const { return *m_mediaService; }
  PeopleService& peopleService() const { return *m_peopleService; }
  PushRuleService& pushRuleService() const { return *m_pushRuleService; }
  CallManager& callManager() const { return *m_callManager; }
  CryptoService& cryptoService() const { return *m_cryptoService; }
  VaultExchangeService& vaultExchangeService() const { return *m_vaultExchangeService; }
  BackendErrorClassifier& errorClassifier() const { return *m_errorClassifier; }
  AccountDataStore& accountDataStore() const { return *m_accountDataStore; }

 private:
  std::shared_ptr<RoomStateAccess> m_roomStateAccess;
  std::shared_ptr<RoomsFacade> m_roomsFacade;
  std::shared_ptr<MediaService> m_mediaService;
  std::shared_ptr<PeopleService> m_peopleService;
  std::shared_ptr<PushRuleService> m_pushRuleService;
  CallManager* m_callManager;
  std::shared_ptr<CryptoService> m_cryptoService;
  std::shared_ptr<VaultExchangeService> m_vaultExchangeService;
  std::shared_ptr<BackendErrorClassifier> m_errorClassifier;
  std::shared_ptr<AccountDataStore> m_accountDataStore;
};

}  // namespace diz::backend
