/*
 * Awaits a fetch and turns a failure, a missing message or a redacted one into none.
 */
#include "plugins/framework/share/live_message.h"

#include "backend/base/lifetime_token.h"

#include <utility>

namespace diz::plugins {

QCoro::Task<std::optional<backend::DizMessage>> liveMessage(QCoro::Task<std::optional<backend::DizMessage>> fetching) {
  std::optional<backend::DizMessage> message;
  try {
    message = co_await std::move(fetching);
  } catch (const backend::ObjectGone&) {
    // Must stand before the catch-all, which would otherwise report a vanished owner as none.
    throw;
  } catch (...) {
    co_return std::nullopt;
  }
  if (!message || message->isRedacted) co_return std::nullopt;
  co_return message;
}

}  // namespace diz::plugins
