// The sender's link preview fetch against a TLS page server on the loopback interface: pages
// are reached under their own names (a resolver of the test's), every hop vetted, with the
// caps, slow bodies and redirects to private addresses.

#include "base/diz_error.h"
#include "chat/preview/address_check.h"
#include "chat/preview/fetch_limited.h"
#include "chat/preview/link_preview_fetcher.h"
#include "chat/text/link_preview.h"

#include "page_server.h"
#include "run_task.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QSslCertificate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace diz::chat {
namespace {

using diz::chat::pages::kHead;
using diz::chat::pages::PageServer;
using diz::testing::runTask;
using namespace std::chrono_literals;

// Runs one page fetch to its end and hands back its result; an exception from the fetch reaches
// the caller. A test that needs shorter waits passes its own limits, the others take the defaults.
std::optional<FetchedBody> fetchPage(const PageServer& server, const QString& url, FetchLimits limits = {}) {
  return runTask(
      fetchLimited(server.client(limits), QUrl(url), FetchKind::page, QStringLiteral("text/html"), kPreviewPageCap),
      30000);
}

TEST(LinkPreviewFetch, PageReachedAtTheVettedAddressUnderItsName) {
  PageServer server;
  const std::optional<FetchedBody> body = fetchPage(server, QStringLiteral("https://page.example/page"));
  ASSERT_TRUE(body);
  EXPECT_EQ(body->bytes.toStdString(), kHead);
  EXPECT_EQ(body->finalUrl, QUrl(QStringLiteral("https://page.example/page")));
  EXPECT_EQ(body->charset, QStringLiteral("utf-8"));
  // The server saw the name in the request, although the connection went to an address from the
  // test's resolver.
  EXPECT_EQ(server.hostSeen, "page.example");
}

TEST(LinkPreviewFetch, RedirectChainsAndTargets) {
  PageServer server;
  // finalUrl is read only for cases that are reached, so the others leave it blank.
  struct Case {
    const char* url;
    bool reached;
    const char* finalUrl;
  };
  // The first two rows mark the longest chain: from /hop/4 the page is still reached, one step
  // more gives nothing. A refused target gives nothing whether it is asked for directly or met
  // through a redirect. /xhtml is accepted although the fetch asks for text/html, while /plain is
  // not. The last row differs from a reachable address only in its port.
  const Case cases[] = {
      {"https://page.example/hop/4", true, "https://page.example/page"},
      {"https://page.example/hop/5", false, ""},
      {"https://page.example/to-other", true, "https://other.example/page"},
      {"https://page.example/to-intranet", false, ""},
      {"https://page.example/to-mapped", false, ""},
      {"https://intranet.example/page", false, ""},
      {"https://unknown.example/page", false, ""},
      {"https://page.example/missing", false, ""},
      {"https://page.example/plain", false, ""},
      {"https://page.example/xhtml", true, "https://page.example/xhtml"},
      {"https://page.example:8443/page", false, ""},
  };
  for (const Case& c : cases) {
    const std::optional<FetchedBody> body = fetchPage(server, QString::fromLatin1(c.url));
    EXPECT_EQ(body.has_value(), c.reached) << c.url;
    // A body that should not have come is already reported above, and there is no final address to
    // compare it with.
    if (body && c.reached) {
      EXPECT_EQ(body->finalUrl, QUrl(QString::fromLatin1(c.finalUrl))) << c.url;
    }
  }
}

TEST(LinkPreviewFetch, SeveralRedirectTargetsFail) {
  PageServer server;
  // An answer with two targets throws, unlike the refused cases in the table before, which return
  // an empty optional. Callers have to handle both.
  EXPECT_THROW(fetchPage(server, QStringLiteral("https://page.example/two-locations")), DizError);
}

TEST(LinkPreviewFetch, APageIsReadUpToItsCap) {
  PageServer server;
  const std::optional<FetchedBody> body = fetchPage(server, QStringLiteral("https://page.example/long-head"));
  ASSERT_TRUE(body);
  // The cap stops the reading but does not trim the body, so the last piece read may go past it.
  // The test allows less than 256 KiB of that; code using the bytes must not take the cap as an
  // exact maximum.
  EXPECT_GT(body->bytes.size(), kPreviewPageCap);
  EXPECT_LT(body->bytes.size(), kPreviewPageCap + 256 * 1024);
  EXPECT_FALSE(body->bytes.contains("</head>"));
}

// The kind of fetch decides what a stall means. The start of a page can already hold its title, so
// it is kept; part of a picture is of no use and gives nothing.
TEST(LinkPreviewFetch, ASilentPageKeepsWhatCameAndASilentPictureGivesNothing) {
  PageServer server;
  FetchLimits limits;
  // Shortens the wait so that the two silent answers end after about a second each.
  limits.wait = 1000ms;
  const std::optional<FetchedBody> page = fetchPage(server, QStringLiteral("https://page.example/slow"), limits);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->bytes.toStdString(), "<html><head><title>Langsam</title>");
  const std::optional<FetchedBody> image =
      runTask(fetchLimited(server.client(limits), QUrl(QStringLiteral("https://page.example/slow.png")),
                           FetchKind::image, QStringLiteral("image/"), kPreviewImageCap),
              30000);
  EXPECT_FALSE(image);
  // Called only after both results are in, so neither fetch can have ended because the server went
  // on.
  server.release();
}

