/*
 * Describes how the video library takes part in the shared board handling and serves its reads and
 * clean-up for one account. videoLibraryMember() gives BoardService the texts, the item types and
 * the way to find a library's courses. The service is reached through of(), which also attaches
 * the client that tidyUp() needs. tidyUp() asks canReadChannel() for each library, gathers the
 * video ids from loadLessons() and passes them to the video service as the list to keep.
 */
#include "plugins/education/video_course_service.h"

#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/account_plugins.h"
#include "spaces/space_backend.h"
#include "spaces/space_structure.h"

#include <algorithm>

namespace diz::education {

plugins::BoardMember videoLibraryMember() {
  plugins::BoardMember member;
  member.read = {kVideoCourseConfigType, QStringLiteral(""), false, {}};
  member.placeError = QStringLiteral(
      "Eine Kursbibliothek gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder "
      "lesbar.");
  member.incompleteTail = QStringLiteral(") — die Bibliothek bleibt, wo sie ist.");
  member.moveTitle = QStringLiteral("Bibliothek verschieben");
  member.successText = QStringLiteral(
      "Verschoben nach {kanal}. Ab sofort sehen die Kurse genau die Mitglieder dieses Kanals — die Videos selbst "
      "bleiben, wo sie sind.");
  // The chain of references: a course names its library in "bibliothek_id", while sections and
  // lessons name only their course in "kurs_id". They can therefore be matched to a library only
  // through the course ids that collectIds gathers.
  member.itemTypes.append({QStringLiteral("com.diz.videokurs.kurs"), plugins::entriesNaming("bibliothek_id"), {}});
  member.itemTypes.append({QStringLiteral("com.diz.videokurs.abschnitt"), plugins::entriesNamingOneOf("kurs_id"), {}});
  member.itemTypes.append({QStringLiteral("com.diz.videokurs.lektion"), plugins::entriesNamingOneOf("kurs_id"), {}});
  member.levelsAfterMove = false;
  member.collectIds = [](const plugins::StateDoor& door, const plugins::PluginBoard& board, const QString& source) {
    // The library's courses, taken once before anything is cleared.
    QSet<QString> ids;
    const backend::StateContentMap courses = door.readStates(source, QStringLiteral("com.diz.videokurs.kurs"));
    for (auto it = courses.cbegin(); it != courses.cend(); ++it) {
      if (!it.value().is_object() || it.value().empty()) continue;
      const auto named = it.value().find("bibliothek_id");
      // The type is checked before get(), which would throw on a number or null. In a channel with
      // two libraries only the courses naming this board's id are taken.
      if (named != it.value().end() && named->is_string() && toQString(named->get<std::string>()) == board.id) {
        ids.insert(it.key());
      }
    }
    return ids;
  };
  return member;
}

// Both references are kept for the service's lifetime, so state and rooms must outlive it.
VideoCourseService::VideoCourseService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                       std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(videoLibraryMember(), state, rooms, std::move(permissions)), m_state(state), m_rooms(rooms) {}

// The client is attached only when the service is first made; later calls return the kept one
// unchanged. Without a client tidyUp() always ends with no result.
VideoCourseService& VideoCourseService::of(backend::AccountGraph& graph) {
  if (VideoCourseService* existing = graph.kept<VideoCourseService>()) return *existing;
  VideoCourseService& made = plugins::accountBoardService<VideoCourseService>(graph);
  made.setSyncClient(VideoCourseSyncClient::forAccount(graph));
  return made;
}

// Only the library's channel is used, not its id: two libraries in the same channel give the same
// lessons. Entries with an empty key, a non-object value or an empty object are left out.
backend::StateContentMap VideoCourseService::loadLessons(const QString& spaceId,
                                                         const plugins::PluginBoard& library) const {
  Q_UNUSED(spaceId);
  backend::StateContentMap lessons;
  const backend::StateContentMap all = m_state.readStates(library.targetId, kVideoLessonType);
  for (auto it = all.cbegin(); it != all.cend(); ++it) {
    if (it.key().isEmpty() || !it.value().is_object() || it.value().empty()) continue;
    lessons.insert(it.key(), it.value());
  }
  return lessons;
}

// A channel outside any section, or in an unrestricted one, needs no more than membership. In a
// restricted section the vault ring decides: readable if the ring's vault is not enabled,
// otherwise only while the ring is open.
bool VideoCourseService::canReadChannel(const QString& spaceId, const QString& channelId) const {
  const std::optional<backend::DizRoom> channel = m_rooms.mirror().room(channelId);
  if (!channel || channel->membership != backend::DizMembership::join) return false;
  const std::optional<rooms::SpaceSection> section = rooms::sectionOfChannel(spaceId, channelId);
  if (!section || !section->isRestricted) return true;
  backend::VaultRingStore& rings = rooms::spaceGraph().vaultRingStore();
  const QString ring = backend::composeRingId(spaceId, section->id);
  return !rings.isVaultEnabled(ring) || rings.isRingOpen(ring);
}

QCoro::Task<std::optional<int>> VideoCourseService::tidyUp(QString spaceId, QList<plugins::PluginBoard> libraries) {
  // Nothing of this object is read after the service's answer.
  QStringList videoIds;
  bool allRead = true;
  for (const plugins::PluginBoard& library : libraries) {
    if (!canReadChannel(spaceId, library.targetId)) {
      // One unreadable channel is enough to call off the whole request further down.
      allRead = false;
      continue;
    }
    const backend::StateContentMap lessons = loadLessons(spaceId, library);
    for (auto it = lessons.cbegin(); it != lessons.cend(); ++it) {
      const auto video = it.value().find("video_id");
      if (video == it.value().end() || !video->is_string() || video->get<std::string>().empty()) continue;
      const QString id = toQString(video->get<std::string>());
      // Keeps each id once: lessons with the videos a, b and a give the list a, b.
      if (!videoIds.contains(id)) videoIds.append(id);
    }
  }
  const std::optional<backend::DizRoom> space = m_rooms.mirror().room(spaceId);
  // Checked before allRead, so members below level 50 leave no log line about skipped channels.
  if (!space || space->ownPowerLevel < 50 || !m_sync) co_return std::nullopt;
  if (!allRead) {
    log::devLog(QStringLiteral("Videokurse"),
                QStringLiteral("Abgleich ausgelassen: nicht jeder Bibliothekskanal lesbar in ") + spaceId);
    co_return std::nullopt;
  }
  // A copy in the coroutine's own frame, so the client and its sender stay alive while the request
  // is pending, even if this service goes away.
  const VideoCourseSyncClient sync = *m_sync;
  try {
    const int removed = co_await sync.sync(videoIds, spaceId);
    co_return removed;
  } catch (...) {
    log::devLog(QStringLiteral("Videokurse"),
                QStringLiteral("Abgleich fehlgeschlagen: ") + backend::errorText(std::current_exception()));
  }
  co_return std::nullopt;
}

}  // namespace diz::education
