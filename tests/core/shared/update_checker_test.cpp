// The update check against a real manifest server on loopback: the 6-hour rule, offers only with
// https addresses, the dismissed build, the byte order mark, and failures that change nothing
// the user sees.

#include "shared/update_checker.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/storage/preferences_store.h"
#include "debug_log_lines.h"
#include "failure_text.h"
#include "https_fixture.h"
#include "log/debug_log.h"
#include "manual_time.h"
#include "run_task.h"
#include "shared/http_client.h"
#include "shared/trusted_roots.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "test_text.h"

using namespace diz::shared;
using diz::Json;
using diz::backend::PreferencesStore;
using diz::backend::testing::ManualClock;
using diz::testing::failureText;
using diz::testing::HttpsFixture;
using diz::testing::runTask;

namespace {

// The manifest has one entry per platform. The linux entry holds a build but neither version nor
// url, so reading the wrong key would not yield an offer.
std::string manifest(const Json& windows) { return Json{{"linux", {{"build", 1}}}, {"windows", windows}}.dump(); }

// The version is derived from the build, 120 giving "1.120", so a test can tell from either one
// which entry was read.
Json entry(qint64 build, const char* url = "https://dl.example/setup.exe") {
  return Json{{"build", build}, {"version", "1." + std::to_string(build)}, {"url", url}};
}

// The member order matters. The checker is declared last because make() reads the members above
// it, and it is destroyed first, while the log and the lists its callbacks use still exist. Its
// Options hold copies of some values, so a test that changes timeout must call make() again.
class UpdateCheck : public ::testing::Test {
 protected:
  HttpsFixture server{"/docs/downloads/version.json"};
  QTemporaryDir dir;
  std::shared_ptr<PreferencesStore> prefs =
      std::make_shared<PreferencesStore>(dir.filePath(QStringLiteral("preferences.json")));
  ManualClock clock;
  diz::log::DebugLog log{[this] { return clock.now(); }};
  QString ownBuild = s("118");
  QList<QUrl> opened;
  std::chrono::milliseconds timeout = UpdateChecker::kTimeout;
  std::unique_ptr<UpdateChecker> checker = make();

  std::unique_ptr<UpdateChecker> make() {
    UpdateChecker::Options options;
    options.preferences = prefs;
    options.manifestUrl = QUrl(server.url());
    // Asked through a function that reads the member, so the text is fetched when the checker
    // wants it, not fixed in the options.
    options.ownBuildText = [this] { return ownBuild; };
    const QString caFile = server.caFile();
    // Each client trusts the fixture's CA besides the shipped roots. The path is captured by
    // value, so this function does not depend on the test object.
    options.newClient = [caFile] { return std::make_unique<HttpClient>(TrustedRoots(caFile).configuration()); };
    options.openExternally = [this](const QUrl& url) { opened.append(url); };
    options.clock = clock.asClock();
    options.log = &log;
    options.timeout = timeout;
    return std::make_unique<UpdateChecker>(std::move(options));
  }
  std::optional<UpdateOffer> check(bool force = false) { return runTask(checker->check(force)); }
  QStringList notes() const { return diz::testing::debugLogLines(log); }
};

TEST_F(UpdateCheck, ANewerBuildShowsTheHintUntilThatBuildIsDismissed) {
  server.answer(200, manifest(entry(120)));
  QSignalSpy changed(checker.get(), &UpdateChecker::changed);
  // Not forced, yet it asks the server: fresh preferences hold no earlier check time.
  const std::optional<UpdateOffer> offer = check();
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->build, 120);
  EXPECT_EQ(offer->version, s("1.120"));
  EXPECT_EQ(offer->url, QUrl(s("https://dl.example/setup.exe")));
  EXPECT_TRUE(checker->showHint());
  EXPECT_EQ(checker->version(), s("1.120"));
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(notes(), QStringList{s("Update: Server bietet 1.120 (120), eigene Fassung 118 — Hinweis")});
  // The check time is stored as milliseconds since the epoch, taken from the manual clock and not
  // from the system.
  EXPECT_EQ(prefs->getInt(s("update_zuletzt_geprueft")), clock.now().toMSecsSinceEpoch());

  checker->download();
  EXPECT_EQ(opened, QList<QUrl>{QUrl(s("https://dl.example/setup.exe"))});

  checker->dismiss();
  EXPECT_FALSE(checker->showHint()) << "hidden at once";
  EXPECT_EQ(prefs->getInt(s("update_hinweis_weggeklickt_build")), 120);
  check(true);
  EXPECT_FALSE(checker->showHint()) << "the same build stays dismissed";
  // A new checker (the next start) reads the dismissed build again.
  checker = make();
  check(true);
  EXPECT_FALSE(checker->showHint());
  EXPECT_EQ(notes().last(), s("Update: Server bietet 1.120 (120), eigene Fassung 118 — nichts zu tun"));

