// The theme manifest over real HTTPS from the fake app server: its charsets, its failures (the
// themes read before stay, the next load fetches again), the proof headers, and a server that
// does not answer, which ends the load at the source's deadline.

#include "app_state.h"
#include "backend/base/json.h"
#include "base/text.h"
#include "fake_app_server.h"
#include "fake_homeserver.h"
#include "run_task.h"
#include "settings/theme/builtin_themes.h"
#include "settings/theme/theme_store.h"
#include "test_text.h"

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <gtest/gtest.h>

namespace diz::settings {
namespace {

using testing::FakeAppServer;
using testing::FakeHomeserver;
using testing::runTask;

// Builds the element with the same toJson the app uses, so the server sends themes in the form
// that fromJson reads. The single German name lets a test see how non-ASCII text came through, or
// tell a replaced theme from the built-in one.
Json serverTheme(const char* id, const char* germanName) {
  AppTheme theme;
  theme.id = s(id);
  theme.isDark = false;
  theme.colours.at(0) = s("#112233FF");
  theme.localizedNames = {{s("de"), s(germanName)}};
  return theme.toJson();
}

class ThemeManifest : public ::testing::Test {
 protected:
  ThemeManifest() : app(homeserver) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The fake server's certificate comes from its own authority, so that one replaces the default
    // list; otherwise the TLS handshake would fail before any manifest is read. It has to be set
    // before the client is made from this configuration.
    tls.setCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(app.caPem())));
    http = std::make_shared<shared::HttpClient>(tls);
    // The built-in themes go in first, as the tests rely on them filling the first five places of
    // the registry.
    for (const AppTheme& theme : builtinThemes()) store.registerTheme(theme);
    ThemeStore::ManifestSource source;
    source.base = QUrl(toQString(app.baseUrl()));
    source.proofHeaders = [] {
      return shared::HttpHeaders{{s("X-DIZ-Client"), s("kennung-1")}, {s("X-DIZ-Beleg"), s("beleg-1")}};
    };
    // Counts how often the store asks for a client, which shows whether a load got as far as
    // preparing a request.
    source.client = [this] {
      ++clientsMade;
      return http;
    };
    // Short, so that the test with a silent server ends quickly, yet long enough for the local
    // server to answer in the other tests.
    source.deadline = std::chrono::milliseconds(400);
    store.setManifestSource(source);
  }
  // Changes the server's state under its mutex, since requests are served while the test runs. The
  // callback must not lock the mutex itself, which is why the failure cases, which do lock it, are
  // called directly and not through here.
  void serve(std::function<void(testing::appserver::AppState&)> change) {
    std::lock_guard lock(app.state().mutex);
    change(app.state());
  }
  QStringList ids() const {
    QStringList out;
    for (const AppTheme& theme : store.allThemes()) out << theme.id;
    return out;
  }

  // The order matters: the app server is built from the homeserver, so the homeserver has to be
  // declared first, and it is then destroyed after the server that uses it.
  FakeHomeserver homeserver;
  FakeAppServer app;
  std::shared_ptr<shared::HttpClient> http;
  int clientsMade = 0;
  ThemeStore store;
};

struct CharsetCase {
  const char* contentType;
  bool latin1;
  const char* expectedName;
};

class ThemeManifestCharsets : public ThemeManifest, public ::testing::WithParamInterface<CharsetCase> {};

TEST_P(ThemeManifestCharsets, DecodeTheBodyAsTheContentTypeSays) {
  // GetParam is static, so the lambda can use it without a capture.
  serve([](auto& state) {
    state.themes = Json::array({serverTheme("server_weiss", "Glanzweiß Süd")});
    state.themeManifestContentType = GetParam().contentType;
    state.themeManifestLatin1 = GetParam().latin1;
  });
  runTask(store.loadManifest());
  EXPECT_TRUE(store.manifestLoaded());
  const AppTheme* theme = store.theme(s("server_weiss"));
  ASSERT_NE(theme, nullptr);
  // Asserted and not just expected, because first() on an empty list is not allowed.
  ASSERT_EQ(theme->localizedNames.size(), 1);
  EXPECT_EQ(theme->localizedNames.first().second, s(GetParam().expectedName));
}

// A charset in the header decides, quoted or not. Without one, JSON is read as UTF-8 and anything
// else, even an empty content type, as ISO-8859-1. In the last case the two UTF-8 bytes of ß, C3
// 9F, turn into two characters, Ã and U+009F, and ü becomes Ã¼ in the same way.
INSTANTIATE_TEST_SUITE_P(
    ContentTypes, ThemeManifestCharsets,
    ::testing::Values(CharsetCase{"application/json; charset=utf-8", false, "Glanzweiß Süd"},
                      CharsetCase{"application/json", false, "Glanzweiß Süd"},
                      CharsetCase{"application/json; charset=\"ISO-8859-1\"", true, "Glanzweiß Süd"},
                      CharsetCase{"text/plain", true, "Glanzweiß Süd"}, CharsetCase{"", true, "Glanzweiß Süd"},
                      // Without a charset anything but JSON is ISO-8859-1, also when it was UTF-8.
                      CharsetCase{"text/plain", false, "GlanzweiÃ\u009F SÃ¼d"}));

