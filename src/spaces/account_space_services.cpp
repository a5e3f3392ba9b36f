/*
 * Makes the space services of one signed-in account, wires them to the account's ring exchange and
 * ring store, and takes them down at sign-out. The account graph owns the single instance, and
 * other code reaches it by asking the graph. The process-wide hooks hold no account themselves and
 * look up the current one on each call.
 */
#include "spaces/account_space_services.h"

#include "backend/base/detached_task.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_ring_exchange.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "spaces/channel_access_enforcement.h"
#include "spaces/protected_key_check.h"
#include "spaces/rank_reconcile.h"
#include "spaces/ring_request_answer.h"
#include "spaces/role_assignment.h"
#include "spaces/section_service.h"
#include "spaces/space_backend.h"

namespace diz::rooms {

namespace {

// The access-loss check behind the revocation hook.
QCoro::Task<void> checkAccessLoss(QString spaceId, QString userId, QStringList before, QStringList after) {
  // The arguments are taken by value because the coroutine can outlive its caller's strings. An
  // account without services has nothing to renew, so the check ends quietly.
  backend::AccountGraph& graph = spaceGraph();
  AccountSpaceServices* services = AccountSpaceServices::find(graph);
  if (!services) co_return;
  const QList<SpaceSection> sections = cachedSections(spaceId);
  const QStringList lost = sectionsLostByRoleChange(sections, before, after, [&](const QString& sectionId) {
    return graph.vaultRingStore().isVaultEnabled(backend::composeRingId(spaceId, sectionId));
  });
  if (lost.isEmpty()) co_return;
  // Keeps the graph alive across the wait below; the plain reference above would not.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  co_await services->renewal().onAccessLost(spaceId, userId, lost, sections);
}

}  // namespace

// The services read m_options, since the parameter has been moved from by then. Members are
// initialised in the order of their declaration, so m_options must stay declared before them.
AccountSpaceServices::AccountSpaceServices(backend::AccountGraph& graph, Options options)
    : m_graph(graph),
      m_options(std::move(options)),
      m_renewal(m_options.preferences),
      m_leaveWatcher(m_options.preferences, m_options.isBot),
      m_roleRequests(graph, m_options.preferences),
      m_profiles(graph),
      m_notices(graph) {}

// The options count only for the call that makes the services; a later call returns the existing
// ones and ignores its own.
AccountSpaceServices& AccountSpaceServices::of(backend::AccountGraph& graph, Options options) {
  if (AccountSpaceServices* made = find(graph)) return *made;
  // Stays open while the next line constructs the services, so they are made under this graph's
  // anchor.
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return graph.keep(std::make_shared<AccountSpaceServices>(graph, std::move(options)));
}

AccountSpaceServices* AccountSpaceServices::find(backend::AccountGraph& graph) {
  return graph.kept<AccountSpaceServices>();
}

void AccountSpaceServices::start() {
  if (m_started) return;
  m_started = true;
  m_roleRequests.start();
  backend::VaultRingExchange& exchange = m_graph.vaultRingExchange();
  exchange.setAnswerRingRequest(answerRingRequest);
  exchange.setForeignRingCheck(checkForeignRing);
  // Run detached, so opening a ring does not wait for the recheck. The exchange is captured by
  // reference and belongs to the same graph as the store.
  m_graph.vaultRingStore().setOnOpened(
      [&exchange](const QString& ringId) { backend::startDetached(exchange.recheckPostponed(ringId)); });
  if (m_options.showNotice) {
    // m_context is the receiver, so the connection ends with these services. It is made before
    // checkDue below, so a notice raised during that check is shown too.
    QObject::connect(
        &m_renewal, &VaultRenewalService::notice, &m_context,
        [show = m_options.showNotice](const AccessLossNotice& notice) { show(accessLossNoticeText(notice)); });
  }
  m_renewal.checkDue();
  m_leaveWatcher.start();
  m_profiles.start();
  m_notices.start();
}

QCoro::Task<void> AccountSpaceServices::repairRanks() {
  // Held across the repair: a sign-out meanwhile releases the services, not the flag.
  const std::shared_ptr<bool> done = m_roleRepairDone;
  // If the repair throws, the next line is skipped and roleRepairDone() stays false.
  co_await roleRepairAfterSignIn(m_options.isBot);
  *done = true;
}

// Installed without an account: checkAccessLoss finds the graph when it is called, so the hooks
// can stay through a change of account.
void installSpaceHooks() {
  setSectionChangeHook(applySectionToChannels);
  setRoleRevokedHook(checkAccessLoss);
}

void startAccountSpaceServices(backend::AccountGraph& graph, AccountSpaceServices::Options options) {
  AccountSpaceServices::of(graph, std::move(options)).start();
}

void endAccountSpaceServices(backend::AccountGraph& graph) {
  graph.release<AccountSpaceServices>();
  forgetProtectedKeyAnswer();
}

}  // namespace diz::rooms
