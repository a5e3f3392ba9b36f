#pragma once

// The composer's link preview: the first link of the text that may get one is fetched 400 ms
// after the text stops changing and shown as a card above the field until the user closes it;
// at sending, the text takes that preview along, but never waits more than 3.5 s for it.

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "chat/composer/chat_sending.h"
#include "chat/text/link_preview.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class OneShot;
}

namespace diz::chat {

// One link's fetch, shared by everyone who asks for it meanwhile.
struct PendingPreview {
  std::shared_ptr<backend::OneShot> done;
  std::optional<LinkPreview> result{};
};

class LinkPreviewService : public QObject {
  Q_OBJECT

 public:
  using LinkFinder = std::function<std::optional<QUrl>(const QString& text)>;
  using Fetcher = std::function<QCoro::Task<std::optional<LinkPreview>>(QUrl link)>;
  using Note = std::function<void(const QString& text)>;

  struct Parts {
    // None for every text of a chat that allows no previews.
    LinkFinder findLink{};
    Fetcher fetch{};
    // Empty: the debug protocol.
    Note note{};
    backend::Clock clock{};
    std::chrono::milliseconds debounce{400};
    std::chrono::milliseconds sendLimit{3500};
  };

  explicit LinkPreviewService(Parts parts, QObject* parent = nullptr);
  ~LinkPreviewService() override;

  const std::optional<LinkPreview>& shownPreview() const { return m_shown; }
  const std::optional<QUrl>& currentLink() const { return m_current; }

  void onTextChanged(const QString& text);
  std::shared_ptr<PendingPreview> previewFor(const QUrl& link);
  // The preview to send with the text (trimmed); empties the card, the link and the closed set.
  QCoro::Task<std::optional<LinkPreview>> fetch(QString text);
  // The same, started now, for the chat's send chain to await when the text's turn comes.
  PendingLinkPreview pendingForSend(const QString& text);
  void dismiss();
  void dispose();

 signals:
  void shownPreviewChanged();

 private:
  void setShown(std::optional<LinkPreview> preview);
  QCoro::Task<void> showWhenFetched(QUrl link, quint64 generation);
  QCoro::Task<void> runFetch(QUrl link, std::shared_ptr<PendingPreview> pending);
  void note(const QString& text) const;

  Parts m_parts;
  std::optional<LinkPreview> m_shown;
  std::optional<QUrl> m_current;
  quint64 m_debounceGeneration = 0;
  bool m_disposed = false;
  QHash<QString, std::shared_ptr<PendingPreview>> m_fetches;
  QSet<QString> m_dismissed;
  backend::LifetimeToken m_lifetime{"LinkPreviewService"};
};

// The wire form as the send takes it.
OutgoingLinkPreview outgoingLinkPreview(const LinkPreview& preview);

}  // namespace diz::chat
