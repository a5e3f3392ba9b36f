#pragma once

// A bounded GET of a previewed page or its picture: at most five requests (the first and four
// redirects), each target checked as a previewable link whose host has only allowed addresses
// and reached at the address that was checked, with the host name for TLS; a body read in
// chunks up to its cap, its time and its silences, a page only up to its "</head>".

#include "chat/preview/address_check.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace diz::chat {

enum class FetchKind { page, image };

struct FetchedBody {
  QByteArray bytes;
  // Where the body came from after redirects.
  QUrl finalUrl;
  std::optional<QString> charset{};
};

struct FetchLimits {
  int maxRequests = 5;
  // For the request's head, and for each silence while the body comes.
  std::chrono::milliseconds wait{6000};
  // From the first chunk on.
  std::chrono::milliseconds bodyTime{10000};
};

// One preview's connections: its own manager, the roots its TLS trusts, the network rule.
class PreviewHttp {
 public:
  PreviewHttp(const QSslConfiguration& tls, PreviewNetwork network, FetchLimits limits);
  ~PreviewHttp();
  PreviewHttp(const PreviewHttp&) = delete;
  PreviewHttp& operator=(const PreviewHttp&) = delete;

  static constexpr char kUserAgent[] = "Mozilla/5.0 (compatible; Vynora-Linkvorschau/1.0)";

  const PreviewNetwork& network() const { return m_network; }
  const FetchLimits& limits() const { return m_limits; }
  const QSslConfiguration& tls() const { return m_tls; }
  std::shared_ptr<QNetworkAccessManager> manager() const { return m_manager; }
  // Ends every request under way.
  void close();

 private:
  QSslConfiguration m_tls;
  PreviewNetwork m_network;
  FetchLimits m_limits;
  std::shared_ptr<QNetworkAccessManager> m_manager;
};

inline constexpr qint64 kPreviewPageCap = 2097152;
inline constexpr qint64 kPreviewImageCap = 3145728;

// None for anything not worth a preview; fails (DizError) on a redirect with several targets and
// on read errors other than the limits.
QCoro::Task<std::optional<FetchedBody>> fetchLimited(std::shared_ptr<PreviewHttp> client, QUrl url, FetchKind kind,
                                                     QString acceptedPrefix, qint64 cap);

}  // namespace diz::chat