TEST(LinkPreviewFetch, WholePreviewWithThumbnail) {
  PageServer server;
  const std::optional<LinkPreview> preview =
      runTask(fetchLinkPreview(server.client(), QUrl(QStringLiteral("https://page.example/page"))), 30000);
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->url, QUrl(QStringLiteral("https://page.example/page")));
  EXPECT_EQ(preview->title, QStringLiteral("Seite & Titel"));
  EXPECT_EQ(preview->description, QStringLiteral("Eine Beschreibung"));
  ASSERT_TRUE(preview->image);
  // The thumbnail has to meet all three conditions: the byte limit, the JPEG check and a frame of
  // 112 by 112.
  EXPECT_LE(preview->image->size(), kPreviewImageBytes);
  EXPECT_TRUE(isSmallJpeg(*preview->image));
  EXPECT_EQ(jpegFrameSize(*preview->image), QSize(112, 112));
}

TEST(LinkPreviewFetch, APictureAboveItsCapLeavesThePreviewWithoutPicture) {
  PageServer server;
  const std::optional<LinkPreview> preview =
      runTask(fetchLinkPreview(server.client(), QUrl(QStringLiteral("https://page.example/big-image-page"))), 30000);
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->title, QStringLiteral("Gross"));
  // A picture that cannot be used costs only the picture; the title still makes a preview.
  EXPECT_FALSE(preview->image);
}

TEST(LinkPreviewFetch, FetcherCachesAndItsSwitchEmptiesTheCache) {
  PageServer server;
  LinkPreviewFetcher::Parts parts;
  parts.tls = server.tls();
  parts.network = server.network();
  LinkPreviewFetcher fetcher(parts);
  const QUrl url(QStringLiteral("https://page.example/page"));
  ASSERT_TRUE(runTask(fetcher.preview(url), 30000));
  EXPECT_EQ(fetcher.cacheSize(), 1);
  // The same address again must leave a single entry in the cache.
  EXPECT_TRUE(runTask(fetcher.preview(url), 30000));
  EXPECT_EQ(fetcher.cacheSize(), 1);
  // A failed fetch adds no entry, so the size stays at one.
  EXPECT_FALSE(runTask(fetcher.preview(QUrl(QStringLiteral("https://page.example/missing"))), 30000));
  EXPECT_EQ(fetcher.cacheSize(), 1);
  // Switching off both empties the cache and stops the fetcher: the address that had been cached
  // now gives nothing.
  fetcher.setEnabled(false);
  EXPECT_EQ(fetcher.cacheSize(), 0);
  EXPECT_FALSE(runTask(fetcher.preview(url), 30000));
}

