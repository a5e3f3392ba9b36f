// The registered operations through the dispatcher, as the client's bytes reach them: argument
// order, results on the wire, and argument checks that fail before any request goes out (the
// API client points at a closed port, so a request would fail with "Netzwerkfehler").
#include "client_codec.h"
#include "handle/session_object.h"
#include "runtime/dispatcher.h"
#include "timeline/timeline_handlers.h"
#include "timeline_fixture.h"

#include <gtest/gtest.h>

namespace diz::native {
namespace {

namespace tc = diz::testclient;
using namespace testing;

// Encodes calls as the client does, passes the bytes to a dispatcher with the timeline handlers
// registered and decodes the reply. call() is the way in for every test: it takes the operation's
// number, the mirror or session it works on, and the arguments in wire order. The window test puts
// its events into the store directly and uses the dispatcher only to read them back.
class TimelineDispatchTest : public ::testing::Test {
 protected:
  TimelineDispatchTest() : m_mirror(makeMirror(m_dir.dir(), "http://127.0.0.1:9", "", "@me:fake.test")) {
    registerTimelineHandlers(m_dispatcher);
    auto http = std::make_shared<net::HttpClient>(std::vector<std::string>{});
    m_session = makeRef<SessionObject>(std::make_shared<net::MatrixClient>(http, "http://127.0.0.1:9", "t"),
                                       "@me:fake.test", "DEVICE");
  }

  // The client hands one reference over with every handle argument.
  template <class... A>
  std::vector<std::uint8_t> call(int id, const RefCounted& handle, const A&... args) {
    // The receiving side gives this reference back. Without the increment, each call would use up
    // one that m_mirror or m_session holds, and the object could be freed under the fixture.
    handle.incrementStrong();
    const std::uint64_t address = LiveObjects::handleOf(&handle);
    std::vector<std::uint8_t> bytes;
    // The two handles are different types in the client's codec, so the object's real class picks
    // the encoding. Whatever is not a session is sent as a mirror; a third kind of handle would
    // need its own branch.
    if (dynamic_cast<const SessionObject*>(&handle)) {
      bytes = tc::encode(tc::DizSession{address, 0}, args...);
    } else {
      bytes = tc::encode(tc::DizSpiegel{address, 0}, args...);
    }
    const Frame frame = m_dispatcher.dispatch(id, bytes.data(), bytes.size());
    // Copied because the frame ends with this method, while the tests keep the bytes.
    return std::vector<std::uint8_t>(frame.data(), frame.data() + frame.size());
  }

  static std::string errorText(const std::vector<std::uint8_t>& frame) {
    const auto reply = tc::readTextReply(frame);
    // A success or an unreadable reply becomes a text that no expected message equals, so the
    // comparison fails and shows what happened.
    if (!reply || reply->action != DIZ_ACTION_ERROR) return "<kein Fehler>";
    return reply->text;
  }

