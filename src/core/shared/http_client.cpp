#include "shared/http_client.h"

#include "backend/base/transport_error.h"
#include "shared/trusted_roots.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace diz::shared {

using backend::TransportError;

QByteArray HttpResponse::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

HttpClient::HttpClient(const QSslConfiguration& tls) : HttpClient(tls, Limits{}) {}

HttpClient::HttpClient(const QSslConfiguration& tls, Limits limits)
    : m_tls(tls), m_limits(limits), m_manager(std::make_shared<QNetworkAccessManager>()) {}

HttpClient::~HttpClient() = default;

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers, std::chrono::milliseconds timeout) {
  return send(QByteArrayLiteral("GET"), std::move(url), {}, std::move(headers), timeout);
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, QByteArray body, HttpHeaders headers,
                                           std::chrono::milliseconds timeout) {
  return send(QByteArrayLiteral("POST"), std::move(url), std::move(body), std::move(headers), timeout);
}

namespace {

TransportError::Kind kindOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::SslHandshakeFailedError: return TransportError::Kind::TlsHandshake;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return TransportError::Kind::Timeout;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::UnknownServerError: return TransportError::Kind::HttpProtocol;
    default: return TransportError::Kind::Socket;
  }
}

}  // namespace

QCoro::Task<HttpResponse> HttpClient::send(QByteArray verb, QUrl url, QByteArray body, HttpHeaders headers,
                                           std::chrono::milliseconds timeout) {
  // The frame holds the manager, so the request outlives a client that goes meanwhile.
  const std::shared_ptr<QNetworkAccessManager> manager = m_manager;
  QNetworkRequest request(url);
  request.setSslConfiguration(m_tls);
  request.setTransferTimeout(static_cast<int>(timeout.count()));
  // Redirects are not followed: an answer elsewhere is the caller's decision.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  for (auto it = headers.cbegin(); it != headers.cend(); ++it)
    request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
  auto* buffer = new QBuffer();
  buffer->setData(body);
  buffer->open(QIODevice::ReadOnly);
  // Deleted from the event loop: the request may end inside one of the reply's own signals.
  // Its signals go first: they name this frame's flags.
  const auto later = [](QNetworkReply* done) {
    QObject::disconnect(done, nullptr, nullptr, nullptr);
    done->deleteLater();
  };
  std::unique_ptr<QNetworkReply, decltype(later)> reply(manager->sendCustomRequest(request, verb, buffer), later);
  buffer->setParent(reply.get());
  // Both limits end the request where it stands; what ended it is told apart after the wait.
  const Limits limits = m_limits;
  bool pastDeadline = false;
  bool tooLarge = false;
  QTimer deadline;
  deadline.setSingleShot(true);
  // Both abort from the event loop: the wait may end in the abort, and the frame with the timer.
  QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&pastDeadline, raw = reply.get()] {
    pastDeadline = true;
    QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
  });
  QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                   [&tooLarge, raw = reply.get(), cap = limits.maxAnswerBytes](qint64 received, qint64 total) {
                     if (tooLarge || (received <= cap && total <= cap)) return;
                     tooLarge = true;
                     QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
                   });
  deadline.start(std::max(limits.totalDeadline, timeout));
  if (!reply->isFinished()) co_await qCoro(reply.get(), &QNetworkReply::finished);
  deadline.stop();
  if (tooLarge) {
    throw TransportError(
        TransportError::Kind::HttpProtocol,
        QStringLiteral("Antwort größer als ") + QString::number(limits.maxAnswerBytes) + QStringLiteral(" Bytes"));
  }
  if (pastDeadline) throw TransportError(TransportError::Kind::Timeout, QStringLiteral("Gesamtfrist überschritten"));
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) throw TransportError(kindOf(reply->error()), reply->errorString());
  // Cut off after its head: no answer either, only a part of one.
  if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) {
    throw TransportError(TransportError::Kind::Timeout, reply->errorString());
  }
  HttpResponse response;
  response.status = status.toInt();
  response.body = reply->readAll();
  response.headers = reply->rawHeaderPairs();
  co_return response;
}

