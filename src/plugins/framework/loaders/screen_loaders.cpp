#include "plugins/framework/loaders/screen_loaders.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/preferences_store.h"
#include "backend/timeline/room_timeline.h"
#include "backend/vault/room_vault.h"
#include "plugins/framework/loaders/personal_kanban_store.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace diz::plugins {

QCoro::Task<void> loadMessageMedia(backend::MediaService& media, backend::MediaReference reference,
                                   MediaLoadPolicy policy, ScreenUpdate<MediaLoad> update) {
  std::optional<QByteArray> bytes;
  bool threw = false;
  try {
    bytes = co_await media.download(std::move(reference));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const std::exception&) {
    threw = true;
  }
  if (!threw && bytes) {
    update.deliver(MediaLoad{std::move(bytes), false});
    co_return;
  }
  if ((threw ? policy.failure : policy.nothing) == MediaMiss::failed) update.deliver(MediaLoad{std::nullopt, true});
}

QCoro::Task<void> openGalleryTimeline(TimelineOpener opener, std::optional<QString> albumRoomId,
                                      std::function<void()> onChange, ScreenUpdate<GalleryOpening> update) {
  if (!albumRoomId || albumRoomId->isEmpty() || !opener) {
    update.deliver({});
    co_return;
  }
  std::shared_ptr<backend::RoomTimeline> timeline;
  std::optional<QString> error;
  try {
    timeline = co_await opener(*albumRoomId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const std::exception& e) {
    error = backend::errorText(e);
  }
  if (!timeline) {
    // The screen shows what went wrong instead of waiting for ever.
    if (!error) error = QStringLiteral("Album nicht zu öffnen");
    update.deliver(GalleryOpening{nullptr, error});
    co_return;
  }
  if (!update.shown()) co_return;
  if (onChange) {
    QObject::connect(timeline.get(), &backend::RoomTimeline::changed, update.screen.data(),
                     [onChange](const backend::DizTimelineChange&) { onChange(); });
  }
  try {
    co_await timeline->loadOlder(30);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const std::exception&) {
    // The first page is shown either way.
  }
  update.deliver(GalleryOpening{std::move(timeline), std::nullopt});
}

const QStringList& auditLogTypes() {
  static const QStringList types{QStringLiteral("m.room.name"),
                                 QStringLiteral("m.room.topic"),
                                 QStringLiteral("m.room.avatar"),
                                 QStringLiteral("m.room.power_levels"),
                                 QStringLiteral("m.room.join_rules"),
                                 QStringLiteral("m.room.member"),
                                 QStringLiteral("m.space.child"),
                                 QStringLiteral("com.diz.role"),
                                 QStringLiteral("com.diz.role_config"),
                                 QStringLiteral("com.diz.member_roles"),
                                 QStringLiteral("com.diz.channel_access"),
                                 QStringLiteral("com.diz.space_security"),
                                 QStringLiteral("com.diz.approved_members"),
                                 QStringLiteral("com.diz.channel_config"),
                                 QStringLiteral("com.diz.section")};
  return types;
}

QList<backend::FetchedStateEvent> auditLogEvents(QList<backend::FetchedStateEvent> events) {
  const QStringList& shown = auditLogTypes();
  events.removeIf([&shown](const backend::FetchedStateEvent& event) { return !shown.contains(event.type); });
  std::stable_sort(
      events.begin(), events.end(),
      [](const backend::FetchedStateEvent& a, const backend::FetchedStateEvent& b) { return a.time > b.time; });
  return events;
}

QCoro::Task<void> loadAuditLog(backend::RoomStateAccess& state, QString roomId,
                               ScreenUpdate<std::optional<QList<backend::FetchedStateEvent>>> update) {
  std::optional<QList<backend::FetchedStateEvent>> events;
  try {
    QList<backend::FetchedStateEvent> fetched = co_await state.fetchStateLog(roomId);
    events = auditLogEvents(std::move(fetched));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const std::exception&) {
    events.reset();
  }
  update.deliver(std::move(events));
}

std::optional<NoteDraft> restoreNoteDraft(const backend::PreferencesStore& preferences, const QString& noteId) {
  const std::optional<QString> saved = preferences.getString(kNoteDraftPrefix + noteId);
  if (!saved) return std::nullopt;
  return decodeNoteDraft(*saved);
}

QCoro::Task<void> loadFullStateFirst(backend::AccountGraph& account, QString roomId, bool openRing,
                                     std::function<void()> readFromCache, QPointer<QObject> screen) {
  // Held while the load runs, so the account's objects stay for the lines after it.
  const std::shared_ptr<backend::AccountGraph> held = account.shared_from_this();
  try {
    co_await held->roomsFacade().loadFullState(roomId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (const std::exception&) {
    // The cache holds what it holds.
  }
  if (openRing) held->roomStateAccess().openVaultRing(held->roomVault().ringIdFor(roomId));
  if (!screen.isNull() && readFromCache) readFromCache();
}

QString kanbanEstimateText(double estimate) {
  if (!(estimate > 0) || !std::isfinite(estimate)) return {};
  if (estimate == std::trunc(estimate) && estimate < 1e15) return QString::number(static_cast<qint64>(estimate));
  return QString::number(estimate, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QCoro::Task<void> loadPersonalKanban(PersonalKanbanStore& store, ScreenUpdate<bool> update) {
  co_await store.loadOnce();
  // A read that failed leaves the board unknown: no default columns are written over a stored
  // board that was not read. The store's own calls end with ObjectGone once it went.
  if (store.boardKnown() && store.columns().isEmpty()) co_await store.ensureDefaultColumns();
  update.deliver(store.boardKnown());
}

}  // namespace diz::plugins
