#pragma once

// The sender's link previews: fetches a linked page once, reads its head, shrinks its picture
// and keeps the result for the run. Switched by the device-wide preference
// "linkVorschauErzeugen" (missing: on).

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "chat/preview/fetch_limited.h"
#include "chat/text/link_preview.h"

#include <QCoroTask>
#include <QHash>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::chat {

inline const QString kLinkPreviewPreference = QStringLiteral("linkVorschauErzeugen");

// One preview's steps on its own client: the page, its head, its picture on a worker. None
// when the page gives no preview; a failure of the picture only drops the picture.
QCoro::Task<std::optional<LinkPreview>> fetchLinkPreview(std::shared_ptr<PreviewHttp> client, QUrl url);

class LinkPreviewFetcher {
 public:
  // A fuller cache is emptied before the next entry goes in.
  static constexpr qsizetype kCacheLimit = 40;

  struct Parts {
    // None: the switch is on and is not remembered.
    std::shared_ptr<backend::PreferencesStore> preferences{};
    // None: the system's root certificates (pages are anybody's servers).
    std::optional<QSslConfiguration> tls{};
    PreviewNetwork network{};
    FetchLimits limits{};
    std::chrono::milliseconds overallLimit{12000};
    backend::Clock clock{};
  };

  LinkPreviewFetcher();
  explicit LinkPreviewFetcher(Parts parts);

  // The process-wide fetcher; the app gives it the device's preferences at start.
  static LinkPreviewFetcher& shared();
  static void installShared(std::shared_ptr<LinkPreviewFetcher> fetcher);

  bool isEnabled();
  // Off empties the cache; the value is written to the preference.
  void setEnabled(bool enabled);
  // None when switched off, when the page gives none, or on any failure (logged) or after the
  // overall limit.
  QCoro::Task<std::optional<LinkPreview>> preview(QUrl url);

  qsizetype cacheSize() const { return m_cache.size(); }

 private:
  Parts m_parts;
  std::optional<bool> m_enabled;
  QHash<QString, LinkPreview> m_cache;
  backend::LifetimeToken m_lifetime{"LinkPreviewFetcher"};
};

}  // namespace diz::chat
