/*
 * Keeps one process-wide slot for the backend and forwards service requests to the account graph
 * it shares. install() swaps the slot's content, uninstall() empties it, and instance() throws
 * while it is empty. The references handed out own nothing, so fetch them anew after a change of
 * account instead of keeping them.
 */
#include "backend/composition/diz_backend.h"

#include "backend/composition/account_graph.h"
#include "base/diz_error.h"

namespace diz::backend {

namespace {
std::unique_ptr<DizBackend>& installed() {
  // Never destroyed: work still running at exit may use the account.
  static auto* backend = new std::unique_ptr<DizBackend>();
  return *backend;
}
}  // namespace

QString DizBackend::notInstalledText() {
  return QStringLiteral("DizBackend ist nicht gesetzt — beim Start install(...) aufrufen");
}

DizBackend::DizBackend(std::shared_ptr<AccountGraph> graph) : m_graph(std::move(graph)) {}

DizBackend::~DizBackend() = default;

DizBackend& DizBackend::instance() {
  if (!installed()) throw StateError(notInstalledText());
  return *installed();
}

bool DizBackend::isInstalled() { return installed() != nullptr; }

// Installing null leaves the slot empty, as uninstall() does.
void DizBackend::install(std::unique_ptr<DizBackend> backend) {
  // The new one is in place before the old one goes, whatever its going sets off.
  const std::unique_ptr<DizBackend> replaced = std::exchange(installed(), std::move(backend));
}

// The move empties the slot before `ended` destroys the backend, so code running during that
// destruction already finds isInstalled() false. With nothing installed this does nothing.
void DizBackend::uninstall() { const std::unique_ptr<DizBackend> ended = std::move(installed()); }

// The forwards stand here because the header only declares AccountGraph, and calling into it needs
// the full type.
RoomStateAccess& DizBackend::roomStateAccess() const { return m_graph->roomStateAccess(); }
RoomsFacade& DizBackend::roomsFacade() const { return m_graph->roomsFacade(); }
MediaService& DizBackend::mediaService() const { return m_graph->mediaService(); }
PeopleService& DizBackend::peopleService() const { return m_graph->peopleService(); }
PushRuleService& DizBackend::pushRuleService() const { return m_graph->pushRuleService(); }
CallManager& DizBackend::callManager() const { return m_graph->callManager(); }
CryptoService& DizBackend::cryptoService() const { return m_graph->cryptoService(); }
VaultExchangeService& DizBackend::vaultExchangeService() const { return m_graph->vaultExchangeService(); }
BackendErrorClassifier& DizBackend::errorClassifier() const { return m_graph->errorClassifier(); }
AccountDataStore& DizBackend::accountDataStore() const { return m_graph->accountDataStore(); }

}  // namespace diz::backend