HttpStream::HttpStream(QNetworkReply* reply, qint64 maxLineBytes, std::shared_ptr<QNetworkAccessManager> manager)
    : m_manager(std::move(manager)), m_reply(reply), m_maxLineBytes(maxLineBytes) {
  m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  m_headers = reply->rawHeaderPairs();
  // The manager stays until the reply is gone, which may be after this stream.
  // Let go from the event loop, never inside the reply's own destruction.
  QObject::connect(reply, &QObject::destroyed,
                   [keep = m_manager] { QTimer::singleShot(0, [held = keep] { static_cast<void>(held); }); });
  connect(reply, &QNetworkReply::readyRead, this, &HttpStream::readLines);
  connect(reply, &QNetworkReply::finished, this, &HttpStream::finish);
  // What came with the head (or all of a short answer) is read once the caller listens.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (m_reply && m_reply->isFinished()) {
          finish();
        } else {
          readLines();
        }
      },
      Qt::QueuedConnection);
}

HttpStream::~HttpStream() {
  if (!m_reply) return;
  QObject::disconnect(m_reply, nullptr, this, nullptr);
  // From the event loop: this stream may go inside one of the reply's own signals.
  if (!m_reply->isFinished()) m_reply->abort();
  m_reply->deleteLater();
}

void HttpStream::cancel() {
  if (m_ended) return;
  m_ended = true;
  if (m_reply) {
    QObject::disconnect(m_reply, nullptr, this, nullptr);
    m_reply->abort();
    m_reply->deleteLater();
  }
}

void HttpStream::readLines() {
  if (m_ended || !m_reply) return;
  m_pending += m_reply->readAll();
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = m_pending.indexOf('\n', start);
    if (end < 0) break;
    QByteArray text = m_pending.mid(start, end - start);
    if (text.endsWith('\r')) text.chop(1);
    start = end + 1;
    emit line(text);
    // A listener may have cancelled.
    if (m_ended) return;
  }
  m_pending.remove(0, start);
  if (m_pending.size() > m_maxLineBytes) {
    cancel();
    emit ended(QStringLiteral("Zeile größer als ") + QString::number(m_maxLineBytes) + QStringLiteral(" Bytes"));
  }
}

void HttpStream::finish() {
  if (m_ended || !m_reply) return;
  readLines();
  if (m_ended) return;
  if (!m_pending.isEmpty()) {
    const QByteArray rest = std::exchange(m_pending, {});
    emit line(rest);
    if (m_ended) return;
  }
  m_ended = true;
  const QString error = m_reply->error() == QNetworkReply::NoError ? QString() : m_reply->errorString();
  m_reply->deleteLater();
  emit ended(error);
}

QCoro::Task<std::shared_ptr<HttpStream>> HttpClient::stream(QUrl url, HttpHeaders headers,
                                                            std::chrono::milliseconds headTimeout) {
  const std::shared_ptr<QNetworkAccessManager> manager = m_manager;
  QNetworkRequest request(url);
  request.setSslConfiguration(m_tls);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  for (auto it = headers.cbegin(); it != headers.cend(); ++it)
    request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
  QPointer<QNetworkReply> reply = manager->get(request);
  // The head or the end, whichever comes first, or the time-out: each lets the timer fire.
  bool headKnown = false;
  QTimer timer;
  timer.setSingleShot(true);
  const auto arrived = [&headKnown, &timer] {
    if (headKnown) return;
    headKnown = true;
    timer.start(0);
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &timer, arrived);
  QObject::connect(reply, &QNetworkReply::finished, &timer, arrived);
  timer.start(headTimeout);
  co_await timer;
  if (reply) QObject::disconnect(reply, nullptr, &timer, nullptr);
  if (!reply) throw TransportError(TransportError::Kind::Socket, QStringLiteral("Anfrage verloren"));
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!headKnown || !status.isValid()) {
    const QString reason = headKnown ? reply->errorString() : QStringLiteral("kein Antwortkopf in der Frist");
    const TransportError::Kind kind = headKnown ? kindOf(reply->error()) : TransportError::Kind::Timeout;
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    reply->abort();
    reply->deleteLater();
    throw TransportError(kind, reason);
  }
  co_return std::make_shared<HttpStream>(reply, m_limits.maxAnswerBytes, manager);
}

std::unique_ptr<HttpClient> newHttpClient() {
  return std::make_unique<HttpClient>(sharedTrustedRoots().configuration());
}

}  // namespace diz::shared

#include "moc_http_client.cpp"  // NOLINT(bugprone-suspicious-include): moc output
