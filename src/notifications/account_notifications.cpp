#include "notifications/account_notifications.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/first_sync_wait.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/push_rule_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "log/dev_log.h"
#include "people/contact_request.h"

namespace diz::notifications {

namespace {

const QString kTicketType = QStringLiteral("com.diz.ticket");

template <class Step>
QCoro::Task<void> swallowing(Step step) {
  try {
    co_await step();
  } catch (...) {
    // The steps after the first sync never stop each other.
  }
}

}  // namespace

SupportRoomTest supportRoomTest(backend::AccountGraph& graph,
                                std::function<std::optional<QString>(const QString& spaceId)> requestsChannelOf) {
  return [&state = graph.roomStateAccess(),
          requestsChannelOf = std::move(requestsChannelOf)](const backend::DizRoom& room) {
    const std::optional<Json> ticket = state.readState(room.roomId, kTicketType, QString());
    if (ticket && ticket->is_object() && !ticket->empty()) return true;
    if (!requestsChannelOf) return false;
    for (const QString& spaceId : room.parentSpaceIds) {
      if (requestsChannelOf(spaceId) == room.roomId) return true;
    }
    return false;
  };
}

AccountNotifications::AccountNotifications(backend::AccountGraph& graph, const Options& options)
    : m_preferences(options.preferences),
      m_settings(NotificationSettingsService::Parts{graph.pushRuleService(), graph.accountDataStore(), m_preferences,
                                                    m_bridge}),
      m_stille(SpaceStille::Parts{graph.accountDataStore(), graph.roomsFacade(), graph.roomMirror(),
                                  supportRoomTest(graph, options.requestsChannelOf),
                                  [](const backend::DizRoom& room) { return people::isContactRequest(room); },
                                  graph.clock()}),
      m_mutes(graph.roomsFacade(), graph.roomMirror(), m_preferences, m_stille, graph.clock()) {}

AccountNotifications& AccountNotifications::of(backend::AccountGraph& graph, const Options& options) {
  if (AccountNotifications* made = find(graph)) return *made;
  // Anchored like the graph's own objects: a call under way holds the account.
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return graph.keep(std::make_shared<AccountNotifications>(graph, options));
}

AccountNotifications* AccountNotifications::find(backend::AccountGraph& graph) {
  return graph.kept<AccountNotifications>();
}

void startAccountNotifications(backend::AccountGraph& graph, const AccountNotifications::Options& options) {
  AccountNotifications& made = AccountNotifications::of(graph, options);
  backend::startDetached(made.mutes().checkExpiredMutes());
  backend::startDetached(notificationStepsAfterSync(graph.shared_from_this()));
}

QCoro::Task<void> notificationStepsAfterSync(std::shared_ptr<backend::AccountGraph> graph) {
  backend::MirrorService& mirror = graph->mirrorService();
  // At launch the store is still opening: the first sync can only be waited for once it is open.
  if (!mirror.isReady()) co_await mirror.ready();
  co_await backend::awaitFirstSync(
      graph->roomMirror(), [&mirror] { return mirror.handle().has_value(); }, graph->clock());
  AccountNotifications* services = AccountNotifications::find(*graph);
  if (!services) co_return;
  co_await swallowing([services] { return services->settings().reconcile(); });
  services = AccountNotifications::find(*graph);
  if (!services) co_return;
  co_await swallowing([services] { return services->mutes().checkExpiredMutes(); });
  co_await swallowing([&graph]() -> QCoro::Task<void> { co_await graph->pushRuleService().repairRoomPushRules(); });
  services = AccountNotifications::find(*graph);
  if (services) services->stille().start();
}

void checkExpiredMutesOf(backend::AccountGraph& graph) {
  if (MuteService* mutes = muteServiceOf(graph)) backend::startDetached(mutes->checkExpiredMutes());
}

void endAccountNotifications(backend::AccountGraph& graph) {
  AccountNotifications* services = AccountNotifications::find(graph);
  if (!services) return;
  services->stille().reset();
  backend::startDetached(clearAllNotifications(services->bridge()));
  graph.release<AccountNotifications>();
}

MuteService* muteServiceOf(backend::AccountGraph& graph) {
  AccountNotifications* services = AccountNotifications::find(graph);
  return services ? &services->mutes() : nullptr;
}

SpaceStille* spaceStilleOf(backend::AccountGraph& graph) {
  AccountNotifications* services = AccountNotifications::find(graph);
  return services ? &services->stille() : nullptr;
}

NotificationSettingsService* notificationSettingsOf(backend::AccountGraph& graph) {
  AccountNotifications* services = AccountNotifications::find(graph);
  return services ? &services->settings() : nullptr;
}

}  // namespace diz::notifications
