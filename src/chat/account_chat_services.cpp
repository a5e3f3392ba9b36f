#include "chat/account_chat_services.h"

#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/services/crypto_service.h"

namespace diz::chat {

AccountChatServices::AccountChatServices(backend::AccountGraph& graph)
    : m_unreadCounters(graph.roomsFacade()),
      m_givenUpKeys(graph.stringListPrefs(), graph.clock()),
      m_retry(graph.cryptoService(), graph.clock(),
              [this](const QString& sessionId) { return m_givenUpKeys.isGivenUp(sessionId); }),
      m_storageReports(std::make_shared<StorageReportService>(StorageReportService::targetOf(graph))) {}

AccountChatServices& AccountChatServices::of(backend::AccountGraph& graph) {
  if (AccountChatServices* made = find(graph)) return *made;
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return graph.keep(std::make_shared<AccountChatServices>(graph));
}

AccountChatServices* AccountChatServices::find(backend::AccountGraph& graph) {
  return graph.kept<AccountChatServices>();
}

void startAccountChatServices(backend::AccountGraph& graph) {
  UnreadCounterWatchdog& watchdog = AccountChatServices::of(graph).unreadCounters();
  if (!watchdog.isStarted()) watchdog.start();
}

}  // namespace diz::chat
