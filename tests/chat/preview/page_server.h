/*
 * Runs an HTTPS server whose routes each play out one situation a link preview can meet:
 * redirects, content types, oversized bodies and answers that stall halfway. The constructor
 * writes the certificate files, registers the routes and starts the server. client() then joins
 * tls(), which trusts the test CA, with network(), which turns the names into addresses and hands
 * over the port. The handlers run on the server's threads and report back through requestCount and
 * hostSeen. The stalling routes stay held until release() or the destructor lets them go.
 */
#pragma once

// A TLS page server on the loopback interface for link previews: its pages are reached under
// names of their own ("page.example", "other.example"; "intranet.example" and "mapped.example"
// resolve to private addresses) through the resolver it hands out, and it counts the requests.

#include "chat/preview/address_check.h"
#include "chat/preview/fetch_limited.h"

#include "loopback_server.h"
#include "test_ca.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QSslCertificate>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace diz::chat::pages {

using diz::testing::LoopbackServer;
using diz::testing::TestCa;
using namespace std::chrono_literals;

// The title tag and og:title differ, so a result shows which of the two was taken. The entity
// makes the expected title "Seite & Titel", and the image path is relative, so it has to be
// resolved against the page's own URL.
inline const std::string kHead =
    "<html><head><title>Fallback</title>"
    "<meta property=\"og:title\" content=\"Seite &amp; Titel\">"
    "<meta name=\"description\" content=\"Eine Beschreibung\">"
    "<meta property=\"og:image\" content=\"/bild.png\">"
    "</head><body>Text</body></html>";

