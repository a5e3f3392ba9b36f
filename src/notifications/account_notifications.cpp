#include "notifications/account_notifications.h"

#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_change.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "people/invites/account_invites.h"

namespace diz::notifications {

AccountNotifications::AccountNotifications(backend::AccountGraph& graph, const Options& options)
    : m_graph(graph),
      m_bridge(std::make_shared<NotificationPlatformBridge>()),
      m_previews(NotifCache::Parts{options.preferences, &graph.secureStore(), m_bridge, graph.clock(), {}}),
      m_reminders(ReminderService::Parts{options.preferences, graph.clock(), options.planReminders}),
      m_feed(options.preferences, [&graph]() -> invites::StatusRoomNotifications* {
        invites::AccountInvites* invites = invites::AccountInvites::find(graph);
        return invites ? &invites->statusRooms() : nullptr;
      }) {}

AccountNotifications& AccountNotifications::of(backend::AccountGraph& graph, const Options& options) {
  if (AccountNotifications* made = find(graph)) return *made;
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return graph.keep(std::make_shared<AccountNotifications>(graph, options));
}

AccountNotifications* AccountNotifications::find(backend::AccountGraph& graph) {
  return graph.kept<AccountNotifications>();
}

QCoro::Task<void> AccountNotifications::startPreviews() {
  if (!m_previews.isStarted()) {
    backend::RoomMirror& rooms = m_graph.roomMirror();
    QObject::disconnect(&rooms, nullptr, &m_context, nullptr);
    QObject::connect(&rooms, &backend::RoomMirror::roomChanged, &m_context,
                     [this](const backend::RoomChange&) { m_roundChangedRooms = true; });
    QObject::connect(&rooms, &backend::RoomMirror::syncStateChanged, &m_context, [this](backend::DizSyncState state) {
      if (state != backend::DizSyncState::synced) return;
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
