/*
 * Loads older timeline pages one after another until the number of visible messages changes, with
 * m_running set meanwhile so that a second call returns at once.
 */
#include "chat/older_visible_loader.h"

#include "backend/timeline/room_timeline.h"

#include <exception>

namespace diz::chat {

QCoro::Task<void> OlderVisibleLoader::loadOlderVisible(std::shared_ptr<backend::RoomTimeline> timeline,
                                                       VisibleCount countVisible) {
  if (!timeline || !timeline->hasMore() || m_running) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_running = true;
  const qsizetype before = countVisible();
  std::exception_ptr failure;
  try {
    for (int page = 0; page < kMaxPages; ++page) {
      co_await timeline->loadOlder();
      // The loader may go away while a page loads, so this comes before the loop goes on.
      guard.check();
      if (countVisible() != before || !timeline->hasMore()) break;
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Held back until m_running is reset, so that a failed page does not block the next run.
    failure = std::current_exception();
  }
  m_running = false;
  if (failure) std::rethrow_exception(failure);
}

}  // namespace diz::chat