inline std::string pngBytes(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage of this kind has uninitialised pixels, so the fill also makes the bytes the same
  // on each call; /slow.png relies on that.
  image.fill(QColor(30, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// One page server for all: its routes, its names (all at 127.0.0.1 but "intranet.example" at a
// private and "mapped.example" at an IPv4-mapped private address).
class PageServer {
 public:
  // The certificate names all four hosts, the two private ones as well, so a refused fetch of
  // those is not owed to a host name mismatch.
  PageServer() : m_ca(TestCa::make({"page.example", "other.example", "intranet.example", "mapped.example"})) {
    std::string cert;
    std::string key;
    m_ca.writeServerFiles(m_dir.path().toStdString(), &cert, &key);
    m_server = std::make_unique<LoopbackServer>(cert, key);
    httplib::Server& routes = m_server->routes();
    // Uncompressed, so each chunk goes out as the route writes it.
    routes.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
      // Counted before routing, so each hop of a redirect chain and requests for unknown paths
      // count too.
      ++requestCount;
      const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
      // Unhandled passes the request on to the routes below; Handled would end it here with an
      // empty response.
      return httplib::Server::HandlerResponse::Unhandled;
    });
    routes.Get("/page", [this](const httplib::Request& request, httplib::Response& response) {
      hostSeen = request.get_header_value("Host");
      response.set_content(kHead, "text/html; charset=utf-8");
    });
    routes.Get("/bild.png", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(pngBytes(400, 300), "image/png");
    });
    // The pattern admits digits alone, so stoi gets a number. /hop/3 leads to /hop/2, /hop/1 and
    // then /page: three redirects, four requests in all.
    routes.Get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      const int left = std::stoi(request.matches[1]);
      response.status = 302;
      response.set_header("Location", left <= 1 ? "/page" : "/hop/" + std::to_string(left - 1));
    });
    routes.Get("/to-intranet", [](const httplib::Request&, httplib::Response& response) {
      response.status = 301;
      response.set_header("Location", "https://intranet.example/page");
    });
    routes.Get("/to-mapped", [](const httplib::Request&, httplib::Response& response) {
      response.status = 307;
      response.set_header("Location", "https://mapped.example/page");
    });
    // The counterpart of the two routes above: another host, but one at the permitted loopback
    // address, so this change of host can succeed.
    routes.Get("/to-other", [](const httplib::Request&, httplib::Response& response) {
      response.status = 302;
      response.set_header("Location", "https://other.example/page");
    });
    routes.Get("/plain", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("no html", "text/plain");
    });
    // The same head as /page under the other HTML media type and without a charset.
    routes.Get("/xhtml", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(kHead, "application/xhtml+xml");
    });
    routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    // A head that ends only after 3 MiB of filler: what was read (2 MiB and one chunk) is parsed.
    routes.Get("/long-head", [](const httplib::Request&, httplib::Response& response) {
      // httplib calls the provider again and again, with offset as the number of body bytes
      // written so far. The start is 31 bytes long, so after 48 chunks of filler the offset is 3
      // MiB + 31 and the end goes out. A failed write returns false and ends the transfer.
      response.set_chunked_content_provider("text/html", [](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) {
          const std::string start = "<html><head><title>Lang</title>";
          return sink.write(start.data(), start.size());
        }
        if (offset > std::size_t{3} * 1024 * 1024) {
          const std::string end = "</head></html>";
          sink.write(end.data(), end.size());
          // Ends the chunked body; without it the provider would be called again and send the end
          // once more.
          sink.done();
          return true;
        }
        const std::string filler(std::size_t{64} * 1024, ' ');
        return sink.write(filler.data(), filler.size());
      });
    });
    routes.Get("/big-image-page", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<head><title>Gross</title><meta property='og:image' content='/big.png'></head>",
                           "text/html");
    });
    routes.Get("/big.png", [](const httplib::Request&, httplib::Response& response) {
      std::string bytes = pngBytes(40, 40);
      // A real PNG stays at the front and zeros pad it to 3,145,738 bytes, so its size is what
      // sets this image apart, not its type or its first bytes.
      bytes.resize(3 * 1024 * 1024 + 10, '\0');
      response.set_content(bytes, "image/png");
    });
    // Half a head, then a silence longer than the test's limit, then the rest.
    routes.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/html", [this](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) {
          const std::string start = "<html><head><title>Langsam</title>";
          return sink.write(start.data(), start.size());
        }
        // The title is already out at this point: a reader that gives up during the hold has
        // "Langsam" but no description.
        m_server->holdUntilReleased(5s);
        const std::string end = "<meta property='og:description' content='spaet'></head>";
        sink.write(end.data(), end.size());
        sink.done();
        return true;
      });
    });
    routes.Get("/slow-image-page", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<head><title>Bild langsam</title><meta property='og:image' content='/slow.png'></head>",
                           "text/html");
    });
    routes.Get("/slow.png", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("image/png", [this](size_t offset, httplib::DataSink& sink) {
        const std::string bytes = pngBytes(40, 40);
        // Ten bytes are the 8-byte PNG signature and two more: recognisable as a PNG, but not
        // decodable. The image is generated anew for the second part, which continues at byte 10.
        if (offset == 0) return sink.write(bytes.data(), 10);
        m_server->holdUntilReleased(5s);
        sink.write(bytes.data() + 10, bytes.size() - 10);
        sink.done();
        return true;
      });
    });
    routes.Get("/two-locations", [](const httplib::Request&, httplib::Response& response) {
      response.status = 302;
      // One value holding two targets, the form repeated headers take when they are joined with a
      // comma.
      response.set_header("Location", "/page, /xhtml");
    });
    // Started last, so no request meets a half-filled route table or a handler whose m_server is
    // not set yet.
    m_server->start();
  }
  // A handler may still be held in /slow or /slow.png; it is let go before the members are
  // destroyed.
  ~PageServer() { m_server->release(); }

  quint16 port() const { return quint16(m_server->port()); }
  QSslConfiguration tls() const {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the system's authorities instead of adding to them, so a connection with this
    // configuration accepts just the test CA's certificates.
    tls.setCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(m_ca.caPem())));
    return tls;
  }
  // Neither function captures anything and the port is copied, so the returned value holds no
  // reference to this server.
  PreviewNetwork network() const {
    PreviewNetwork network;
    // The host is taken by value because a coroutine's parameters must outlast the caller's
    // expression.
    network.resolve = [](QString host) -> QCoro::Task<QList<QHostAddress>> {
      static const QHash<QString, QList<QHostAddress>> names{
          {QStringLiteral("page.example"), {QHostAddress(QStringLiteral("127.0.0.1"))}},
          {QStringLiteral("other.example"), {QHostAddress(QStringLiteral("127.0.0.1"))}},
          {QStringLiteral("intranet.example"), {QHostAddress(QStringLiteral("192.168.1.5"))}},
          {QStringLiteral("mapped.example"), {QHostAddress(QStringLiteral("::ffff:10.0.0.1"))}},
      };
      // An unknown name gives an empty list, which stands for a failed lookup.
      co_return names.value(host);
    };
    // The page server's own loopback address passes; every other address is judged as always.
    network.isAllowed = [](const QHostAddress& address) {
      return address == QHostAddress(QStringLiteral("127.0.0.1")) || isPublicAddress(address);
    };
    // The redirect targets above name no port, so the port the server really listens on travels
    // here.
    network.connectPort = port();
    return network;
  }
  std::shared_ptr<PreviewHttp> client(FetchLimits limits = {}) const {
    return std::make_shared<PreviewHttp>(tls(), network(), limits);
  }
  void release() { m_server->release(); }

  // Set by /page alone, before its response is filled in; read it after that response has arrived.
  std::string hostSeen;
  // Atomic because the server's threads raise it while the test's thread reads it.
  std::atomic<int> requestCount{0};

 private:
  // Declared before m_server and so destroyed after it: the certificate files stay in place as
  // long as the server exists.
  QTemporaryDir m_dir;
  TestCa m_ca;
  std::unique_ptr<LoopbackServer> m_server;
};

}  // namespace diz::chat::pages
