// Per-account switches, local ids and lookup keys, the installation's proof headers with their
// single-flight registration, and the app server's headers and the room questions over the
// installed backend.

#include "backend/composition/account_graph.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/state_cache.h"
#include "backend/storage/preferences_store.h"
#include "base/diz_error.h"
#include "coroutine_gate.h"
#include "debug_log_lines.h"
#include "failure_text.h"
#include "log/debug_log.h"
#include "manual_time.h"
#include "shared/app_server_headers.h"
#include "shared/change_streams.h"
#include "shared/client_proof.h"
#include "shared/local_id.h"
#include "shared/room_helpers.h"
#include "shared/user_prefs.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include "test_text.h"

using namespace diz::shared;
using diz::backend::PreferencesStore;
using diz::backend::testing::ManualClock;
using diz::testing::failureText;

namespace {

// The directory is declared before the store, because the store's file path is taken from it.
class Prefs : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  PreferencesStore prefs{dir.filePath(QStringLiteral("preferences.json"))};
};

TEST_F(Prefs, ASwitchIsReadPerAccountAndCopiedOnceFromThePlainKey) {
  struct Case {
    // A row gives what is stored under both keys beforehand, who asks with which default, and what
    // must be returned. An empty optional means that the key is not stored.
    const char* name;
    std::optional<bool> base;
    std::optional<bool> own;
    std::optional<QString> userId;
    bool defaultValue;
    bool expected;
    // What the account's key holds afterwards.
    std::optional<bool> ownAfter;
  };
  const Case cases[] = {
      {"no user id: the default, even with a base value", false, std::nullopt, std::nullopt, true, true, std::nullopt},
      {"an empty user id: the default, even with a base value", false, std::nullopt, s(""), true, true, std::nullopt},
      {"nothing stored: the default", std::nullopt, std::nullopt, s("@a:hs"), true, true, std::nullopt},
      {"only the base key: copied to the account", false, std::nullopt, s("@a:hs"), true, false, false},
      {"the account's own value wins", false, true, s("@a:hs"), false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one store, so what an earlier row copied to the account's key has to go
    // first.
    for (const QString& key : prefs.keys()) prefs.remove(key);
    if (c.base) prefs.setBool(s("showOnlineStatus"), *c.base);
    if (c.own) prefs.setBool(s("showOnlineStatus_@a:hs"), *c.own);
    EXPECT_EQ(readUserPref(prefs, s("showOnlineStatus"), c.userId, c.defaultValue), c.expected);
    // A default that was merely returned is not written: the third row yields true and still
    // leaves the account's key unset.
    EXPECT_EQ(prefs.getBool(s("showOnlineStatus_@a:hs")), c.ownAfter);
    EXPECT_EQ(prefs.getBool(s("showOnlineStatus")), c.base) << "the base key stays as it was";
  }
}

// A wrong type raises an error instead of falling back to the default, first for the base key and
// then for the account's own key.
TEST_F(Prefs, AValueOfAnotherTypeIsAProgrammingError) {
  prefs.setString(s("blockScreenshots"), s("ja"));
  EXPECT_TRUE(failureText<diz::DizError>([&] {
                readUserPref(prefs, s("blockScreenshots"), s("@a:hs"), false);
              }).contains(s("blockScreenshots")));
  prefs.setString(s("blockScreenshots_@a:hs"), s("ja"));
  EXPECT_FALSE(
      failureText<diz::DizError>([&] { readUserPref(prefs, s("blockScreenshots"), s("@a:hs"), false); }).isEmpty());
}

TEST(LocalId, TimeInBase36AndTheRandomPartInAtLeastFourHexDigits) {
  const struct {
    // Microseconds since the epoch. The rows 35 and 36 sit on either side of the carry in base 36:
    // "z", then "10".
    qint64 micros;
    // Padded to four digits, so 10 becomes "000a"; 4660 is 0x1234 and fills the width without
    // padding.
    int random;
    const char* expected;
  } cases[] = {
      {0, 0, "0_0000"},
      {35, 10, "z_000a"},
      {36, 65534, "10_fffe"},
      {1'700'000'000'000'000, 4660, "gqll7vatq8_1234"},
  };
  for (const auto& c : cases) EXPECT_EQ(localIdFrom(c.micros, c.random), s(c.expected));
}

TEST(LocalId, AFreshIdHasTheCurrentTimeAndNeverTheLargestRandomPart) {
  // The plugin items' ids and the shared ones of boards, cash books and bookings.
  for (QString (*const make)() : {&generateLocalId, &generateSharedRandomId}) {
    const QRegularExpression form(s("^([0-9a-z]+)_([0-9a-f]{4,})$"));
    // The clock gives milliseconds, scaled to the microseconds used in the id. Taken before the
    // first id, it is a lower bound for all of them.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() * 1000;
    std::set<QString> seen;
    for (int i = 0; i < 200; ++i) {
      const QString id = make();
      const QRegularExpressionMatch match = form.match(id);
      ASSERT_TRUE(match.hasMatch()) << id.toStdString();
      bool ok = false;
      const qint64 micros = match.captured(1).toLongLong(&ok, 36);
      ASSERT_TRUE(ok);
      EXPECT_GE(micros, before);
      // The clock drops the part below a millisecond, so the bound is one higher. An id made at
      // 5,000,700 µs would exceed 5,000 ms * 1000, but not 5,001 * 1000.
      EXPECT_LE(micros, (QDateTime::currentMSecsSinceEpoch() + 1) * 1000);
      // 65534 is fffe, so ffff must not appear.
      EXPECT_LE(match.captured(2).toInt(&ok, 16), 65534);
      seen.insert(id);
    }
    // Ids made in the same microsecond can share a random part, so the test does not insist on 200
    // different ones.
    EXPECT_GT(seen.size(), 150U) << "ids made one after another differ";
  }
}

TEST(LocalId, APipeKeyJoinsTwoTexts) {
  EXPECT_EQ(pipeKey(s("!r:hs"), s("com.diz.liste")), s("!r:hs|com.diz.liste"));
  // The bar stays even between empty parts.
  EXPECT_EQ(pipeKey(QString(), QString()), s("|"));
}

// A registration the test finishes by hand.
struct ScriptedRegistration {
  // Raised before the wait, so it counts attempts that began, including one that is still running.
  int started = 0;
  diz::testing::CoroutineGate gate;

  ClientProof::Registration function(const std::optional<QString>& id, const std::optional<QString>& receipt) {
    // The id and receipt are copied, as the arguments are often temporaries. The coroutine holds
    // its own share of the credential, so writing to it after the wait works even when the proof
    // has gone.
    return [this, id, receipt](std::shared_ptr<ClientCredential> credential) -> QCoro::Task<void> {
      ++started;
      co_await gate.wait();
      credential->clientId = id;
      credential->receipt = receipt;
      credential->source = QStringLiteral("eben geholt");
    };
  }
  void finish() {
    // Without a waiting registration the helper stops here and leaves the gate closed.
    ASSERT_TRUE(gate.isWaiting());
    gate.open();
  }
};

class Proof : public ::testing::Test {
 protected:
  ManualClock clock;
  // Takes its time from the test's clock. It is declared before the proof, which keeps a pointer
  // to it and must be destroyed first.
  diz::log::DebugLog log{[this] { return clock.now(); }};
  ClientProof proof{clock.asClock(), &log};
  ScriptedRegistration registration;

  void finishRegistration() {
    registration.finish();
    // The scripted registration does not touch this flag; the proof itself has to reset it when
    // the task ends.
    EXPECT_FALSE(proof.credential().registrationRunning);
  }
  QStringList entryTexts() const { return diz::testing::debugLogLines(log); }
};

TEST_F(Proof, ACompleteCredentialGivesBothHeadersAndRegistersNothing) {
  // Set although it is not expected to run, so that an unwanted start would be counted.
  proof.setRegistration(registration.function(s("id"), s("beleg")));
  proof.credential().clientId = s("kennung-1");
  proof.credential().receipt = s("beleg-1");
  EXPECT_EQ(proof.headers(),
            (QMap<QString, QString>{{s("X-DIZ-Client"), s("kennung-1")}, {s("X-DIZ-Beleg"), s("beleg-1")}}));
  EXPECT_EQ(registration.started, 0);
}

TEST_F(Proof, AnIncompleteCredentialCountsAsNone) {
  const struct {
    const char* name;
    std::optional<QString> id;
    std::optional<QString> receipt;
  } cases[] = {
      {"id without receipt", s("kennung"), std::nullopt},
      {"id with an empty receipt", s("kennung"), s("")},
      {"receipt without id", std::nullopt, s("beleg")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new proof for each row: the wait between attempts belongs to one proof and would keep the
    // second row from starting its own.
    ClientProof fresh{clock.asClock(), &log};
    ScriptedRegistration scripted;
    fresh.setRegistration(scripted.function(std::nullopt, std::nullopt));
    fresh.credential().clientId = c.id;
    fresh.credential().receipt = c.receipt;
    // An id without a usable receipt is not sent on its own; the request goes out without either
    // header while a registration starts.
    EXPECT_TRUE(fresh.headers().isEmpty());
    EXPECT_EQ(scripted.started, 1);
    scripted.finish();
    EXPECT_FALSE(fresh.credential().registrationRunning);
  }
}

TEST_F(Proof, ManyRequestsWithoutCredentialStartOneRegistration) {
  proof.setRegistration(registration.function(std::nullopt, std::nullopt));
  // Ten requests over one second. The first starts the registration and the other nine find it
  // running, all of them getting empty headers at once.
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(proof.headers().isEmpty());
    clock.advance(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(registration.started, 1) << "one runs: the others neither wait nor start another";
  finishRegistration();
  // One second has passed since the attempt began. It has ended without a credential, so now the
  // pause holds back a new one, no longer the running flag.
  EXPECT_TRUE(proof.headers().isEmpty());
  EXPECT_EQ(registration.started, 1) << "a second within 30 s of the first attempt starts none";
}

TEST_F(Proof, AFailedAttemptIsRepeatedOnlyThirtySecondsLater) {
  proof.setRegistration(registration.function(std::nullopt, std::nullopt));
  proof.headers();
  // The clock stands still between start and finish, so the times below count from both.
  finishRegistration();
  clock.advance(std::chrono::milliseconds(29000));
  proof.headers();
  EXPECT_EQ(registration.started, 1) << "29 s after the attempt";
  // 29,000 ms and 999 ms make 29,999 ms, one short of the limit. The next millisecond reaches
  // 30,000, and at exactly that value a new attempt is allowed.
  clock.advance(std::chrono::milliseconds(999));
  proof.headers();
  EXPECT_EQ(registration.started, 1) << "29.999 s after the attempt";
  clock.advance(std::chrono::milliseconds(1));
  proof.headers();
  EXPECT_EQ(registration.started, 2) << "30 s after the attempt";
  finishRegistration();
}

TEST_F(Proof, AProofThatGoesDuringItsRegistrationLeavesItToEnd) {
  auto early = std::make_unique<ClientProof>(clock.asClock(), &log);
  early->setRegistration(registration.function(s("kennung"), s("beleg")));
  early->headers();
  ASSERT_EQ(registration.started, 1);
  // The registration still waits and has to be able to finish without its proof.
  early.reset();
  registration.finish();
  EXPECT_TRUE(log.entriesSnapshot().isEmpty()) << "the status line belongs to a proof that went";
}

TEST_F(Proof, ASuccessfulRegistrationLogsItsStatusWithoutTheReceipt) {
  proof.setRegistration(registration.function(s("0123456789abcdef"), s("geheimer-beleg")));
  proof.headers();
  finishRegistration();
  // The id has sixteen characters and is cut to its first twelve, "0123456789ab". The source is
  // the text set by the scripted registration.
  EXPECT_EQ(entryTexts(), QStringList{s("Ausweis: 0123456789ab… (eben geholt), Spiegel für Hintergrund FEHLT")});
  // The credential written by the registration serves the next request directly, without another
  // attempt.
  EXPECT_EQ(proof.headers().value(s("X-DIZ-Beleg")), s("geheimer-beleg"));
  for (const QString& line : entryTexts()) EXPECT_FALSE(line.contains(s("geheimer-beleg")));
}

TEST_F(Proof, TheStatusLineNamesSourceCopyAndNote) {
  const struct {
    const char* name;
    std::optional<QString> id;
    std::optional<QString> receipt;
    // Chooses the end of the line: "steht" when the background copy was written, "FEHLT" when not.
    bool copy;
    // With a complete credential the note is added after the source. Without one it takes the
    // source's place, and the source appears only when there is no note.
    std::optional<QString> note;
    const char* expected;
  } cases[] = {
      {"a short id whole, still with the ellipsis", s("kurz"), s("b"), true, std::nullopt,
       "Ausweis: kurz… (aus dem Schlüsselbund), Spiegel für Hintergrund steht"},
      {"twelve characters whole", s("123456789012"), s("b"), false, s("Drossel"),
       "Ausweis: 123456789012… (aus dem Schlüsselbund), Spiegel für Hintergrund FEHLT — Anmerkung: Drossel"},
      {"none: the note", std::nullopt, std::nullopt, false, s("Antwort ohne Kennung oder Beleg"),
       "ausweis — KEIN Beleg und kein gemeinsamer Wert (ohne Secret gebaut) — wird nachgeholt; Antwort ohne Kennung "
       "oder Beleg"},
      {"none without a note: the source", s("id"), std::nullopt, false, std::nullopt,
       "ausweis — KEIN Beleg und kein gemeinsamer Wert (ohne Secret gebaut) — wird nachgeholt; aus dem Schlüsselbund"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One line per row is expected, so the previous row's line is removed.
    log.clear();
    // The last row has an id but no receipt. It gets the line for a missing credential, and its id
    // is not printed.
    proof.credential().clientId = c.id;
    proof.credential().receipt = c.receipt;
    proof.credential().source = s("aus dem Schlüsselbund");
    proof.credential().backgroundCopyWritten = c.copy;
    proof.credential().note = c.note;
    proof.logStatus();
    EXPECT_EQ(entryTexts(), QStringList{s(c.expected)});
  }
}

class AppServerHeaders : public ::testing::Test {
 protected:
  void TearDown() override {
    // The installed backend is reached through static calls and would otherwise still be there for
    // the next test, which may expect none.
    if (diz::backend::DizBackend::isInstalled()) diz::backend::DizBackend::uninstall();
  }
  // The installation's, as the composition root makes it and hands its headers to the account.
  std::shared_ptr<ClientProof> proof = std::make_shared<ClientProof>();
};

TEST_F(AppServerHeaders, ProofTokenAndContentTypeOverTheInstalledBackend) {
  // Asked before a backend is composed, so the call fails with the text for a missing
  // installation.
  EXPECT_EQ(failureText<diz::StateError>([] { authorizedAppServerHeaders(); }),
            diz::backend::DizBackend::notInstalledText());
  diz::backend::BackendSlots startSlots;
  // The slot has to be filled before composing, since the backend receives it there.
  startSlots.installationProofHeaders = diz::shared::proofHeadersOf(proof);
  diz::backend::AccountGraph& graph = diz::backend::composeBackend(s("https://hs.example"), startSlots);
  // Set after the backend was composed and still found below: the headers are read from the proof
  // on each request, not once at the start.
  proof->credential().clientId = s("kennung");
  proof->credential().receipt = s("beleg");
  const QMap<QString, QString> proofOnly{{s("X-DIZ-Client"), s("kennung")}, {s("X-DIZ-Beleg"), s("beleg")}};
  EXPECT_EQ(authorizedAppServerHeaders(), proofOnly) << "signed out: no token";
  graph.mirrorService().setSession(s("@me:hs"), s("DEV"), s("tok"));
  QMap<QString, QString> expected = proofOnly;
  // The token comes from the mirror's session, so the same call returns one more header after
  // signing in.
  expected.insert(s("Authorization"), s("Bearer tok"));
  EXPECT_EQ(authorizedAppServerHeaders(), expected);
  // Sent only when the caller names a type; the call before, without one, had no such header.
  expected.insert(s("Content-Type"), s("application/json"));
  EXPECT_EQ(authorizedAppServerHeaders(s("application/json")), expected);
}

class Streams : public ::testing::Test {
 protected:
  ManualClock clock;
  diz::backend::RoomMirror mirror{clock.asClock()};
  diz::backend::StateCache cache{clock.asClock()};
  // The receiver the subscriptions are tied to, standing in for a screen.
  QObject screen;
};

TEST_F(Streams, RoomNoticesReachEachListenerUntilItCancels) {
  QList<diz::backend::RoomChange> first;
  QList<diz::backend::RoomChange> second;
  ChangeSubscription a = subscribeRoomChanges(mirror, &screen, [&](const auto& change) { first.append(change); });
  ChangeSubscription b = subscribeRoomChanges(mirror, &screen, [&](const auto& change) { second.append(change); });
  const diz::backend::RoomChange change{s("!r:hs"), {s("com.diz.liste")}};
  emit mirror.roomChanged(change);
  EXPECT_EQ(first, QList<diz::backend::RoomChange>{change});
  EXPECT_EQ(second, QList<diz::backend::RoomChange>{change}) << "each subscription is its own";
  // Ends the first subscription alone, though both share the mirror and the receiver: after the
  // second signal the counts are 1 and 2.
  a.cancel();
  EXPECT_FALSE(a.active());
  emit mirror.roomChanged(change);
  EXPECT_EQ(first.size(), 1);
  EXPECT_EQ(second.size(), 2);
}

TEST_F(Streams, ChangesOfRoomsAndOfCachedStateAreOneStream) {
  int events = 0;
  {
    // Lives in an inner block, so that leaving it drops the subscription without a call to cancel.
    ChangeSubscription all = subscribeChanges(mirror, cache, &screen, [&] { ++events; });
    EXPECT_TRUE(all.active());
    emit mirror.changed();
    EXPECT_EQ(events, 1);
    cache.putType(s("!r:hs"), s("com.diz.liste"), {});
    // The cache does not report at once; its notice is scheduled on the clock and arrives when the
    // clock fires.
    clock.fireAll();
    EXPECT_EQ(events, 2) << "the cache's notice";
  }
  emit mirror.changed();
  // A different type than before, so the cache has something new to report and silence must come
  // from the dropped subscription.
  cache.putType(s("!r:hs"), s("com.diz.liste2"), {});
  clock.fireAll();
  EXPECT_EQ(events, 2) << "a dropped subscription ends every inner connection";
}

TEST_F(Streams, AListenerThatGoesHearsNothingMore) {
  int events = 0;
  // The receiver is held by pointer and destroyed before the subscription, the reverse of the case
  // above.
  auto context = std::make_unique<QObject>();
  ChangeSubscription all = subscribeChanges(mirror, cache, context.get(), [&] { ++events; });
  context.reset();
  emit mirror.changed();
  EXPECT_EQ(events, 0);
  // The subscription object still exists, yet it reports itself as ended once its receiver is
  // gone.
  EXPECT_FALSE(all.active());
}

TEST_F(Streams, TheInstalledAccountsStreamsNeedABackend) {
  // These overloads take no mirror or cache and look them up in the installed backend, so they
  // fail when there is none.
  EXPECT_EQ(failureText<diz::StateError>([&] { subscribeChanges(&screen, [] {}); }),
            diz::backend::DizBackend::notInstalledText());
  diz::backend::AccountGraph& graph = diz::backend::composeBackend(s("https://hs.example"));
  int rooms = 0;
  int notices = 0;
  ChangeSubscription all = subscribeChanges(&screen, [&] { ++rooms; });
  ChangeSubscription some = subscribeRoomChanges(&screen, [&](const auto&) { ++notices; });
  emit graph.roomMirror().changed();
  // Reaches the second listener alone: both counts end at 1, so a room's notice is not also
  // counted as a general change.
  emit graph.roomMirror().roomChanged({s("!r:hs"), {}});
  EXPECT_EQ(rooms, 1);
  EXPECT_EQ(notices, 1);
  // This fixture has no teardown for the backend, so the test removes it itself.
  diz::backend::DizBackend::uninstall();
}

class InstalledRooms : public ::testing::Test {
 protected:
  void TearDown() override {
    if (diz::backend::DizBackend::isInstalled()) diz::backend::DizBackend::uninstall();
  }
};

diz::backend::DizRoom mirroredRoom(const char* id, qint64 ownPowerLevel) {
  diz::backend::DizRoom room;
  room.roomId = s(id);
  // Four characters after the leading sign, so "!null:hs" becomes "null" and "!a:hs" becomes
  // "a:hs". The tests here do not depend on the name.
  room.name = s(id).mid(1, 4);
  room.membership = diz::backend::DizMembership::join;
  room.ownPowerLevel = ownPowerLevel;
  return room;
}

// A missing backend is an error, unlike an unknown room, which gives false or an empty optional
// once a backend is installed.
TEST_F(InstalledRooms, WithoutABackendBothFailWithItsStateError) {
  EXPECT_EQ(failureText<diz::StateError>([] { (void)isRoomAdmin(s("!a:hs")); }),
            diz::backend::DizBackend::notInstalledText());
  EXPECT_EQ(failureText<diz::StateError>([] { (void)roomModelOf(s("!a:hs")); }),
            diz::backend::DizBackend::notInstalledText());
}

TEST_F(InstalledRooms, AnAdminHasAtLeastFiftyInTheMirroredRoom) {
  diz::backend::AccountGraph& graph = diz::backend::composeBackend(s("https://hs.example"));
  struct Case {
    const char* roomId;
    qint64 level;
    bool admin;
  };
  // 49 and 50 mark the limit: fifty itself already counts as admin.
  const Case cases[] = {
      {"!null:hs", 0, false},
      {"!neun:hs", 49, false},
      {"!fuenfzig:hs", 50, true},
      {"!hundert:hs", 100, true},
  };
  QList<diz::backend::DizRoom> rooms;
  for (const Case& c : cases) rooms.append(mirroredRoom(c.roomId, c.level));
  // This room has level 100 in the table, but the mirror is still empty, so the answer is no until
  // the rooms are put in.
  EXPECT_FALSE(isRoomAdmin(s("!hundert:hs"))) << "before the mirror has its rooms";
  graph.roomMirror().replaceRooms(rooms);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roomId);
    EXPECT_EQ(isRoomAdmin(s(c.roomId)), c.admin);
  }
  EXPECT_FALSE(isRoomAdmin(s("!fremd:hs"))) << "a room the mirror does not know";
}

TEST_F(InstalledRooms, AScreensRoomModelArrivesWithTheMirror) {
  diz::backend::AccountGraph& graph = diz::backend::composeBackend(s("https://hs.example"));
  EXPECT_EQ(roomModelOf(s("!a:hs")), std::nullopt) << "before the mirror has its rooms";
  // The requested room is the second one, so returning the first entry would be noticed by its id
  // and by its level of 0.
  graph.roomMirror().replaceRooms({mirroredRoom("!a:hs", 0), mirroredRoom("!b:hs", 100)});
  const std::optional<diz::backend::DizRoom> model = roomModelOf(s("!b:hs"));
  ASSERT_TRUE(model);
  EXPECT_EQ(model->roomId, s("!b:hs"));
  EXPECT_EQ(model->ownPowerLevel, 100);
  // With the mirror filled, an unknown id still gives an empty optional and not an error.
  EXPECT_EQ(roomModelOf(s("!c:hs")), std::nullopt);
  // The model is looked up anew on each call, so the removal shows at once in the next answer.
  graph.roomMirror().removeRooms({s("!b:hs")});
  EXPECT_EQ(roomModelOf(s("!b:hs")), std::nullopt) << "a room that left the mirror";
}

}  // namespace
