/*
 * Finds the link in the composer's text, fetches its preview after a delay and hands it to the
 * card and to the send. Both go through previewFor(), which keeps one shared fetch per link, so a
 * send joins a fetch the card has already started. Raising m_debounceGeneration cancels a waiting
 * timer, and m_current tells whether a late result still belongs to the text. Fetches can outlast
 * the service, so their coroutines check a lifetime guard or work on copies.
 */
#include "chat/composer/link_preview_service.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "log/debug_log.h"

#include <QCoroSignal>
#include <utility>

namespace diz::chat {

namespace {

QCoro::Task<void> awaitPending(std::shared_ptr<PendingPreview> pending) {
  // The signal comes once; waiting for it after completion would never end.
  if (!pending->done->isDone()) co_await qCoro(pending->done.get(), &backend::OneShot::done);
}

struct SendHolder {
  std::shared_ptr<backend::OneShot> done = std::make_shared<backend::OneShot>();
  std::optional<OutgoingLinkPreview> value{};
};

QCoro::Task<void> fillHolder(QCoro::Task<std::optional<LinkPreview>> fetching, std::shared_ptr<SendHolder> holder) {
  try {
    const std::optional<LinkPreview> preview = co_await std::move(fetching);
    if (preview) holder->value = outgoingLinkPreview(*preview);
  } catch (...) {
    // The text goes without its card.
  }
  // Reached after a failure too, otherwise the send would wait forever.
  holder->done->complete();
}

}  // namespace

OutgoingLinkPreview outgoingLinkPreview(const LinkPreview& preview) {
  return OutgoingLinkPreview{preview.url.toString(), preview.toJson()};
}

LinkPreviewService::LinkPreviewService(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

LinkPreviewService::~LinkPreviewService() = default;

void LinkPreviewService::note(const QString& text) const {
  if (m_parts.note) {
    m_parts.note(text);
  } else {
    log::DebugLog::instance().note(text);
  }
}

void LinkPreviewService::setShown(std::optional<LinkPreview> preview) {
  if (m_shown == preview) return;
  m_shown = std::move(preview);
  emit shownPreviewChanged();
}

void LinkPreviewService::onTextChanged(const QString& text) {
  if (m_disposed) return;
  const std::optional<QUrl> link = m_parts.findLink ? m_parts.findLink(text) : std::nullopt;
  // Typing that leaves the link the same neither restarts the delay nor touches the card.
  if (link == m_current) return;
  ++m_debounceGeneration;
  m_current = link;
  setShown(std::nullopt);
  if (!link || m_dismissed.contains(link->toString())) return;
  const quint64 generation = m_debounceGeneration;
  m_parts.clock.callLater(m_parts.debounce, this, [this, link = *link, generation] {
    if (generation != m_debounceGeneration) return;
    backend::startDetached(showWhenFetched(link, generation));
  });
}

QCoro::Task<void> LinkPreviewService::showWhenFetched(QUrl link, quint64 generation) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  Q_UNUSED(generation);
  const std::shared_ptr<PendingPreview> pending = previewFor(link);
  co_await awaitPending(pending);
  // The service may be gone after the wait, so no member is read before this check. The next line
  // then drops a result whose link was replaced, closed or sent meanwhile.
  if (!guard.alive()) co_return;
  if (m_disposed || !pending->result || m_current != link || m_dismissed.contains(link.toString())) co_return;
  setShown(pending->result);
}

std::shared_ptr<PendingPreview> LinkPreviewService::previewFor(const QUrl& link) {
  const QString key = link.toString();
  if (const auto found = m_fetches.constFind(key); found != m_fetches.cend()) return *found;
  auto pending = std::make_shared<PendingPreview>(PendingPreview{std::make_shared<backend::OneShot>()});
  // Entered before the fetch starts: one that fails at once must find its entry to remove it.
  m_fetches.insert(key, pending);
  backend::startDetached(runFetch(link, pending));
  return pending;
}

QCoro::Task<void> LinkPreviewService::runFetch(QUrl link, std::shared_ptr<PendingPreview> pending) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString host = link.host();
  // Copied because the service may be destroyed during the fetch; the members are used again only
  // under the guard.
  const Fetcher fetcher = m_parts.fetch;
  const Note notes = m_parts.note;
  const auto write = [notes](const QString& text) {
    if (notes) {
      notes(text);
    } else {
      log::DebugLog::instance().note(text);
    }
  };
  write(QStringLiteral("Linkvorschau: rufe ") + host + QStringLiteral(" ab"));
  try {
    if (fetcher) pending->result = co_await fetcher(link);
    if (!pending->result) {
      write(QStringLiteral("Linkvorschau: ") + host + QStringLiteral(" lieferte keine Vorschau"));
    } else {
      write(QStringLiteral("Linkvorschau: ") + host + QStringLiteral(" ok") +
            (pending->result->image ? QString() : QStringLiteral(" (ohne Bild)")));
    }
  } catch (...) {
    pending->result.reset();
    write(QStringLiteral("Linkvorschau: ") + host + QStringLiteral(" Fehler: ") +
          backend::errorText(std::current_exception()));
  }
  // A link without preview is fetched again on its next use.
  if (!pending->result && guard.alive()) {
    const auto it = m_fetches.constFind(link.toString());
    // Removes the entry only if it is still this fetch's own. Successful ones stay and serve later
    // requests for the same link.
    if (it != m_fetches.cend() && *it == pending) m_fetches.remove(link.toString());
  }
  // Comes last, so that whoever wakes up finds the final result.
  pending->done->complete();
}

