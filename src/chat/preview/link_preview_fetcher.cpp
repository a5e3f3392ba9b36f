/*
 * Answers a request for a link's preview from memory, or starts the fetch as a detached task and
 * waits for it up to an overall limit. Task and waiter share a client, an outcome and a one-shot:
 * the task fills the outcome and completes the one-shot, and the waiter then closes the client and
 * reads the outcome. The fetch takes the page first and, if its head names a picture, that picture
 * through the same client.
 */
#include "chat/preview/link_preview_fetcher.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "backend/storage/preferences_store.h"
#include "chat/preview/html_preview.h"
#include "chat/preview/preview_thumbnail.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <utility>

namespace diz::chat {

namespace {

std::shared_ptr<LinkPreviewFetcher>& sharedFetcher() {
  static std::shared_ptr<LinkPreviewFetcher> fetcher;
  return fetcher;
}

struct FetchOutcome {
  std::optional<LinkPreview> preview;
  std::optional<QString> error;
};

// Catches what the fetch throws, so that done is completed after a failure too and the waiter need
// not sit out the time limit. The outcome must be filled before done->complete(), as the waiter
// reads it from then on.
QCoro::Task<void> runFetch(std::shared_ptr<PreviewHttp> client, QUrl url, std::shared_ptr<backend::OneShot> done,
                           std::shared_ptr<FetchOutcome> outcome) {
  try {
    outcome->preview = co_await fetchLinkPreview(client, url);
  } catch (...) {
    outcome->error = backend::errorText(std::current_exception());
  }
  client->close();
  done->complete();
}

}  // namespace

QCoro::Task<std::optional<LinkPreview>> fetchLinkPreview(std::shared_ptr<PreviewHttp> client, QUrl url) {
  const std::optional<FetchedBody> page =
      co_await fetchLimited(client, url, FetchKind::page, QStringLiteral("text/html"), kPreviewPageCap);
  if (!page) co_return std::nullopt;
  const std::optional<PageSummary> summary =
      parseHtmlPreview(decodePageText(page->bytes, page->charset), page->finalUrl);
  if (!summary) co_return std::nullopt;
  std::optional<QByteArray> thumbnail;
  if (summary->imageUrl) {
    try {
      const std::optional<FetchedBody> image = co_await fetchLimited(client, *summary->imageUrl, FetchKind::image,
                                                                     QStringLiteral("image/"), kPreviewImageCap);
      if (image) thumbnail = co_await makePreviewThumbnailOffThread(image->bytes);
    } catch (...) {
      log::devLog(QStringLiteral("Linkvorschau: Bild ausgelassen: ") + backend::errorText(std::current_exception()));
    }
  }
  co_return LinkPreview{url, summary->title, summary->description, thumbnail};
}

LinkPreviewFetcher::LinkPreviewFetcher() : LinkPreviewFetcher(Parts{}) {}

LinkPreviewFetcher::LinkPreviewFetcher(Parts parts) : m_parts(std::move(parts)) {}

LinkPreviewFetcher& LinkPreviewFetcher::shared() {
  std::shared_ptr<LinkPreviewFetcher>& fetcher = sharedFetcher();
  if (!fetcher) fetcher = std::make_shared<LinkPreviewFetcher>();
  return *fetcher;
}

// May end the fetcher installed before, so a reference from shared() must not be kept across this
// call.
void LinkPreviewFetcher::installShared(std::shared_ptr<LinkPreviewFetcher> fetcher) {
  sharedFetcher() = std::move(fetcher);
}

// Reads the preference on first use only; a later change is seen when it goes through setEnabled.
bool LinkPreviewFetcher::isEnabled() {
  if (!m_enabled) {
    m_enabled = m_parts.preferences ? m_parts.preferences->getBool(kLinkPreviewPreference).value_or(true) : true;
  }
  return *m_enabled;
}

void LinkPreviewFetcher::setEnabled(bool enabled) {
  m_enabled = enabled;
  if (!enabled) m_cache.clear();
  if (m_parts.preferences) m_parts.preferences->setBool(kLinkPreviewPreference, enabled);
}

QCoro::Task<std::optional<LinkPreview>> LinkPreviewFetcher::preview(QUrl url) {
  if (!isEnabled()) co_return std::nullopt;
  const QString key = url.toString();
  if (const auto cached = m_cache.constFind(key); cached != m_cache.cend()) co_return *cached;
  // Taken before the wait and checked straight after it, since the fetcher's members are used
  // again below.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  auto client = std::make_shared<PreviewHttp>(m_parts.tls.value_or(QSslConfiguration::defaultConfiguration()),
                                              m_parts.network, m_parts.limits);
  auto done = std::make_shared<backend::OneShot>();
  auto outcome = std::make_shared<FetchOutcome>();
  backend::startDetached(runFetch(client, url, done, outcome));
  const bool inTime = co_await backend::OneShot::wait(done, m_parts.clock, m_parts.overallLimit);
  guard.check();
  // Whatever is still under way ends here.
  client->close();
  // Set after close(), which can wake the task and let it write the error of its aborted request;
  // this text then replaces it.
  if (!inTime) outcome->error = QStringLiteral("Zeitlimit überschritten");
  if (outcome->error) {
    log::devLog(QStringLiteral("Linkvorschau: ") + *outcome->error);
    log::DebugLog::instance().note(QStringLiteral("Linkvorschau: ") + url.host() + QStringLiteral(" — ") +
                                   *outcome->error);
    co_return std::nullopt;
  }
  // Neither this case nor a failure is remembered, so the next call for the address fetches again.
  if (!outcome->preview) co_return std::nullopt;
  // Tested before the insert, so the cache grows to 41 entries; the next new address finds 41 >
  // 40, empties it and leaves one.
  if (m_cache.size() > kCacheLimit) m_cache.clear();
  m_cache.insert(key, *outcome->preview);
  co_return std::as_const(outcome->preview);
}

}  // namespace diz::chat
