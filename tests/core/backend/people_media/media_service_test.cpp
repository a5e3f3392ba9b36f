// MediaService: downloads and thumbnails through the mirror, uploads on the session; nothing
// fails, every miss is counted with its reason.

#include "account_road.h"

#include "backend/services/media_service.h"

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
using diz::bridge::testing::encodeAll;
using diz::bridge::testing::hex;
using diz::testing::runTask;

namespace {

// Runs MediaService out of the account graph: replies are scripted on the double first, then the
// task runs, then the recorded arguments and counters are checked. Downloads and thumbnails share
// operation 55 and need both a session and an open mirror, while uploads use operation 20 and need
// the session alone. A miss answers nullopt instead of throwing, so the tests look to the counters
// and debug lines for the reason.
class Media : public AccountRoad {
 protected:
  MediaService& media() const { return m_graph->mediaService(); }
  // (source JSON, thumbnail, width, height) of the one media call.
  std::tuple<QString, bool, qint32, qint32> fetchArguments() const {
    // EXPECT does not leave the function, so the empty list is caught separately before first() is
    // called on it.
    EXPECT_EQ(callsOf(55).size(), 1);
    if (callsOf(55).isEmpty()) return {};
    return argsAfterHandle<QString, bool, qint32, qint32>(callsOf(55).first());
  }
};

// One request and the arguments it must put on the wire. A download sends 0 by 0, a thumbnail
// without sizes 320 by 320, and given sizes such as 96 by 64 pass unchanged.
struct FetchCase {
  const char* name;
  // Takes the service as a parameter because freshAccount() replaces the graph, and the service
  // with it, before each case.
  std::function<QCoro::Task<std::optional<QByteArray>>(MediaService&)> call;
  const char* source;
  bool thumbnail;
  int width;
  int height;
};

TEST_F(Media, DownloadsAndThumbnailsAskTheMirrorWithTheirSizes) {
  const Json encrypted = Json::parse(R"({"url":"mxc://hs/geheim","v":"v2","iv":"AAAA"})");
  const FetchCase cases[] = {
      {"download", [](MediaService& m) { return m.download(MediaReference::ofUri(s("mxc://hs/datei"))); },
       R"({"url":"mxc://hs/datei"})", false, 0, 0},
      {"thumbnail without sizes", [](MediaService& m) { return m.thumbnail(MediaReference::ofUri(s("mxc://hs/b"))); },
       R"({"url":"mxc://hs/b"})", true, 320, 320},
      {"thumbnail at twice an avatar",
       [](MediaService& m) { return m.thumbnail(MediaReference::ofUri(s("mxc://hs/b")), 96, 64); },
       R"({"url":"mxc://hs/b"})", true, 96, 64},
      {"encrypted file",
       [encrypted](MediaService& m) { return m.download(MediaReference::ofEncryptedFile(encrypted)); },
       R"({"file":{"url":"mxc://hs/geheim","v":"v2","iv":"AAAA"}})", false, 0, 0},
  };
  for (const FetchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting afresh keeps the checks absolute: one call of operation 55 and a counter of 1 in
    // each round.
    freshAccount();
    signIn();
    openAccountMirror();
    theDouble().script(55, hex("00") + encodeAll(QByteArray("bytes")));

    EXPECT_EQ(runTask(c.call(media())), QByteArray("bytes"));

    const auto [source, thumbnail, width, height] = fetchArguments();
    EXPECT_EQ(source, s(c.source));
    EXPECT_EQ(thumbnail, c.thumbnail);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(counter(s("medien:holen")).nativeCalls, 1);
  }
}

TEST_F(Media, AMissingSideOrAFailedDownloadAnswersNoneAndCountsWhy) {
  struct Case {
    const char* name;
    bool session;
    bool mirror;
    std::optional<QByteArray> reply;
    const char* fallback;
  };
  // A missing session gives the same reason as a missing mirror, "kein Spiegel", even though the
  // mirror is open in that row.
  const Case cases[] = {
      {"no mirror", true, false, std::nullopt, "fallback medien:holen: kein Spiegel"},
      {"no session", false, true, std::nullopt, "fallback medien:holen: kein Spiegel"},
      {"the core fails", true, true, nativeError(s("Server antwortete HTTP 502: down")),
       "fallback medien:holen: Server antwortete HTTP 502: down"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshAccount();
    if (c.session) signIn();
    if (c.mirror) openAccountMirror();
    if (c.reply) theDouble().script(55, *c.reply);

    EXPECT_EQ(runTask(media().thumbnail(MediaReference::ofUri(s("mxc://hs/b")))), std::nullopt);

    EXPECT_EQ(counter(s("medien:holen")).fallbackCalls, 1);
    EXPECT_TRUE(debugLines().contains(s(c.fallback))) << debugLines().join(s(" | ")).toStdString();
    // With either side missing the service gives up before the native call, so operation 55 is
    // reached in the last row alone.
    EXPECT_EQ(callCountOf(55), c.reply ? 1 : 0);
  }
}

TEST_F(Media, AnUploadAnswersTheContentUriAndNoneOnAnyFailure) {
  signIn();
  theDouble().script(20, okText(s("mxc://hs/neu")));
  // No mirror was opened here: the session is enough for an upload.
  EXPECT_EQ(runTask(media().upload(QByteArray("abc"), s("a.txt"), std::nullopt)), QUrl(s("mxc://hs/neu")));
  const auto [bytes, name, mime] = argsAfterHandle<QByteArray, QString, QString>(callsOf(20).first());
  EXPECT_EQ(bytes, QByteArray("abc"));
  EXPECT_EQ(name, s("a.txt"));
  EXPECT_EQ(mime, QString()) << "no mime type travels as an empty text";

  theDouble().script(20, nativeError(s("the server returned an error: HTTP 413 M_TOO_LARGE: zu groß")));
  EXPECT_EQ(runTask(media().upload(QByteArray("abc"), s("a.txt"), s("text/plain"))), std::nullopt);
  // The double still holds the first upload's call, so the second one's mime type is read from
  // last().
  EXPECT_EQ(std::get<2>(argsAfterHandle<QByteArray, QString, QString>(callsOf(20).last())), s("text/plain"));
}

TEST_F(Media, AnUploadWithoutASessionAnswersNone) {
  EXPECT_EQ(runTask(media().upload(QByteArray("abc"), s("a.txt"), std::nullopt)), std::nullopt);
  EXPECT_EQ(counter(s("upload")).fallbackCalls, 1);
  EXPECT_EQ(callCountOf(20), 0);
}

}  // namespace
