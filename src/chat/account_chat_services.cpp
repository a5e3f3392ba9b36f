/*
 * Builds one set of chat services per account graph and hands it out by lookup. of() finds the set
 * or makes it and leaves it with the graph, and the other functions reach the services through it.
 * The two media callbacks hold the graph weakly and look it up anew at each call, so they may
 * outlive the account.
 */
#include "chat/account_chat_services.h"

#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/services/crypto_service.h"
#include "backend/services/rooms_facade.h"

namespace diz::chat {

// Members are built in the header's order, so the given-up keys must stay declared before the
// round check, which takes them by reference. The retry's callback captures this, which holds
// because the class cannot be copied.
AccountChatServices::AccountChatServices(backend::AccountGraph& graph)
    : m_unreadCounters(graph.roomsFacade()),
      m_givenUpKeys(graph.stringListPrefs(), graph.clock()),
      m_roundCheck(graph, m_givenUpKeys),
      m_retry(graph.cryptoService(), graph.clock(),
              [this](const QString& sessionId) { return m_givenUpKeys.isGivenUp(sessionId); }),
      m_storageReports(std::make_shared<StorageReportService>(StorageReportService::targetOf(graph))) {}

AccountChatServices& AccountChatServices::of(backend::AccountGraph& graph) {
  if (AccountChatServices* made = find(graph)) return *made;
  // Must stand before the construction: the scope lasts until the function returns and so covers
  // the making of all services.
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return graph.keep(std::make_shared<AccountChatServices>(graph));
}

// Null until of() has made the services; nothing is created here.
AccountChatServices* AccountChatServices::find(backend::AccountGraph& graph) {
  return graph.kept<AccountChatServices>();
}

std::function<QCoro::Task<void>(QUrl, qint64, QString)> storedMediaReporterOf(backend::AccountGraph& graph) {
  const std::weak_ptr<backend::AccountGraph> weak = graph.weak_from_this();
  return [weak](QUrl mediaUri, qint64 bytes, const QString& roomId) -> QCoro::Task<void> {
    const std::shared_ptr<backend::AccountGraph> account = weak.lock();
    // With the account gone the call is still made, with no booking service and no room.
    if (!account) return recordStoredMedia(nullptr, std::move(mediaUri), bytes, std::nullopt);
    return recordStoredMedia(AccountChatServices::of(*account).storageReports(), std::move(mediaUri), bytes,
                             account->roomsFacade().room(roomId));
  };
}

std::function<QCoro::Task<void>(QUrl)> storedMediaReleaseOf(backend::AccountGraph& graph) {
  const std::weak_ptr<backend::AccountGraph> weak = graph.weak_from_this();
  return [weak](QUrl mediaUri) -> QCoro::Task<void> {
    const std::shared_ptr<backend::AccountGraph> account = weak.lock();
    return releaseStoredMedia(account ? AccountChatServices::of(*account).storageReports() : nullptr,
                              std::move(mediaUri));
  };
}

void startAccountChatServices(backend::AccountGraph& graph) {
  UnreadCounterWatchdog& watchdog = AccountChatServices::of(graph).unreadCounters();
  // Guards against starting the watchdog twice when this runs again for the same graph.
  if (!watchdog.isStarted()) watchdog.start();
}

}  // namespace diz::chat