TEST(LinkPreviewFetch, TheOverallLimitEndsASlowPreview) {
  PageServer server;
  LinkPreviewFetcher::Parts parts;
  parts.tls = server.tls();
  parts.network = server.network();
  // This limit covers the whole preview. When it runs out, the part of the page that came is not
  // used, unlike after a silent wait inside a single fetch, and nothing is cached.
  parts.overallLimit = 300ms;
  LinkPreviewFetcher fetcher(parts);
  EXPECT_FALSE(runTask(fetcher.preview(QUrl(QStringLiteral("https://page.example/slow"))), 30000));
  EXPECT_EQ(fetcher.cacheSize(), 0);
  server.release();
}

TEST(LinkPreviewAddresses, PublicAndClosedRanges) {
  struct Case {
    const char* address;
    bool isPublic;
  };
  const Case cases[] = {
      {"93.184.216.34", true},
      {"127.0.0.1", false},
      {"10.1.2.3", false},
      {"100.64.0.1", false},
      {"100.128.0.1", true},
      {"169.254.1.1", false},
      {"172.16.0.1", false},
      {"172.32.0.1", true},
      {"192.0.0.8", false},
      {"192.168.4.4", false},
      {"198.18.0.1", false},
      {"198.20.0.1", true},
      {"224.0.0.1", false},
      {"239.255.255.255", false},
      {"240.0.0.1", false},
      {"255.255.255.255", false},
      {"0.0.0.0", false},
      {"0.1.2.3", false},
      {"::1", false},
      {"::", false},
      {"fe80::1", false},
      {"ff02::1", false},
      {"fc00::1", false},
      {"fd12::1", false},
      {"2001:db8::1", true},
      {"::ffff:10.0.0.1", false},
      {"::ffff:8.8.8.8", true},
      {"2a00:1450::1", true},
      // Ways to an IPv4 address or a local network through IPv6.
      {"64:ff9b::7f00:1", false},
      {"64:ff9b::a00:1", false},
      {"64:ff9b:1::a00:1", false},
      {"2002:7f00:1::1", false},
      {"2002:a00:1::1", false},
      {"::127.0.0.1", false},
      {"::10.0.0.1", false},
      {"fec0::1", false},
      {"feff::1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isPublicAddress(QHostAddress(QString::fromLatin1(c.address))), c.isPublic) << c.address;
  }
}

// One private address among public ones is enough to refuse the host, since the connection might
// go to either.
TEST(LinkPreviewAddresses, AHostPassesOnlyWhenAllItsAddressesArePublic) {
  PreviewNetwork network;
  // The host is taken by value so that the coroutine owns it. The lambda captures nothing, so its
  // frame depends on no closure.
  network.resolve = [](QString host) -> QCoro::Task<QList<QHostAddress>> {
    if (host == QLatin1String("mixed.example")) {
      co_return QList<QHostAddress>{QHostAddress(QStringLiteral("93.184.216.34")),
                                    QHostAddress(QStringLiteral("192.168.0.1"))};
    }
    if (host == QLatin1String("public.example")) {
      co_return QList<QHostAddress>{QHostAddress(QStringLiteral("93.184.216.34")),
                                    QHostAddress(QStringLiteral("2a00:1450::1"))};
    }
    // A host without addresses must fail too. A plain "all of them are public" would hold for an
    // empty list, so this case needs its own check.
    co_return QList<QHostAddress>{};
  };
  EXPECT_TRUE(runTask(resolvesToPublicAddresses(network, QStringLiteral("public.example"))));
  EXPECT_FALSE(runTask(resolvesToPublicAddresses(network, QStringLiteral("mixed.example"))));
  EXPECT_FALSE(runTask(resolvesToPublicAddresses(network, QStringLiteral("nothing.example"))));
}

}  // namespace
}  // namespace diz::chat