  server.answer(200, manifest(entry(121)));
  check(true);
  EXPECT_TRUE(checker->showHint()) << "another build shows again";
}

TEST_F(UpdateCheck, AnOfferNotNewerThanTheOwnBuildShowsNothing) {
  for (const qint64 build : {117, 118}) {
    server.answer(200, manifest(entry(build)));
    // The offer is returned even when it is not newer; whether to show the hint is a separate
    // decision. With own build 118, an offered 118 is already not newer.
    ASSERT_TRUE(check(true));
    EXPECT_FALSE(checker->showHint()) << build;
  }
}

TEST_F(UpdateCheck, WithinSixHoursNoRequestIsMadeUnlessForced) {
  server.answer(200, manifest(entry(120)));
  check();
  ASSERT_EQ(server.requests(), 1);
  // 359 minutes, one short of the limit. The checker then answers with the offer it already has.
  clock.advance(std::chrono::minutes(6 * 60 - 1));
  EXPECT_TRUE(check()) << "the current offer";
  EXPECT_EQ(server.requests(), 1) << "5 h 59 min later";
  check(true);
  EXPECT_EQ(server.requests(), 2) << "forced";
  // Counted from the forced check, which also stored its time. Exactly six hours are enough for
  // the next request, so the limit itself belongs to the allowed side.
  clock.advance(std::chrono::hours(6));
  check();
  EXPECT_EQ(server.requests(), 3) << "6 h later";
}

