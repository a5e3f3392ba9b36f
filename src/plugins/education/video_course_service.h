#pragma once

// The video libraries of a space ("com.diz.videokurs.config"); courses, sections and lessons live in the library's
// channel. Kept by the account graph (VideoCourseService::of).

#include "plugins/education/video_course_sync.h"
#include "plugins/framework/boards/board_service.h"

#include <optional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::education {

inline const QString kVideoCourseConfigType = QStringLiteral("com.diz.videokurs.config");
inline const QString kVideoLessonType = QStringLiteral("com.diz.videokurs.lektion");

plugins::BoardMember videoLibraryMember();

class VideoCourseService : public plugins::BoardService {
 public:
  VideoCourseService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                     std::shared_ptr<plugins::PluginPermissionService> permissions);

  // With the account's video service client.
  static VideoCourseService& of(backend::AccountGraph& graph);

  void setSyncClient(VideoCourseSyncClient client) { m_sync = std::move(client); }

  // The non-empty lessons ("com.diz.videokurs.lektion") of the library's channel, by id.
  backend::StateContentMap loadLessons(const QString& spaceId, const plugins::PluginBoard& library) const;
  // The channel's lessons can be read here: joined, and a protected section it lies in is open.
  bool canReadChannel(const QString& spaceId, const QString& channelId) const;

  // After the libraries were listed: the video service keeps the videos of their lessons and
  // removes the space's others. Asked only by a manager of the space (level 50 or more), and only
  // when every library's channel was readable, since a lesson not seen would lose its video.
  // The number removed; none when the service was not asked or failed (silent).
  QCoro::Task<std::optional<int>> tidyUp(QString spaceId, QList<plugins::PluginBoard> libraries);

 private:
  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  std::optional<VideoCourseSyncClient> m_sync;
};

}  // namespace diz::education
