#pragma once

// A text that leaves without the composer (shared into a chat, forwarded) with its link preview:
// the given one, or one fetched for its first link, waited for at most 3.5 s.

#include "backend/base/backend_clock.h"
#include "chat/composer/chat_sending.h"
#include "chat/text/link_preview.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::chat {

struct SharedPreviewParts {
  ChatSendingParts sending;
  std::function<bool(const QString& roomId)> previewsAllowed{};
  AppLinkCheck isAppLink{};
  // Empty: no fetch, the text goes without card.
  std::function<QCoro::Task<std::optional<LinkPreview>>(QUrl link)> fetch{};
  backend::Clock clock{};
  std::chrono::milliseconds limit{3500};
};

QCoro::Task<std::optional<QString>> sendTextWithSharedPreview(SharedPreviewParts parts, QString roomId, QString text,
                                                              std::optional<LinkPreview> preview);

}  // namespace diz::chat
