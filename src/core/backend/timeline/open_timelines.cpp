/*
 * Keeps the app's open room timelines in one list, each at most once and compared by address.
 * snapshot() copies that list, so a caller can await between entries while timelines come and go.
 */
#include "backend/timeline/open_timelines.h"

#include "backend/timeline/room_timeline.h"

#include <algorithm>

namespace diz::backend {

void OpenTimelines::add(std::shared_ptr<RoomTimeline> timeline) {
  if (!timeline || contains(timeline.get())) return;
  m_timelines.push_back(std::move(timeline));
}

void OpenTimelines::remove(const RoomTimeline* timeline) {
  std::erase_if(m_timelines, [&](const auto& t) { return t.get() == timeline; });
}

bool OpenTimelines::contains(const RoomTimeline* timeline) const {
  return std::any_of(m_timelines.begin(), m_timelines.end(), [&](const auto& t) { return t.get() == timeline; });
}

OpenTimelines& openTimelines() {
  // Created on first use and never deleted, so no destructor of it runs at program exit.
  static OpenTimelines* timelines = new OpenTimelines();
  return *timelines;
}

}  // namespace diz::backend