QCoro::Task<std::optional<LinkPreview>> LinkPreviewService::fetch(QString text) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const std::optional<QUrl> link = m_parts.findLink ? m_parts.findLink(text) : std::nullopt;
  // Closed state and shown card are read before the lines below empty both for the next text.
  const bool wasDismissed = link && m_dismissed.contains(link->toString());
  const std::optional<LinkPreview> shown = m_disposed ? std::nullopt : m_shown;
  ++m_debounceGeneration;
  // Also keeps a fetch still running for the card from showing it after the send.
  m_current.reset();
  if (!m_disposed) setShown(std::nullopt);
  m_dismissed.clear();
  if (!link || wasDismissed) co_return std::nullopt;
  if (shown && shown->url == *link) co_return shown;
  const std::shared_ptr<PendingPreview> pending = previewFor(*link);
  const backend::Clock clock = m_parts.clock;
  const Note notes = m_parts.note;
  const bool inTime = co_await backend::OneShot::wait(pending->done, clock, m_parts.sendLimit);
  // Only the waiting ends here. The fetch runs on, and its result can serve the link's next use.
  if (!inTime) {
    const QString line =
        QStringLiteral("Linkvorschau: ") + link->host() + QStringLiteral(" zu langsam — Nachricht geht ohne Karte");
    if (notes) {
      notes(line);
    } else {
      log::DebugLog::instance().note(line);
    }
    co_return std::nullopt;
  }
  // Copied, not moved, since others may hold the same fetch.
  co_return std::as_const(pending->result);
}

PendingLinkPreview LinkPreviewService::pendingForSend(const QString& text) {
  auto holder = std::make_shared<SendHolder>();
  // Runs now because the text and its card belong to this moment. The returned function holds only
  // the holder, so it works even if the service is gone by then.
  backend::startDetached(fillHolder(fetch(text), holder));
  return [holder]() -> QCoro::Task<std::optional<OutgoingLinkPreview>> {
    if (!holder->done->isDone()) co_await qCoro(holder->done.get(), &backend::OneShot::done);
    co_return std::as_const(holder->value);
  };
}

void LinkPreviewService::dismiss() {
  // m_current stays, so further typing does not bring the card back; the set also covers the link
  // being removed and typed again, until the next send empties it.
  if (m_current) m_dismissed.insert(m_current->toString());
  setShown(std::nullopt);
}

void LinkPreviewService::dispose() {
  m_disposed = true;
  ++m_debounceGeneration;
  // Reset directly and not through setShown(), so no signal is emitted.
  m_shown.reset();
}

}  // namespace diz::chat

#include "moc_link_preview_service.cpp"  // NOLINT(bugprone-suspicious-include): moc output
