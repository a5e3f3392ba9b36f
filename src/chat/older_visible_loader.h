#pragma once

// Pages older messages in until the chat shows more than before: pages holding only hidden
// events would otherwise leave the top of the list where it was. At most one run at a time.

#include "backend/base/lifetime_token.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace diz::backend {
class RoomTimeline;
}

namespace diz::chat {

class OlderVisibleLoader {
 public:
  static constexpr int kMaxPages = 10;

  using VisibleCount = std::function<qsizetype()>;

  bool isRunning() const { return m_running; }

  // Loads pages of older events until the count of visible messages changes, the timeline has
  // no older ones or ten pages came. Does nothing without a timeline, without older events or
  // while a run is under way. A page's failure is passed on.
  QCoro::Task<void> loadOlderVisible(std::shared_ptr<backend::RoomTimeline> timeline, VisibleCount countVisible);

 private:
  bool m_running = false;
  backend::LifetimeToken m_lifetime{"OlderVisibleLoader"};
};

}  // namespace diz::chat
