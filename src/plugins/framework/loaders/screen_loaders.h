#pragma once

// The loaders that plugin screens run once from their start-up, without waiting for them. Each
// hands its result to the screen through a ScreenUpdate: only while the screen is still shown,
// and in the one change that also clears the loading flag.

#include "backend/base/json.h"
#include "backend/services/media_service.h"
#include "backend/state/fetched_state_event.h"
#include "plugins/framework/loaders/rich_text_delta.h"
#include "plugins/framework/loaders/screen_update.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class PreferencesStore;
class RoomStateAccess;
class RoomTimeline;
}  // namespace diz::backend

namespace diz::plugins {

class PersonalKanbanStore;

// What an image view does when its download gives nothing, or fails.
enum class MediaMiss { failed, unchanged };
struct MediaLoadPolicy {
  MediaMiss nothing;
  MediaMiss failure;
};
inline constexpr MediaLoadPolicy kReceiptImagePolicy{MediaMiss::failed, MediaMiss::failed};
inline constexpr MediaLoadPolicy kNoteImagePolicy{MediaMiss::failed, MediaMiss::failed};
inline constexpr MediaLoadPolicy kNoteImageThumbPolicy{MediaMiss::unchanged, MediaMiss::unchanged};
inline constexpr MediaLoadPolicy kGalleryPhotoPolicy{MediaMiss::failed, MediaMiss::failed};
inline constexpr MediaLoadPolicy kPollImagePolicy{MediaMiss::unchanged, MediaMiss::unchanged};

struct MediaLoad {
  // The bytes, or none when the view shows its failed state.
  std::optional<QByteArray> bytes;
  bool failed = false;
};
// Downloads one message's file; the screen hears the bytes, or its failed state where the
// policy says so, and nothing where the policy keeps it as it is.
QCoro::Task<void> loadMessageMedia(backend::MediaService& media, backend::MediaReference reference,
                                   MediaLoadPolicy policy, ScreenUpdate<MediaLoad> update);

// The photo album's timeline, opened for the gallery screen.
struct GalleryOpening {
  // None without an album room or when opening failed.
  std::shared_ptr<backend::RoomTimeline> timeline;
  // The opening's failure, kept for the screen to show; none when it opened or had no room.
  std::optional<QString> error;
};
using TimelineOpener = std::function<QCoro::Task<std::shared_ptr<backend::RoomTimeline>>(QString roomId)>;
// Without an album room: nothing to open. Else opens the timeline, calls onChange on each of its
// changes while the screen is shown, loads one page of older messages (a failure is ignored).
// Opening may fail: the screen then hears the error and leaves its loading state too.
QCoro::Task<void> openGalleryTimeline(TimelineOpener opener, std::optional<QString> albumRoomId,
                                      std::function<void()> onChange, ScreenUpdate<GalleryOpening> update);

// The state event types the audit log shows.
const QStringList& auditLogTypes();
// The events of those types, newest first.
QList<backend::FetchedStateEvent> auditLogEvents(QList<backend::FetchedStateEvent> events);
// The room's complete state as the audit log shows it; none when the fetch failed (the screen
// then only leaves its loading state).
QCoro::Task<void> loadAuditLog(backend::RoomStateAccess& state, QString roomId,
                               ScreenUpdate<std::optional<QList<backend::FetchedStateEvent>>> update);

// A personal note's unsynchronised draft, when one is saved and readable; the screen puts it in
// its fields and says "Nicht synchronisierter Entwurf wiederhergestellt.".
std::optional<NoteDraft> restoreNoteDraft(const backend::PreferencesStore& preferences, const QString& noteId);

// The room's complete state into the account's cache first (a failure is ignored), the room's
// vault ring asked for where the screen reads vault-encrypted state; then, while the screen is
// shown, it reads its state from the cache.
QCoro::Task<void> loadFullStateFirst(backend::AccountGraph& account, QString roomId, bool openRing,
                                     std::function<void()> readFromCache, QPointer<QObject> screen);

// A card's estimate in the card editor: empty when not above 0, an integer without decimals,
// else the number with "," for the decimal point.
QString kanbanEstimateText(double estimate);

// The personal board read once, with its default columns when it has none; the screen then
// leaves its loading state (true: the board is known).
QCoro::Task<void> loadPersonalKanban(PersonalKanbanStore& store, ScreenUpdate<bool> update);

}  // namespace diz::plugins