TEST_F(UpdateCheck, OnlyAnEntryWithAnHttpsAddressIsAnOffer) {
  server.answer(200, manifest(entry(120)));
  check();
  ASSERT_TRUE(checker->showHint());
  // Build 121 is newer and complete apart from its http address. It is treated as if the platform
  // had no entry, so it also removes the offer of 120.
  server.answer(200, manifest(entry(121, "http://dl.example/setup.exe")));
  EXPECT_FALSE(check(true));
  EXPECT_FALSE(checker->offer());
  EXPECT_FALSE(checker->showHint()) << "the earlier hint goes";
  EXPECT_EQ(notes().last(), s("Update: kein Eintrag für windows"));
  // With no offer left there is nothing to open, and the address of the earlier one must not be
  // used either.
  checker->download();
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(UpdateCheck, AnEntryIsReadOnlyWhenEveryFieldFits) {
  const struct {
    const char* name;
    Json entry;
    bool offer;
  } cases[] = {
      {"complete", entry(5), true},
      {"with a note", {{"build", 5}, {"version", "1.5"}, {"url", "https://x.example/a"}, {"hinweis", "Neu"}}, true},
      {"a note of another type is left out",
       {{"build", 5}, {"version", "1.5"}, {"url", "https://x.example/a"}, {"hinweis", 3}},
       true},
      {"build 0", entry(0), false},
      {"a negative build", entry(-3), false},
      {"a build as text", {{"build", "5"}, {"version", "1.5"}, {"url", "https://x.example/a"}}, false},
      {"a build with a fraction", {{"build", 5.5}, {"version", "1.5"}, {"url", "https://x.example/a"}}, false},
      {"an empty version", {{"build", 5}, {"version", ""}, {"url", "https://x.example/a"}}, false},
      {"no version", {{"build", 5}, {"url", "https://x.example/a"}}, false},
      {"a url of another scheme", entry(5, "ftp://x.example/a"), false},
      {"a url that is no address", entry(5, "https://"), false},
      {"a url of another type", {{"build", 5}, {"version", "1.5"}, {"url", 7}}, false},
      {"not an object", Json::array({5}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UpdateOffer::fromJson(c.entry).has_value(), c.offer);
  }
  // Picks rows by position: 1 is the row with a note, 2 the one whose note has another type. A row
  // inserted before them shifts both.
  const std::optional<UpdateOffer> noted = UpdateOffer::fromJson(cases[1].entry);
  ASSERT_TRUE(noted);
  EXPECT_EQ(noted->note, s("Neu"));
  EXPECT_EQ(UpdateOffer::fromJson(cases[2].entry)->note, std::nullopt);
}

TEST_F(UpdateCheck, AManifestWithAByteOrderMarkIsReadNormally) {
  server.answer(200, "\xEF\xBB\xBF" + manifest(entry(120)));
  ASSERT_TRUE(check());
  EXPECT_TRUE(checker->showHint());
}

TEST_F(UpdateCheck, AManifestWithoutTheEntryClearsTheOffer) {
  server.answer(200, manifest(entry(120)));
  check();
  // This manifest was read properly and simply offers nothing for windows, so the offer goes. An
  // answer that fails keeps it.
  server.answer(200, R"({"linux": {"build": 200}})");
  EXPECT_FALSE(check(true));
  EXPECT_FALSE(checker->showHint());
  EXPECT_EQ(notes().last(), s("Update: kein Eintrag für windows"));
}

TEST_F(UpdateCheck, AFailedAnswerIsCountedAndChangesNothing) {
  server.answer(200, manifest(entry(120)));
  check();
  // Moves the clock on so that the time stored by the failed check differs from the one stored by
  // the first.
  clock.advance(std::chrono::minutes(1));
  server.answer(404, "nicht da");
  EXPECT_TRUE(check(true)) << "the current offer, unchanged";
  EXPECT_TRUE(checker->showHint());
  EXPECT_EQ(notes().last(), s("update:pruefen — Versionsdatei: HTTP 404"));
  EXPECT_EQ(prefs->getInt(s("update_zuletzt_geprueft")), clock.now().toMSecsSinceEpoch()) << "stored all the same";
  // Failures are counted under the check's own key in the log. The 404 here and the broken JSON
  // below each add one.
  EXPECT_EQ(log.counters().value(s("update:pruefen")).fallbackCalls, 1);

  server.answer(200, "{kaputt");
  EXPECT_TRUE(check(true));
  EXPECT_TRUE(checker->showHint());
  EXPECT_EQ(log.counters().value(s("update:pruefen")).fallbackCalls, 2);
}

TEST_F(UpdateCheck, AnOwnBuildThatIsNoNumberMakesEveryCheckFailQuietly) {
  ownBuild = s("1.0-dev");
  checker = make();
  server.answer(200, manifest(entry(120)));
  // Runs twice to show that the failure leaves nothing behind that silences the next check: each
  // round is counted again, making 2.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(check(true));
    EXPECT_FALSE(checker->showHint());
  }
  // The own build is read before anything is sent. Without a number there is nothing to compare an
  // offer with, so no request goes out.
  EXPECT_EQ(server.requests(), 0);
  EXPECT_EQ(log.counters().value(s("update:pruefen")).fallbackCalls, 2);
  EXPECT_TRUE(notes().last().contains(s("1.0-dev")));
}

TEST_F(UpdateCheck, ACheckWithoutAnAnswerLeavesTheCheckTimeAlone) {
  server.hold();
  timeout = std::chrono::milliseconds(300);
  checker = make();
  EXPECT_FALSE(check());
  // The stored time stands for an answer, even a bad one such as a 404, not for an attempt. As
  // nothing is stored here, the next check need not wait six hours.
  EXPECT_EQ(prefs->getInt(s("update_zuletzt_geprueft")), std::nullopt);
  EXPECT_EQ(log.counters().value(s("update:pruefen")).fallbackCalls, 1);
}

TEST_F(UpdateCheck, ACheckerThatGoesDuringItsCheckTouchesNothingOfItAfterwards) {
  server.answer(200, manifest(entry(120)));
  // The check runs up to its request before the task is returned, so the checker is destroyed
  // while it waits for the answer.
  QCoro::Task<std::optional<UpdateOffer>> pending = checker->check();
  checker.reset();
  // When the answer arrives, the coroutine finds its object gone and ends with ObjectGone, naming
  // the class, before it uses any member. That is why the log stays empty too.
  EXPECT_TRUE(failureText<diz::backend::ObjectGone>(std::move(pending)).contains(s("UpdateChecker")));
  EXPECT_EQ(server.requests(), 1) << "the request itself went out and ended";
  EXPECT_TRUE(log.entriesSnapshot().isEmpty());
}

TEST_F(UpdateCheck, AnAddressOutsideTheTrustedRootsIsRefusedLikeAnyNetworkFailure) {
  UpdateChecker::Options options;
  options.preferences = prefs;
  options.manifestUrl = QUrl(server.url());
  options.ownBuildText = [] { return QStringLiteral("1"); };
  // Unlike the fixture's clients, this one has the shipped roots alone, so the loopback server's
  // certificate is unknown to it.
  options.newClient = [] { return std::make_unique<HttpClient>(TrustedRoots().configuration()); };
  options.clock = clock.asClock();
  options.log = &log;
  UpdateChecker pinned(std::move(options));
  server.answer(200, manifest(entry(120)));
  // The refused handshake does not reach the caller as an exception. The check returns no offer
  // and adds one to the failure counter, and the server sees no request.
  EXPECT_FALSE(runTask(pinned.check()));
  EXPECT_EQ(server.requests(), 0);
  EXPECT_EQ(log.counters().value(s("update:pruefen")).fallbackCalls, 1);
}

}  // namespace
