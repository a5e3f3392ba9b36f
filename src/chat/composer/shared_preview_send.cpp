/*
 * Sends a text with a link preview card, fetching the preview first when the caller gave none. The
 * fetch runs as a detached task that shares a SharedFetch with the sender, which waits for its
 * completion up to a limit. A slow, failed or empty fetch costs only the card: the text goes to
 * sendChatText either way.
 */
#include "chat/composer/shared_preview_send.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "chat/composer/link_preview_service.h"
#include "log/debug_log.h"

#include <memory>

namespace diz::chat {

namespace {

// Held by shared_ptr on both sides, because a fetch that misses the limit still writes its result
// here after the sender has moved on.
struct SharedFetch {
  std::shared_ptr<backend::OneShot> done = std::make_shared<backend::OneShot>();
  std::optional<LinkPreview> preview{};
  std::optional<QString> error{};
};

QCoro::Task<void> runSharedFetch(std::function<QCoro::Task<std::optional<LinkPreview>>(QUrl)> fetch, QUrl link,
                                 std::shared_ptr<SharedFetch> outcome) {
  try {
    outcome->preview = co_await fetch(link);
  } catch (...) {
    outcome->error = backend::errorText(std::current_exception());
  }
  // Completes after success and failure alike, and only once the result is stored, so a sender
  // woken in time reads a finished outcome.
  outcome->done->complete();
}

}  // namespace

QCoro::Task<std::optional<QString>> sendTextWithSharedPreview(SharedPreviewParts parts, QString roomId, QString text,
                                                              std::optional<LinkPreview> preview) {
  // A given preview skips the fetch, and an unset previewsAllowed counts as permission.
  if (!preview && parts.fetch && (!parts.previewsAllowed || parts.previewsAllowed(roomId))) {
    if (const std::optional<QUrl> link = firstPreviewableLink(text, parts.isAppLink)) {
      const QString host = link->host();
      auto outcome = std::make_shared<SharedFetch>();
      backend::startDetached(runSharedFetch(parts.fetch, *link, outcome));
      const bool inTime = co_await backend::OneShot::wait(outcome->done, parts.clock, parts.limit);
      log::DebugLog& protocol = log::DebugLog::instance();
      if (!inTime) {
        protocol.note(QStringLiteral("Linkvorschau (geteilt): ") + host +
                      QStringLiteral(" zu langsam — Nachricht geht ohne Karte"));
      } else if (outcome->error) {
        protocol.note(QStringLiteral("Linkvorschau (geteilt): ") + host + QStringLiteral(" Fehler: ") +
                      *outcome->error);
      } else {
        preview = outcome->preview;
        protocol.note(QStringLiteral("Linkvorschau (geteilt): ") + host +
                      (preview ? QStringLiteral(" ok") : QStringLiteral(" ohne Vorschau")));
      }
    }
  }
  std::optional<OutgoingLinkPreview> card;
  if (preview) card = outgoingLinkPreview(*preview);
  co_return co_await sendChatText(parts.sending, roomId, text, std::move(card));
}

}  // namespace diz::chat
