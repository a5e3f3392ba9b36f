/*
 * Builds the notification services of one account, hands them out and takes them down at sign-out.
 * AccountNotifications::of makes the set on the graph at first use, while the free functions go
 * through find and so return null or do nothing when no set exists. The services share one
 * preferences store and one platform bridge. For the previews, the room mirror's change signals
 * are gathered into a flag that is handed over and cleared whenever a sync round ends.
 */
#include "notifications/account_notifications.h"

#include "backend/base/detached_task.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_change.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/push_rule_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "people/contact_request.h"
#include "people/invites/account_invites.h"

namespace diz::notifications {

namespace {

const QString kTicketType = QStringLiteral("com.diz.ticket");

}  // namespace

SupportRoomTest supportRoomTest(backend::AccountGraph& graph,
                                std::function<std::optional<QString>(const QString& spaceId)> requestsChannelOf) {
  // The returned test keeps a reference to the graph's room state, so it must not outlive the
  // graph; the channel lookup is moved in and owned by the test.
  return [&state = graph.roomStateAccess(),
          requestsChannelOf = std::move(requestsChannelOf)](const backend::DizRoom& room) {
    const std::optional<Json> ticket = state.readState(room.roomId, kTicketType, QString());
    // A ticket state whose content is an empty object does not count; such a room goes on to the
    // channel check below.
    if (ticket && ticket->is_object() && !ticket->empty()) return true;
    // Calling an unset std::function would throw, so without a lookup only the ticket decides.
    if (!requestsChannelOf) return false;
    for (const QString& spaceId : room.parentSpaceIds) {
      // A space without a named channel gives nullopt, which equals no room id, so the loop moves
      // on to the next space.
      if (requestsChannelOf(spaceId) == room.roomId) return true;
    }
    return false;
  };
}

// The members are built in the order the header declares them, whatever the order here:
// m_preferences and m_bridge must precede m_settings, and m_stille must precede m_mutes, which is
// given it. Reordering the declarations would pass on objects not yet built.
AccountNotifications::AccountNotifications(backend::AccountGraph& graph, const Options& options)
    : m_graph(graph),
      m_preferences(options.preferences),
      m_bridge(std::make_shared<NotificationPlatformBridge>()),
      m_settings(NotificationSettingsService::Parts{graph.pushRuleService(), graph.accountDataStore(), m_preferences,
                                                    *m_bridge}),
      m_stille(SpaceStille::Parts{graph.accountDataStore(), graph.roomsFacade(), graph.roomMirror(),
                                  supportRoomTest(graph, options.requestsChannelOf),
                                  [](const backend::DizRoom& room) { return people::isContactRequest(room); },
                                  graph.clock()}),
      m_mutes(graph.roomsFacade(), graph.roomMirror(), m_preferences, m_stille, graph.clock()),
      m_previews(NotifCache::Parts{options.preferences, &graph.secureStore(), m_bridge, graph.clock(), {}}),
      m_reminders(ReminderService::Parts{options.preferences, graph.clock(), options.planReminders}),
      m_feed(options.preferences,
             [&graph]() -> invites::StatusRoomNotifications* {
               // Looked up on every call, so invites made after this constructor are still found;
               // until then the feed gets null.
               invites::AccountInvites* invites = invites::AccountInvites::find(graph);
               return invites ? &invites->statusRooms() : nullptr;
             }),
      m_reception(options.reception ? options.reception : std::make_shared<PushReceptionStatusService>()) {}

AccountNotifications& AccountNotifications::of(backend::AccountGraph& graph, const Options& options) {
  if (AccountNotifications* made = find(graph)) return *made;
  // Anchored like the graph's own objects: a call under way holds the account.
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return graph.keep(std::make_shared<AccountNotifications>(graph, options));
}

AccountNotifications* AccountNotifications::find(backend::AccountGraph& graph) {
  return graph.kept<AccountNotifications>();
}

void checkExpiredMutesOf(backend::AccountGraph& graph) {
  if (MuteService* mutes = muteServiceOf(graph)) backend::startDetached(mutes->checkExpiredMutes());
}

// The release comes last because the steps before it still reach the services through this
// pointer.
void endAccountNotifications(backend::AccountGraph& graph) {
  AccountNotifications* services = AccountNotifications::find(graph);
  if (!services) return;
  services->stille().reset();
  backend::startDetached(clearAllNotifications(services->bridge()));
  graph.release<AccountNotifications>();
}

// Uses find rather than of: a mere question must not make the services with default options, since
// later options would be ignored.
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

QCoro::Task<void> AccountNotifications::startPreviews() {
  if (!m_previews.isStarted()) {
    backend::RoomMirror& rooms = m_graph.roomMirror();
    // A repeated call before the cache counts as started would connect twice. One round with
    // changes would then be reported as true and at once again as false, so earlier connections
    // are dropped first.
    QObject::disconnect(&rooms, nullptr, &m_context, nullptr);
    QObject::connect(&rooms, &backend::RoomMirror::roomChanged, &m_context,
                     [this](const backend::RoomChange&) { m_roundChangedRooms = true; });
    QObject::connect(&rooms, &backend::RoomMirror::syncStateChanged, &m_context, [this](backend::DizSyncState state) {
      if (state != backend::DizSyncState::synced) return;
      // Reads and clears the flag in one step: three room changes followed by synced report true
      // once, and the next synced without changes reports false.
      m_previews.noteSyncRound(std::exchange(m_roundChangedRooms, false));
    });
  }
  co_await m_previews.start(m_graph.roomsFacade().eventStream());
}

AccountNotifications* installedAccountNotifications() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return AccountNotifications::find(backend::DizBackend::instance().graph());
}

}  // namespace diz::notifications
