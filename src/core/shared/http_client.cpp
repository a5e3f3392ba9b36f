#include "shared/http_client.h"

#include "backend/base/transport_error.h"
#include "shared/trusted_roots.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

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

std::unique_ptr<HttpClient> newHttpClient() {
  return std::make_unique<HttpClient>(sharedTrustedRoots().configuration());
}

}  // namespace diz::shared
