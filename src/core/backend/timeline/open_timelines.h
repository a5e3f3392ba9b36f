#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace diz::backend {

class RoomTimeline;

// The app-wide set of open room timelines; a timeline is added when opened and removed when
// closed. Holders of a snapshot keep its timelines alive while they use them.
class OpenTimelines {
 public:
  void add(std::shared_ptr<RoomTimeline> timeline);
  void remove(const RoomTimeline* timeline);
  bool contains(const RoomTimeline* timeline) const;
  std::vector<std::shared_ptr<RoomTimeline>> snapshot() const { return m_timelines; }
  void clear() { m_timelines.clear(); }

 private:
  std::vector<std::shared_ptr<RoomTimeline>> m_timelines;
};

// The app's open timelines.
OpenTimelines& openTimelines();

}  // namespace diz::backend
