// The engines against a home server that answers what it likes: nesting without end, answers
// of millions of values, echoed secrets, error pages that are not UTF-8, and a store opened
// for another server than its own.
#include "mirror_server_fixture.h"

#include "diz_wire.h"
#include "fake_homeserver.h"
#include "handle/mirror_object.h"
#include "mirror/device_session.h"
#include "mirror/mirror_core.h"
#include "mirror/mirror_handlers.h"
#include "mirror/mirror_meta.h"
#include "mirror/mirror_opening.h"
#include "mirror/sync_tuning.h"
#include "net/answer_limits.h"
#include "net/json.h"
#include "runtime/dispatcher.h"
#include "runtime/frame.h"
#include "runtime/live_objects.h"
#include "runtime/native_error.h"
#include "runtime/native_types.h"
#include "store/database.h"
#include "timeline/session_operations.h"
#include "timeline/timeline_hub.h"
#include "timeline/timeline_tuning.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include <functional>
#include <mutex>
#include <string>

namespace diz::native::testing {
namespace {

using diz::testing::SeededUser;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kSyncPath = "/_matrix/client/v3/sync";

// {"next_batch":"s1","chunk":[],"x":[[[…]]],"y":1}: every endpoint's fields beside the hostile one.
std::string nested(int levels) {
  return R"({"next_batch":"s1","chunk":[],"x":)" + std::string(static_cast<std::size_t>(levels), '[') +
         std::string(static_cast<std::size_t>(levels), ']') + R"(,"y":1})";
}

// {"next_batch":"s1","chunk":[],"x":[[],[],…]} with `values` empty arrays.
std::string manyValues(std::size_t values) {
  std::string body = R"({"next_batch":"s1","chunk":[],"x":[)";
  body.reserve(body.size() + 3 * values + 2);
  for (std::size_t i = 0; i < values; ++i) body += i == 0 ? "[]" : ",[]";
  return body + "]}";
}

// The body as a gzip stream, as a server sends it with "Content-Encoding: gzip".
std::string gzipped(const std::string& body) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, body.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  stream.avail_in = static_cast<uInt>(body.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

class HostileServerE2E : public MirrorServerTest {
 protected:
  struct Endpoint {
    const char* name;
    std::string pathPrefix;
    std::function<void()> call;
  };

  // Ops 24, 40, 76, 101, 5 and 6: every endpoint whose answer the engines read.
  std::vector<Endpoint> endpoints() {
    const std::string room = m_me.roomIds.at(0);
    // The controls match the decoded path.
    const auto roomPath = [&room](const char* rest) { return "/_matrix/client/v3/rooms/" + room + rest; };
    return {
        {"sync (24)", kSyncPath, [this] { core(m_mirror).catchUp(std::nullopt, 0); }},
        {"event (40)", roomPath("/event/"), [this, room] { hub().fetchEvent(room, "$fremd"); }},
        {"latest (76)", roomPath("/messages"), [this, room] { hub().serverLatest(room); }},
        {"older (101)", roomPath("/messages"),
         [this, room] {
           olderHistoryAt(room);
           hub().loadOlder(room, 20);
         }},
        {"state (5)", roomPath("/state"), [this, room] { session().fetchAll(room, "com.diz.test"); }},
        {"state log (6)", roomPath("/messages"), [this, room] { session().stateLog(room); }},
    };
  }

  TimelineHub& hub() const { return m_mirror.as<MirrorObject>().timelines(); }
  // A stored timeline that has older history on the server, as a limited sync leaves it.
  void olderHistoryAt(const std::string& room) const {
    store::Transaction tx(m_mirror.as<MirrorObject>().db());
    hub().storeSyncTimeline(room, Json{{"events", Json::array()}, {"limited", true}, {"prev_batch", "p1"}});
    tx.commit();
  }
  SessionOperations session() const {
    return SessionOperations(m_mirror.as<MirrorObject>().client(), m_me.userId, TimelineTuning{});
  }

  SeededUser m_me = m_server.seedUserWithRooms("ich", 1, 0);
  DizSpiegel m_mirror = openAs(m_me);
};

TEST_F(HostileServerE2E, AnswersNestedBeyondTheBoundAreRefusedOnEveryEndpoint) {
  for (const Endpoint& e : endpoints()) {
    SCOPED_TRACE(e.name);
    for (const int levels : {200, 20000}) {
      m_server.answerNext(e.pathPrefix, {200, nested(levels)});
      EXPECT_THAT(failureText(e.call), HasSubstr("mit zu tief verschachteltem JSON (mehr als 128 Ebenen)")) << levels;
    }
  }
  // Still serving: the next sync is the server's real one.
  EXPECT_EQ(core(m_mirror).catchUp(std::nullopt, 0).roomSummaries.size(), 1u);
}

TEST_F(HostileServerE2E, AnswersOfTooManyValuesOrBytesAreRefused) {
  // Far below the size limit, and yet a tree of more values than any answer needs.
  const std::string many = manyValues(net::kDefaultAnswerValues);
  const std::string big = R"({"chunk":[],"x":")" + std::string(net::kDefaultAnswerBytes, 'a') + R"("})";
  for (const Endpoint& e : endpoints()) {
    if (e.pathPrefix == kSyncPath) continue;  // the sync has limits of its own, below
    SCOPED_TRACE(e.name);
    m_server.answerNext(e.pathPrefix, {200, many});
    EXPECT_THAT(failureText(e.call), HasSubstr("mit zu vielen JSON-Werten (mehr als 2000000)"));
    m_server.answerNext(e.pathPrefix, {200, big});
    EXPECT_THAT(failureText(e.call), HasSubstr("Antwort größer als die Grenze von 16777216 Bytes"));
  }

  // 64 KB on the wire, 63 MB of [[],[],…] decoded: far more values than the sync takes, and far
  // more bytes than any other answer may weigh.
  const std::string bomb = gzipped(manyValues(21'000'000));
  ASSERT_LT(bomb.size(), std::size_t{128} << 10);
  m_server.answerNext(kSyncPath, {200, bomb, "application/json", "gzip"});
  EXPECT_THAT(failureText([&] { core(m_mirror).catchUp(std::nullopt, 0); }),
              HasSubstr("mit zu vielen JSON-Werten (mehr als 4000000)"));
  const Endpoint event = endpoints().at(1);
  m_server.answerNext(event.pathPrefix, {200, bomb, "application/json", "gzip"});
  EXPECT_THAT(failureText(event.call), HasSubstr("Antwort größer als die Grenze von 16777216 Bytes"));
  // Long strings unpack to few values but many bytes: a sync answer stops at 64 MiB unpacked.
  const std::string longStrings = gzipped(R"({"next_batch":")" + std::string(std::size_t{70} << 20, 'a') + R"("})");
  ASSERT_LT(longStrings.size(), std::size_t{256} << 10);
  m_server.answerNext(kSyncPath, {200, longStrings, "application/json", "gzip"});
  EXPECT_THAT(failureText([&] { core(m_mirror).catchUp(std::nullopt, 0); }),
              HasSubstr("Antwort größer als die Grenze von 67108864 Bytes"));

  SyncTuning tuning;
  tuning.maxAnswerValues = 1000;
  core(m_mirror).setSyncTuning(tuning);
  m_server.answerNext(kSyncPath, {200, manyValues(1000)});
  EXPECT_THAT(failureText([&] { core(m_mirror).catchUp(std::nullopt, 0); }),
              HasSubstr("mit zu vielen JSON-Werten (mehr als 1000)"));
  core(m_mirror).setSyncTuning(SyncTuning{});
  EXPECT_GT(SyncTuning{}.maxAnswerValues, net::kDefaultAnswerValues);
  EXPECT_GT(SyncTuning{}.maxResponseBytes, net::kDefaultAnswerBytes);
  EXPECT_EQ(core(m_mirror).catchUp(std::nullopt, 0).roomSummaries.size(), 1u);
}

TEST_F(HostileServerE2E, APasswordThatTheServerEchoesNeverReachesTheErrorText) {
  const std::string password = R"(geheim"Pass\wort-42)";
  struct Case {
    const char* name;
    std::string body;
  };
  const std::string inJson = R"(geheim\"Pass\\wort-42)";
  const Case cases[] = {
      {"echoed as sent", "<html>POST /login password=" + password + "</html>"},
      {"echoed as JSON", R"({"type":"m.login.password","password":")" + inJson + R"("})"},
      {"across the cut", std::string(190, 'x') + password},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_server.answerNext("/_matrix/client/v3/login", {502, c.body, "text/html"});
    const std::string text =
        failureText([&] { MirrorOpening::withPassword(place("zweiter"), m_me.userId, password, "Gerät"); });
    EXPECT_THAT(text, HasSubstr("Server antwortete HTTP 502"));
    EXPECT_THAT(text, Not(HasSubstr("geheim")));
    EXPECT_THAT(text, Not(HasSubstr("wort-42")));
  }
  // One too short to be told apart from other text keeps the body out altogether.
  m_server.answerNext("/_matrix/client/v3/login", {502, "password=q7Z"});
  const std::string shortOne =
      failureText([&] { MirrorOpening::withPassword(place("zweiter"), m_me.userId, "q7Z", "Gerät"); });
  EXPECT_EQ(shortOne, "Server antwortete HTTP 502 (Antworttext verborgen)");
  // A Matrix error that quotes it, in the password change of op 8.
  m_server.answerNext("/_matrix/client/v3/account/password",
                      {400, R"({"errcode":"M_WEAK_PASSWORD","error":"zu schwach: )" + inJson + R"("})"});
  const std::string text = failureText([&] { session().changePassword("alt-Passwort", password); });
  EXPECT_THAT(text, HasSubstr("M_WEAK_PASSWORD"));
  EXPECT_THAT(text, Not(HasSubstr("geheim")));
  // Pages and errors that echo it HTML-escaped or URL-encoded, as proxies do.
  const struct {
    const char* name;
    std::string password;
    std::string echo;
  } transformed[] = {
      {"HTML-escaped", "Tr0ub4dor&3xyz", "Tr0ub4dor&amp;3xyz"},
      {"URL-encoded", "pässwört-geheim", "p%C3%A4ssw%C3%B6rt-geheim"},
      {"URL-encoded, small hex", "pässwört-geheim", "p%c3%a4ssw%c3%b6rt-geheim"},
      {"form-encoded", "zwei Wörter hier", "zwei+W%C3%B6rter+hier"},
  };
  for (const auto& t : transformed) {
    SCOPED_TRACE(t.name);
    m_server.answerNext("/_matrix/client/v3/login", {502, "<html>password=" + t.echo + "</html>", "text/html"});
    const std::string page =
        failureText([&] { MirrorOpening::withPassword(place("zweiter"), m_me.userId, t.password, "Gerät"); });
    EXPECT_EQ(page, "Server antwortete HTTP 502 (Antworttext verborgen)");
    m_server.answerNext("/_matrix/client/v3/account/password",
                        {400, R"({"errcode":"M_WEAK_PASSWORD","error":"zu schwach: )" + t.echo + R"("})"});
    const std::string refused = failureText([&] { session().changePassword("alt-Passwort", t.password); });
    EXPECT_THAT(refused, HasSubstr("M_WEAK_PASSWORD"));
    EXPECT_THAT(refused, Not(HasSubstr(t.echo)));
  }
}

TEST_F(HostileServerE2E, AnErrorPageInLatin1GivesAReplyFrameOfValidUtf8) {
  Dispatcher dispatcher;
  registerMirrorHandlers(dispatcher);
  m_server.answerNext(kSyncPath, {502, "<p>Gateway gest\xf6rt</p>", "text/html; charset=iso-8859-1"});
  const Frame frame = Frame::write([&](wire::Writer& w) {
    m_mirror.get()->incrementStrong();  // the client's reference for the call
    w.integer<std::uint64_t>(LiveObjects::handleOf(m_mirror.get()));
    writeValue(w, Opt<Text>());
    writeValue(w, I32{0});
  });
  const Frame reply = dispatcher.dispatch(24, frame.data(), static_cast<std::size_t>(frame.size()));
  wire::Reader r(reply.data(), static_cast<std::size_t>(reply.size()));
  ASSERT_EQ(r.u8(), DIZ_ACTION_ERROR);
  const std::string_view text = r.text();  // throws on invalid UTF-8
  EXPECT_THAT(std::string(text), HasSubstr("Server antwortete HTTP 502: <p>Gateway gest\xEF\xBF\xBDrt</p>"));
}

TEST_F(HostileServerE2E, AStoreOfAnotherServerIsRefusedAtStartAndItsTokenStaysHome) {
  m_mirror = DizSpiegel();  // the store is closed, its record names m_server
  diz::testing::FakeHomeserver other;
  OpeningPlace elsewhere = place();
  elsewhere.homeServer = other.baseUrl();
  elsewhere.rootCertificates = {other.caPem()};
  for (const std::string& session :
       {DeviceSession{m_me.userId, m_me.deviceId, m_me.accessToken}.toJson(), DeviceSession{}.toJson()}) {
    SCOPED_TRACE(session);
    EXPECT_THAT(
        failureText([&] { MirrorOpening::atStart(elsewhere, session); }),
        HasSubstr("Speicher gehört zu einem anderen Heimserver (" + m_server.baseUrl() + "): bitte neu anmelden"));
  }
  EXPECT_EQ(other.requestCount("", "/"), 0);
  {
    auto db = store::Database::open(place().storeDirectory, kStoreKey);
    std::lock_guard lock(db->lock());
    EXPECT_EQ(MirrorMeta::read(*db).homeServer, m_server.baseUrl());
  }
  // At home it opens; a new sign-in moves it.
  m_mirror = MirrorOpening::atStart(place(), DeviceSession{}.toJson());
  EXPECT_EQ(core(m_mirror).catchUp(std::nullopt, 0).roomSummaries.size(), 1u);
}

}  // namespace
}  // namespace diz::native::testing