  // The directory has to be declared before the mirror: the constructor needs its path to open the
  // mirror, and on the way out, in reverse order, the mirror's reference is released before the
  // directory is deleted.
  TempStore m_dir;
  Ref<MirrorObject> m_mirror;
  Ref<SessionObject> m_session;
  Dispatcher m_dispatcher;
};

TEST_F(TimelineDispatchTest, ContentThatIsNoJsonObjectFailsBeforeAnyRequest) {
  const std::string room = "!r:fake.test";
  struct Case {
    const char* name;
    std::vector<std::uint8_t> frame;
    const char* text;
  };
  // The calls run while this table is built, so each row already holds its reply. The 70000 spaces
  // are not valid JSON either; getting the size message shows that the length is checked before
  // parsing. "{" fails to parse, whereas "null" and "[]" parse but are no objects, hence the
  // different texts. Empty optionals in the last row must still be passed, as arguments are told
  // apart by position alone.
  const std::vector<Case> cases = {
      {"send list", call(74, *m_mirror, room, std::string("m.room.message"), std::string("[1]")),
       "Inhalt ist kein JSON-Objekt"},
      {"send now text", call(75, *m_mirror, room, std::string("m.call.invite"), std::string("\"x\"")),
       "Inhalt ist kein JSON-Objekt"},
      {"send broken", call(74, *m_mirror, room, std::string("m.room.message"), std::string("{")),
       "Inhalt ist kein gültiges JSON"},
      {"send oversized", call(74, *m_mirror, room, std::string("m.room.message"), std::string(70000, ' ')),
       "Inhalt ist zu groß (70000 Bytes, höchstens 65536)"},
      {"write state", call(21, *m_session, room, std::string("com.diz.x"), std::string(""), std::string("null")),
       "Zustandsinhalt ist kein JSON-Objekt"},
      {"account data", call(22, *m_session, std::string("com.diz.y"), std::string("[]")),
       "Kontodaten ist kein JSON-Objekt"},
      {"presence", call(3, *m_session, std::string("busy")), "Anwesenheit \"busy\" gibt es nicht"},
      {"push rule kind", call(18, *m_session, std::string("global"), std::string(".m.rule.x"), true),
       "Push-Regel: Art \"global\" gibt es nicht"},
      {"avatar", call(16, *m_session, std::string("https://tracker.example/p.png")),
       "Profilbild: nur mxc-Adressen sind erlaubt"},
      {"file extra",
       call(36, *m_mirror, room, std::string("a.txt"), std::string("text/plain"), std::string("m.file"),
            tc::Bytes{1, 2}, tc::Opt<tc::I32>{}, tc::Opt<tc::I32>{}, tc::Opt<tc::I32>{}, std::string("nope"),
            tc::Opt<tc::Bytes>{}, tc::Opt<tc::Text>{}, tc::Opt<tc::I32>{}, tc::Opt<tc::I32>{},
            tc::Opt<tc::Text>{std::string("u1")}),
       "Zusatzinhalt ist kein gültiges JSON"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorText(c.frame), c.text) << c.name;
}

TEST_F(TimelineDispatchTest, ServerFailuresArriveAsErrorsNotPanics) {
  // The arguments are in order here, so the operation gets as far as its request. The failure has
  // to come back as a normal error reply, of which only the beginning is compared.
  const std::string text = errorText(call(92, *m_mirror, std::string("!r:fake.test"), true));
  EXPECT_EQ(text.rfind("Netzwerkfehler", 0), 0u) << text;
}

TEST_F(TimelineDispatchTest, WindowAndProgressComeBackInWireOrder) {
  store::Transaction tx(m_mirror->db());
  m_mirror->timelines().storeSyncTimeline("!r:fake.test",
                                          syncTimeline(Json::array({messageEvent("$a", "@a:x", "Hallo", 77)})));
  tx.commit();
  // Announced only after the commit, as in a real sync cycle; earlier, a reader woken by it could
  // look before the events are there.
  m_mirror->timelines().cycleCommitted({"!r:fake.test"});

  const auto frame = call(100, *m_mirror, std::string("!r:fake.test"));
  wire::Reader r(frame.data(), frame.size());
  // An error reply carries no page, so reading on after a failure here would make no sense.
  ASSERT_EQ(r.u8(), DIZ_ACTION_SUCCESS);
  tc::TimelinePage page;
  readValue(r, page);
  // No bytes may be left over: a field that only one side knows would show up here or shift the
  // values checked below.
  EXPECT_TRUE(r.atEnd());
  ASSERT_EQ(page.events.size(), 1u);
  EXPECT_EQ(page.events[0].eventId, "$a");
  EXPECT_EQ(page.events[0].body, "Hallo");
  EXPECT_EQ(page.events[0].originServerTs, 77);
  EXPECT_EQ(page.events[0].sendState, tc::DizSendezustand::bestaetigt);
  EXPECT_TRUE(page.hasOlder);  // the sync's prev_batch pages further back

  // No upload under that id: the optional is absent.
  const auto progress = call(94, *m_mirror, std::string("u-unknown"));
  // The whole reply is two bytes, the success action and a 0 for the absent optional, with no
  // value after it.
  EXPECT_EQ(progress, (std::vector<std::uint8_t>{DIZ_ACTION_SUCCESS, 0}));
}

}  // namespace
}  // namespace diz::native
