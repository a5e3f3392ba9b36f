#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace diz::shared {

using HttpHeaders = QMap<QString, QString>;

// What the server answered: any status, with its body and headers.
struct HttpResponse {
  int status = 0;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;

  // The value of the header `name` (compared without case), empty when absent.
  QByteArray header(const QByteArray& name) const;
};

// An answer whose body comes as it arrives, split into lines (a held event stream): each complete
// line (without its line break) is signalled as it comes, and the end once, with an empty error
// when the server ended it and the failure's text otherwise. A line longer than the client's
// answer cap ends it with an error. Cancelling ends it without a signal.
class HttpStream : public QObject {
  Q_OBJECT

 public:
  // Holds `manager` while the reply lives.
  HttpStream(QNetworkReply* reply, qint64 maxLineBytes, std::shared_ptr<QNetworkAccessManager> manager);
  ~HttpStream() override;

  int status() const { return m_status; }
  QList<QPair<QByteArray, QByteArray>> headers() const { return m_headers; }
  bool isOpen() const { return !m_ended; }
  void cancel();

 signals:
  void line(const QByteArray& line);
  void ended(const QString& error);

 private:
  void readLines();
  void finish();

  std::shared_ptr<QNetworkAccessManager> m_manager;
  QPointer<QNetworkReply> m_reply;
  qint64 m_maxLineBytes;
  int m_status = 0;
  QList<QPair<QByteArray, QByteArray>> m_headers;
  QByteArray m_pending;
  bool m_ended = false;
};

// The app's HTTP client for its own requests (app server, manifests, time service, ...): every
// TLS connection trusts only the roots of the configuration it was made with. A request that gets
// no answer at all (socket, TLS handshake, protocol, time-out) throws backend::TransportError; an
// answer of any status is returned. Besides the time-out of silence each request has a total
// deadline and a cap on its answer's size, so a server that drips bytes or sends without end
// fails the request (a Timeout, or an HttpProtocol error) instead of holding it or the memory. A request under way
// keeps the client's connection manager alive, so the client may go first.
class HttpClient {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{15000};

  struct Limits {
    // From the start of the request to the end of its answer; a longer time-out of silence
    // given to a request stretches it to that.
    std::chrono::milliseconds totalDeadline{60000};
    // The most bytes an answer's body may have.
    qint64 maxAnswerBytes = qint64(16) * 1024 * 1024;
  };

  explicit HttpClient(const QSslConfiguration& tls);
  HttpClient(const QSslConfiguration& tls, Limits limits);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers = {},
                                std::chrono::milliseconds timeout = kDefaultTimeout);
  QCoro::Task<HttpResponse> post(QUrl url, QByteArray body, HttpHeaders headers = {},
                                 std::chrono::milliseconds timeout = kDefaultTimeout);

  // A GET whose answer stays open: returns once its head arrived (any status), with the body to
  // follow as lines; no head within `headTimeout` (or no answer at all) throws TransportError.
  // There is no deadline for the body: the caller decides when a silent stream is dead.
  QCoro::Task<std::shared_ptr<HttpStream>> stream(QUrl url, HttpHeaders headers, std::chrono::milliseconds headTimeout);

  Limits limits() const { return m_limits; }

 private:
  QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, QByteArray body, HttpHeaders headers,
                                 std::chrono::milliseconds timeout);

  QSslConfiguration m_tls;
  Limits m_limits;
  std::shared_ptr<QNetworkAccessManager> m_manager;
};

// A client over the process's shared roots (made first when needed).
std::unique_ptr<HttpClient> newHttpClient();

}  // namespace diz::shared
