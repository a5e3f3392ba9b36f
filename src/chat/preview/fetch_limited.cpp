/*
 * Fetches one page or picture as a loop of single requests, with Qt's own redirect handling
 * switched off. Each round checks the link, looks its host up, connects to the address found and
 * waits for the head; the status then leads to another round, to no result or to reading the body.
 * Waits on a reply go through a wake object that a timer or the reply can fire. Replies are
 * children of the manager that PreviewHttp holds, so closing it aborts them and thereby wakes a
 * fetch still waiting on one.
 */
#include "chat/preview/fetch_limited.h"

#include "base/diz_error.h"
#include "chat/preview/wake_signal.h"
#include "chat/text/link_preview.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace diz::chat {

PreviewHttp::PreviewHttp(const QSslConfiguration& tls, PreviewNetwork network, FetchLimits limits)
    : m_tls(tls),
      m_network(std::move(network)),
      m_limits(limits),
      m_manager(std::make_shared<QNetworkAccessManager>()) {
  // Straight to the checked address: a proxy would look the name up again.
  m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

PreviewHttp::~PreviewHttp() { close(); }

void PreviewHttp::close() {
  // abort() emits finished, which can resume a waiting fetchLimited in the middle of this loop.
  // The pointers in the list stay valid because that fetch gives up its reply with deleteLater.
  const QList<QNetworkReply*> replies = m_manager->findChildren<QNetworkReply*>();
  for (QNetworkReply* reply : replies) {
    if (!reply->isFinished()) reply->abort();
  }
}

namespace {

// Cuts the object's outgoing signals at once and leaves the deletion to the event loop, as the
// owner may let go from within one of those signals.
struct LaterDelete {
  void operator()(QObject* object) const {
    QObject::disconnect(object, nullptr, nullptr, nullptr);
    object->deleteLater();
  }
};

enum class ReplyEvent { head, data };

// The most a body's read takes at once, so the cap is passed by at most this much.
constexpr qint64 kChunkBytes = qint64{64} * 1024;

// Waits until the reply has its head (or more data), or ended; false when `limit` passed first.
// The waiting objects go from the event loop: the wait may end inside one of their signals.
QCoro::Task<bool> waitOnReply(QNetworkReply* reply, ReplyEvent event, std::chrono::milliseconds limit) {
  std::unique_ptr<WakeSignal, LaterDelete> wake(new WakeSignal());
  auto timedOut = std::make_shared<bool>(false);
  auto* timer = new QTimer(wake.get());
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, wake.get(), [timedOut, raw = wake.get()] {
    *timedOut = true;
    raw->fire();
  });
  // Connected for both events: a reply that fails or is aborted would otherwise leave the waiter
  // to the timer. Signals sent before this point are not seen, so the caller looks at the reply's
  // state first, and again after waking.
  QObject::connect(reply, &QNetworkReply::finished, wake.get(), &WakeSignal::fire);
  if (event == ReplyEvent::head) {
    QObject::connect(reply, &QNetworkReply::metaDataChanged, wake.get(), &WakeSignal::fire);
  }
  QObject::connect(reply, &QNetworkReply::readyRead, wake.get(), &WakeSignal::fire);
  timer->start(limit);
  co_await qCoro(wake.get(), &WakeSignal::fired);
  timer->stop();
  co_return !*timedOut;
}

bool hasHead(QNetworkReply* reply) {
  return reply->isFinished() || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

QString mimeTypeOf(const QByteArray& contentType) {
  return QString::fromLatin1(contentType.split(';').constFirst()).trimmed().toLower();
}

// Takes the first charset parameter after the type: text/html; Charset="UTF-8" gives UTF-8, its
// case kept, since decodePageText lowers it.
std::optional<QString> charsetOf(const QByteArray& contentType) {
  const QList<QByteArray> parts = contentType.split(';');
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QByteArray part = parts.at(i).trimmed();
    const qsizetype equals = part.indexOf('=');
    if (equals < 0 || part.left(equals).trimmed().toLower() != "charset") continue;
    QByteArray value = part.mid(equals + 1).trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
    return QString::fromLatin1(value);
  }
  return std::nullopt;
}

bool acceptedType(const QString& mimeType, FetchKind kind, const QString& prefix) {
  if (mimeType.startsWith(prefix.toLower())) return true;
  return kind == FetchKind::page && mimeType.startsWith(QStringLiteral("application/xhtml+xml"));
}

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QNetworkRequest requestTo(const PreviewHttp& client, const QUrl& url, const QHostAddress& address, FetchKind kind) {
  QUrl target = url;
  target.setHost(address.toString());
  target.setPort(client.network().connectPort == 443 ? -1 : client.network().connectPort);
  QNetworkRequest request(target);
  const QSslConfiguration& tls = client.tls();
  request.setSslConfiguration(tls);
  // The certificate is checked against the name, and the name goes out as SNI.
  request.setPeerVerifyName(url.host());
  request.setRawHeader("Host", url.host(QUrl::FullyEncoded).toUtf8());
  // A policy that follows redirects would let Qt connect to the next target before
  // isPreviewableLink and vettedAddress had seen it.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(PreviewHttp::kUserAgent));
  request.setRawHeader("accept", kind == FetchKind::page
                                     ? QByteArrayLiteral("text/html,application/xhtml+xml;q=0.9,*/*;q=0.1")
                                     : QByteArrayLiteral("image/*,*/*;q=0.1"));
  request.setRawHeader("accept-language", "de,en;q=0.8");
  return request;
}

}  // namespace

