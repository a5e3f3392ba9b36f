#pragma once

#include <QString>

#include <memory>

namespace diz::backend {

class AccountDataStore;
class AccountGraph;
class BackendErrorClassifier;
class CallManager;
class CryptoService;
class MediaService;
class PeopleService;
class PushRuleService;
class RoomStateAccess;
class RoomsFacade;
class VaultExchangeService;

// The backend facade: the ten services through which every feature reaches the native core,
// all of the signed-in account's graph. composeBackend builds it and installs it as the
// process-wide backend.
class DizBackend {
 public:
  // The text of the state error raised by every use before installation.
  static QString notInstalledText();

  explicit DizBackend(std::shared_ptr<AccountGraph> graph);
  ~DizBackend();
  DizBackend(const DizBackend&) = delete;
  DizBackend& operator=(const DizBackend&) = delete;

  // The installed backend; fails with a StateError (notInstalledText) when none is installed.
  static DizBackend& instance();
  static bool isInstalled();
  // Replaces the installed backend. The replaced account's graph goes once no call runs on it
  // any more.
  static void install(std::unique_ptr<DizBackend> backend);
  // Sign-out: ends the installed account, whose graph goes once no call runs on it any more.
  // Until the next install every use fails as before the first.
  static void uninstall();

  // The account's caches, mirror handle holder, outbox and slots, for those outside it.
  AccountGraph& graph() const { return *m_graph; }

  RoomStateAccess& roomStateAccess() const;
  RoomsFacade& roomsFacade() const;
  MediaService& mediaService() const;
  PeopleService& peopleService() const;
  PushRuleService& pushRuleService() const;
  CallManager& callManager() const;
  CryptoService& cryptoService() const;
  VaultExchangeService& vaultExchangeService() const;
  BackendErrorClassifier& errorClassifier() const;
  AccountDataStore& accountDataStore() const;

 private:
  std::shared_ptr<AccountGraph> m_graph;
};

}  // namespace diz::backend