TEST_F(ThemeManifest, RegistersTheServersThemesAfterTheBuiltInOnesAndSendsTheProof) {
  serve([](auto& state) {
    state.themes = Json::array({serverTheme("server_a", "A"), serverTheme("bundled_glossy_white", "Ersatz")});
  });
  runTask(store.loadManifest());
  // The server lists server_a first, yet it comes last: a new id is appended, while a known id
  // keeps its old place, here the fourth.
  EXPECT_EQ(ids(), (QStringList{s("bundled_dark_default"), s("bundled_midnight_blue"), s("bundled_warm_sunset"),
                                s("bundled_glossy_white"), s("bundled_high_contrast_black"), s("server_a")}));
  // Replaced in place, also as the light default.
  ASSERT_NE(store.defaultBundledTheme(false, false), nullptr);
  EXPECT_EQ(store.defaultBundledTheme(false, false)->localizedNames.first().second, s("Ersatz"));
  const auto requests = app.requests("GET", "/_themes/manifest.json");
  ASSERT_EQ(requests.size(), 1u);
  // HTTP header names do not depend on case; the fake server's map is looked up with lower-case
  // names, though the source gives them in mixed case.
  EXPECT_EQ(requests.front().headers.at("x-diz-client"), "kennung-1");
  EXPECT_EQ(requests.front().headers.at("x-diz-beleg"), "beleg-1");
  // Loaded once: the next load asks nothing.
  runTask(store.loadManifest());
  // Counts everything below /_themes/ and not just the manifest. The second load does not even ask
  // for a client, so it ends before any network work begins.
  EXPECT_EQ(app.requestCount("GET", "/_themes/"), 1);
  EXPECT_EQ(clientsMade, 1);
}

struct FailureCase {
  const char* name;
  std::function<void(FakeAppServer&)> arrange;
  // The ids from the server that are expected in the registry after the failed load, without the
  // built-in ones.
  QStringList registeredBeforeTheFailure;
};

class ThemeManifestFailures : public ThemeManifest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ThemeManifestFailures, KeepWhatWasReadAndFetchAgainNextTime) {
  serve([](auto& state) {
    state.themes =
        Json::array({serverTheme("server_a", "A"), serverTheme("server_b", "B"), serverTheme("server_c", "C")});
  });
  // Runs after the themes are set, so a case can spoil an otherwise good answer.
  GetParam().arrange(app);
  runTask(store.loadManifest());
  EXPECT_FALSE(store.manifestLoaded()) << GetParam().name;
  // The first five ids are the built-in themes; what follows came from the server.
  EXPECT_EQ(ids().mid(5), GetParam().registeredBeforeTheFailure) << GetParam().name;
  // Undoes the lasting faults before the second load. Replies set with answerNext need no reset,
  // as they hold for one request and the first load has used them up.
  serve([](auto& state) {
    state.themeManifestStatus = 200;
    state.brokenThemeAt.reset();
  });
  runTask(store.loadManifest());
  EXPECT_TRUE(store.manifestLoaded()) << GetParam().name;
  EXPECT_EQ(ids().mid(5), (QStringList{s("server_a"), s("server_b"), s("server_c")})) << GetParam().name;
  // One request for each load: a failed load is not repeated by itself, and it does not stop the
  // next one from asking. The themes read twice are replaced in place, so the list above has no
  // duplicates.
  EXPECT_EQ(app.requestCount("GET", "/_themes/manifest.json"), 2) << GetParam().name;
}

// Themes are registered one by one as they are read, not after the whole list has proved good.
// With brokenThemeAt = 2, counted from zero, the first two are already in when the third fails. If
// the answer fails as a whole, by its status or its outer form, nothing is registered.
INSTANTIATE_TEST_SUITE_P(
    Answers, ThemeManifestFailures,
    ::testing::Values(
        FailureCase{"404",
                    [](FakeAppServer& server) {
                      std::lock_guard lock(server.state().mutex);
                      server.state().themeManifestStatus = 404;
                    },
                    {}},
        FailureCase{"third element without id",
                    [](FakeAppServer& server) {
                      std::lock_guard lock(server.state().mutex);
                      server.state().brokenThemeAt = 2;
                    },
                    {s("server_a"), s("server_b")}},
        FailureCase{"not JSON", [](FakeAppServer& server) { server.answerNext("/_themes/", 200, "<html>"); }, {}},
        FailureCase{"no object", [](FakeAppServer& server) { server.answerNext("/_themes/", 200, "[]"); }, {}},
        FailureCase{"themes no list",
                    [](FakeAppServer& server) { server.answerNext("/_themes/", 200, R"({"themes":{}})"); },
                    {}},
        FailureCase{"element no object",
                    [](FakeAppServer& server) {
                      server.answerNext("/_themes/", 200, R"({"themes":[{"id":"server_a"},"server_b"]})");
                    },
                    {s("server_a")}}));

// Null is treated like a missing value here, so the load succeeds and is not repeated, whereas an
// object in place of the list makes it fail. Other keys in the answer are ignored.
TEST_F(ThemeManifest, NullThemesCountAsAnEmptyList) {
  app.answerNext("/_themes/", 200, R"({"themes":null,"other":1})");
  runTask(store.loadManifest());
  EXPECT_TRUE(store.manifestLoaded());
  EXPECT_EQ(ids().size(), 5);
}

TEST_F(ThemeManifest, AServerThatDoesNotAnswerEndsTheLoadAtTheDeadline) {
  app.stall("/_themes/manifest.json");
  QElapsedTimer timer;
  timer.start();
  runTask(store.loadManifest());
  // Well above the deadline of 400 ms to leave room for a slow machine, but low enough to show
  // that the load does not wait for an answer that never comes. runTask also returns normally, so
  // the timeout does not reach the caller as an exception.
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_FALSE(store.manifestLoaded());
  // The path has to be released before the second load, which would otherwise run into the
  // deadline again.
  app.release("/_themes/manifest.json");
  serve([](auto& state) { state.themes = Json::array({serverTheme("server_a", "A")}); });
  runTask(store.loadManifest());
  EXPECT_TRUE(store.manifestLoaded());
  EXPECT_NE(store.theme(s("server_a")), nullptr);
}

}  // namespace
}  // namespace diz::settings