QCoro::Task<std::optional<FetchedBody>> fetchLimited(std::shared_ptr<PreviewHttp> client, QUrl url, FetchKind kind,
                                                     QString acceptedPrefix, qint64 cap) {
  const FetchLimits limits = client->limits();
  QUrl current = std::move(url);
  for (int request = 0; request < limits.maxRequests; ++request) {
    if (!isPreviewableLink(current)) co_return std::nullopt;
    const std::optional<QHostAddress> address = co_await vettedAddress(client->network(), current.host());
    if (!address) co_return std::nullopt;
    // Declared before the reply so that the reply is released first. The other way round, the
    // manager's end could delete the reply as its child and leave the deleter a dead pointer.
    const std::shared_ptr<QNetworkAccessManager> manager = client->manager();
    std::unique_ptr<QNetworkReply, LaterDelete> reply(manager->get(requestTo(*client, current, *address, kind)));
    // Bounded in memory as well: what is not read yet waits in the socket.
    reply->setReadBufferSize(4 * kChunkBytes);
    if (!hasHead(reply.get())) {
      // The connection and then the head, each within the wait.
      const bool answered = co_await waitOnReply(reply.get(), ReplyEvent::head, 2 * limits.wait);
      if (!answered || !hasHead(reply.get())) {
        reply->abort();
        co_return std::nullopt;
      }
    }
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Ended without a status, for instance on a refused connection, a failed TLS handshake or
    // close(). A wait that ran out has already returned none above.
    if (!statusValue.isValid()) {
      throw DizError(QStringLiteral("Keine Antwort von ") + current.host() + QStringLiteral(": ") +
                     reply->errorString());
    }
    const int status = statusValue.toInt();
    if (isRedirect(status)) {
      // A location header listing several addresses (", " separates them; no single address
      // holds it). Of several location headers the network layer keeps the last.
      const QByteArray location = reply->rawHeader("location");
      reply->abort();
      if (location.isEmpty()) co_return std::nullopt;
      if (location.contains(", ")) throw DizError(QStringLiteral("Mehrere Weiterleitungsziele"));
      // A relative target keeps the present host: /b answered for /a asks that host for /b. The
      // next round checks it like the first address.
      current = current.resolved(QUrl(QString::fromUtf8(location)));
      continue;
    }
    if (status != 200) {
      reply->abort();
      co_return std::nullopt;
    }
    const QByteArray contentType = reply->rawHeader("content-type");
    if (contentType.isEmpty() || !acceptedType(mimeTypeOf(contentType), kind, acceptedPrefix)) {
      reply->abort();
      co_return std::nullopt;
    }
    QByteArray bytes;
    QString window;
    bool cut = false;
    QElapsedTimer stopwatch;
    stopwatch.start();
    while (true) {
      // Buffered bytes come before the finished test, since a reply can be finished with data
      // still unread.
      if (reply->bytesAvailable() == 0) {
        if (reply->isFinished()) break;
        const bool more = co_await waitOnReply(reply.get(), ReplyEvent::data, limits.wait);
        if (!more) {
          cut = true;
          break;
        }
        continue;
      }
      // Looked at only when bytes are there. With the default limits, a silence that starts at 9 s
      // may last until almost 15 s before the 10 s for the body are noticed as passed.
      if (stopwatch.elapsed() > limits.bodyTime.count()) {
        cut = true;
        break;
      }
      const QByteArray chunk = reply->read(kChunkBytes);
      bytes.append(chunk);
      // A page may keep up to one chunk beyond its cap, at most 2097152 + 65536 bytes; a body of
      // exactly the cap is not cut.
      if (bytes.size() > cap) {
        cut = true;
        break;
      }
      if (kind == FetchKind::page) {
        window.append(QString::fromLatin1(chunk).toLower());
        if (window.contains(QLatin1String("</head>"))) break;
        // The tag has 7 characters, so the last 6 suffice to find one split between chunks: five
        // at the end of one and two at the start of the next still match. Latin-1 gives one
        // character per byte, whatever the page's charset.
        window = window.right(6);
      }
    }
    // Error and text are taken before abort(), which sets an error of its own on a reply still
    // running.
    const bool failed = !cut && reply->isFinished() && reply->error() != QNetworkReply::NoError;
    const QString failure = reply->errorString();
    reply->abort();
    if (failed) throw DizError(QStringLiteral("Lesefehler: ") + failure);
    // A cut page may still hold its whole head, so only a picture is given up here.
    if (cut && kind == FetchKind::image) co_return std::nullopt;
    if (bytes.isEmpty()) co_return std::nullopt;
    co_return FetchedBody{std::move(bytes), current, charsetOf(contentType)};
  }
  // Reached when the last allowed request was answered by a redirect too, by default the fifth.
  co_return std::nullopt;
}

}  // namespace diz::chat
