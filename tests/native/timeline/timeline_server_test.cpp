// The timeline engine end to end against the fake home server: local echoes and their sync
// copies, retries that never post twice, cancelling, ordered sends, files with progress,
// paging back from the server, single events.
#include "runtime/native_error.h"
#include "server_fixture.h"
#include "timeline/timeline_sender.h"

#include <algorithm>
#include <future>
#include <set>

namespace diz::native {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Runs the sends on worker threads, since a send blocks until the server has answered, while the
// test thread watches the window. A future from std::async waits for its thread when destroyed, so
// a test that leaves early through an ASSERT still joins its sends before the fixture goes away.
class TimelineServerTest : public ServerTimelineTest {
 protected:
  std::string rawSendPrefix() const { return "/_matrix/client/v3/rooms/" + m_room + "/send/"; }
  // Counts attempts, not messages: a retry raises this number, while serverBodies() shows what was
  // really posted.
  int sendRequests() { return m_server.requestCount("PUT", rawSendPrefix()); }

  // Waits for the next change of the room's window; the window is read first so that any
  // change from now on counts.
  TimelinePage nextWindow() {
    const auto page = hub().waitForChange(m_room, 10000);
    EXPECT_TRUE(page.has_value());
    // ASSERT_* needs a void function, so a time-out is only recorded here and the caller gets an
    // empty page.
    return page.value_or(TimelinePage{});
  }

  std::future<std::string> sendAsync(const std::string& body) {
    // The async policy matters: a deferred call would run only at get(), and no echo would appear
    // while the test waits for one. The body is copied in because the caller's string may change
    // or vanish first. What send() throws comes out of get().
    return std::async(std::launch::async, [this, body] {
      return hub().sender().send(m_room, "m.room.message", Json{{"msgtype", "m.text"}, {"body", body}}.dump());
    });
  }
};

TEST_F(TimelineServerTest, EchoShowsAtOnceAndTheSyncCopyReplacesIt) {
  syncOnce();
  hub().openTimeline(m_room);
  const std::size_t before = hub().window(m_room).events.size();
  // Set before the send starts, so there are 800 ms in which the echo exists without an event id.
  m_server.stallNext(rawSendPrefix(), 800ms);
  auto sent = sendAsync("Hallo");

  TimelinePage page = nextWindow();
  ASSERT_EQ(page.events.size(), before + 1);
  const EventRecord echo = page.events.back();
  EXPECT_EQ(echo.eventId, "");
  EXPECT_EQ(echo.sendState, DizSendezustand::unterwegs);
  ASSERT_TRUE(echo.transactionId.has_value());
  EXPECT_EQ(echo.body, "Hallo");
  EXPECT_EQ(echo.senderId, m_user.userId);

  // Returns once the server has answered; the echo's own row must then carry the id, with the
  // count still at before + 1.
  const std::string eventId = sent.get();
  page = hub().window(m_room);
  ASSERT_EQ(page.events.size(), before + 1);
  EXPECT_EQ(page.events.back().eventId, eventId);
  EXPECT_EQ(page.events.back().sendState, DizSendezustand::bestaetigt);

  syncOnce();
  page = hub().window(m_room);
  ASSERT_EQ(page.events.size(), before + 1);  // replaced, never doubled
  EXPECT_EQ(page.events.back().eventId, eventId);
  EXPECT_EQ(page.events.back().transactionId, echo.transactionId);
  EXPECT_EQ(sendRequests(), 1);
}

TEST_F(TimelineServerTest, ASyncCopyArrivingBeforeTheSendsAnswerIsNotDoubled) {
  hub().openTimeline(m_room);
  // The result is not needed; this read is the point from which nextWindow() counts changes.
  hub().window(m_room);
  m_server.stallNext(rawSendPrefix(), 600ms);
  auto sent = sendAsync("schnell");
  const std::string txn = *nextWindow().events.back().transactionId;

  // The sync copy as a fixture, while the send still waits for its answer.
  Json copy = messageEvent("$copy", m_user.userId, "schnell", 5000);
  // The echo has no event id yet, so the transaction id is what ties "$copy" to it.
  copy["unsigned"] = {{"transaction_id", txn}};
  {
    // The inner block ends the transaction before cycleCommitted() reports the room, so the hub
    // finds the copy already committed.
    store::Transaction tx(m_mirror->db());
    hub().storeSyncTimeline(m_room, syncTimeline(Json::array({copy})));
    tx.commit();
  }
  hub().cycleCommitted({m_room});
  TimelinePage page = hub().window(m_room);
  ASSERT_EQ(idsOf(page), (std::vector<std::string>{"$copy"}));
  EXPECT_EQ(page.events[0].transactionId, txn);
  EXPECT_EQ(page.events[0].sendState, DizSendezustand::bestaetigt);

  EXPECT_FALSE(sent.get().empty());
  // The send's late answer must neither bring the echo back nor add a second row beside the copy.
  EXPECT_EQ(idsOf(hub().window(m_room)), (std::vector<std::string>{"$copy"}));
}

TEST_F(TimelineServerTest, ATransientFailureIsRetriedWithTheSameTransaction) {
  TimelineTuning tuning = fastTuning();
  // Shorter than the 1200 ms stall below, so the first try times out at the client while the
  // server still holds it.
  tuning.requestTimeout = 400ms;
  hub().setTuning(tuning);
  // First answer too late (the server still posts it), then a 502: the third try answers.
  m_server.stallNext(rawSendPrefix(), 1200ms);
  m_server.failNext(rawSendPrefix(), 502, R"({"errcode":"M_UNKNOWN","error":"bad gateway"})");
  const std::string eventId = sendAsync("einmal").get();
  EXPECT_FALSE(eventId.empty());
  // Try 1 times out after 400 ms, try 2 gets the 502, try 3 succeeds. Only one "einmal" may
  // result, because all three carry the same transaction id and the server recognises the repeat.
  EXPECT_EQ(sendRequests(), 3);
  // The first request, held past the client's time-out, is served on the server all the same.
  ASSERT_TRUE(m_server.awaitAnswers("PUT", rawSendPrefix(), 3));
  EXPECT_EQ(serverBodies(), (std::vector<std::string>{"einmal"}));
}

TEST_F(TimelineServerTest, ABurstAgainstARateLimitWaitsAndSendsEachOnceInOrder) {
  hub().openTimeline(m_room);
  TimelinePage page = hub().window(m_room);
  // Two sends per 120 ms, as a server that limits sends: most of the burst is told to wait.
  m_server.limitRate(rawSendPrefix(), 2, 120ms);
  // Confirmed sends keep their transaction id and are counted too, so the number does not drop
  // when a send completes during the loop.
  const auto echoes = [](const TimelinePage& p) {
    return std::count_if(p.events.begin(), p.events.end(),
                         [](const EventRecord& e) { return e.transactionId.has_value(); });
  };
  std::vector<std::string> bodies;
  std::vector<std::future<std::string>> sends;
  for (int i = 1; i <= 8; ++i) {
    bodies.push_back("Nachricht " + std::to_string(i));
    sends.push_back(sendAsync(bodies.back()));
    // Queued before the next one starts, so the queue's order is this loop's.
    while (echoes(page) < i) {
      // A change may also be the confirmation of an earlier send. With i = 3 the page can still
      // show two echoes after such a wake-up, so the loop waits again.
      const auto next = hub().waitForChange(m_room, 10000);
      ASSERT_TRUE(next.has_value());
      page = *next;
    }
  }
  std::set<std::string> ids;
  for (auto& send : sends) {
    const std::string id = send.get();  // none failed
    EXPECT_FALSE(id.empty());
    ids.insert(id);
  }
  // The set swallows duplicates, so eight entries mean eight different events.
  EXPECT_EQ(ids.size(), 8u);
  EXPECT_EQ(serverBodies(), bodies) << "all arrived, in order, none twice";
  // Eight messages need eight requests; anything above that is an attempt the limit turned away
  // and the sender repeated.
  EXPECT_GT(sendRequests(), 8) << "the server did limit the burst";
  page = hub().window(m_room);
  EXPECT_EQ(echoes(page), 8);
  for (const EventRecord& e : page.events) {
    if (e.transactionId) {
      EXPECT_EQ(e.sendState, DizSendezustand::bestaetigt) << e.body;
    }
  }
}

TEST_F(TimelineServerTest, ARefusedSendFailsAndLeavesAFailedEchoUntilCancelled) {
  hub().openTimeline(m_room);
  hub().window(m_room);
  // Fails one request only: a second attempt would succeed, so both the exception and the count of
  // 1 show that none was made.
  m_server.failNext(rawSendPrefix(), 403, R"({"errcode":"M_FORBIDDEN","error":"nope"})");
  try {
    sendAsync("verboten").get();
    FAIL() << "the send did not fail";
  } catch (const NativeError& e) {
    EXPECT_NE(std::string(e.what()).find("[DIZ_ERRCODE=M_FORBIDDEN]"), std::string::npos) << e.what();
  }
  EXPECT_EQ(sendRequests(), 1);  // a refusal is not repeated
  TimelinePage page = hub().window(m_room);
  ASSERT_FALSE(page.events.empty());
  // A copy, because page is reassigned below and a reference into it would dangle.
  const EventRecord failed = page.events.back();
  EXPECT_EQ(failed.sendState, DizSendezustand::gescheitert);
  EXPECT_TRUE(hub().sender().cancel(m_room, *failed.transactionId));
  page = hub().window(m_room);
  EXPECT_TRUE(page.events.empty() || page.events.back().transactionId != failed.transactionId);
}

TEST_F(TimelineServerTest, SendsOfARoomLeaveInOrderAndAQueuedOneCanBeCancelled) {
  hub().openTimeline(m_room);
  hub().window(m_room);
  // Keeps "eins" in flight for 700 ms, long enough for the other two to queue behind it and for
  // the cancel to reach "zwei" in time.
  m_server.stallNext(rawSendPrefix(), 700ms);
  auto first = sendAsync("eins");
  TimelinePage page = nextWindow();
  const std::string firstTxn = *page.events.back().transactionId;
  auto second = sendAsync("zwei");
  page = nextWindow();
  ASSERT_GE(page.events.size(), 2u);
  const std::string secondTxn = *page.events.back().transactionId;
  auto third = sendAsync("drei");
  page = nextWindow();
  ASSERT_GE(page.events.size(), 3u);
  // The size check above keeps this unsigned subtraction from wrapping. In-flight and queued sends
  // show the same state.
  for (std::size_t k = page.events.size() - 3; k < page.events.size(); ++k) {
    EXPECT_EQ(page.events[k].sendState, DizSendezustand::unterwegs);
  }

  EXPECT_TRUE(hub().sender().cancel(m_room, secondTxn));
  // Cancelling ends the waiting caller with an error instead of leaving it blocked.
  EXPECT_THROW(second.get(), NativeError);
  EXPECT_FALSE(first.get().empty());
  EXPECT_FALSE(third.get().empty());
  EXPECT_FALSE(hub().sender().cancel(m_room, firstTxn));  // already sent
  EXPECT_FALSE(hub().sender().cancel(m_room, "unbekannt"));
  // The first one was held back by the server; had the later ones not waited, "drei" would
  // have arrived first.
  EXPECT_EQ(serverBodies(), (std::vector<std::string>{"eins", "drei"}));
  // One request each for "eins" and "drei"; the cancelled "zwei" never reached the server.
  EXPECT_EQ(sendRequests(), 2);
}

TEST_F(TimelineServerTest, EditsAndReactionsShowAtOnceAndAfterSync) {
  const std::string target = postMessage("Tippfehlr");
  syncOnce();
  hub().openTimeline(m_room);
  hub().window(m_room);
  m_server.stallNext(rawSendPrefix(), 500ms);
  // Captures by reference, which holds because edit.get() runs before target goes out of scope.
  auto edit = std::async(std::launch::async, [&] { hub().sender().edit(m_room, target, "Tippfehler"); });
  TimelinePage page = nextWindow();
  EXPECT_EQ(page.events.back().eventId, target);
  EXPECT_EQ(page.events.back().body, "Tippfehler");  // the echo of the edit is folded in
  edit.get();
  hub().sender().react(m_room, target, "👍");
  // No sync has run since the first reaction, so the repeat has to be recognised from what the
  // client already holds.
  hub().sender().react(m_room, target, "👍");  // the same reaction again is not sent
  syncOnce();
  page = hub().window(m_room);
  const EventRecord shown = page.events.back();
  EXPECT_EQ(shown.eventId, target);
  EXPECT_EQ(shown.body, "Tippfehler");
  ASSERT_EQ(shown.reactions.size(), 1u);
  EXPECT_EQ(shown.reactions[0].userId, m_user.userId);
  EXPECT_FALSE(shown.reactions[0].eventId.empty());
  // Narrowed to reactions, since the edit's own request goes out under the same send prefix.
  EXPECT_EQ(m_server.requestCount("PUT", rawSendPrefix() + "m.reaction/"), 1);
  const Json content = Json::parse(shown.contentJson);
  EXPECT_EQ(content.value("body", ""), "Tippfehler");
}

TEST_F(TimelineServerTest, LoadOlderPagesBackFromTheServerToTheRoomsStart) {
  for (int k = 0; k < 60; ++k) postMessage("m" + std::to_string(k));
  syncOnce();  // the first sync brings only the newest events, limited, with prev_batch
  hub().openTimeline(m_room);
  TimelinePage page = hub().window(m_room);
  ASSERT_FALSE(page.events.empty());
  // Fewer than the 60 posted, so the rest can only come from the server when paging back.
  ASSERT_LT(page.events.size(), 60u);
  EXPECT_TRUE(page.hasOlder);
  const std::size_t first = page.events.size();

  page = hub().loadOlder(m_room, 25);
  // loadOlder() returns the whole grown window, not just the 25 added events.
  EXPECT_EQ(page.events.size(), first + 25);
  EXPECT_TRUE(page.hasOlder);
  // The cap of ten rounds ends the test if hasOlder never turns false; 300 events are far more
  // than remain.
  for (int round = 0; round < 10 && page.hasOlder; ++round) page = hub().loadOlder(m_room, 30);
  EXPECT_FALSE(page.hasOlder);
  ASSERT_FALSE(page.events.empty());
  // A Matrix room begins with its create event, so seeing it first proves the start was reached.
  EXPECT_EQ(page.events.front().eventType, "m.room.create");
  std::vector<std::string> bodies;
  for (const EventRecord& e : page.events) {
    if (e.isMessage) bodies.push_back(e.body);
  }
  ASSERT_EQ(bodies.size(), 60u);
  EXPECT_EQ(bodies.front(), "m0");
  EXPECT_EQ(bodies.back(), "m59");
}

TEST_F(TimelineServerTest, FetchEventFromTheStoreOrTheServer) {
  const std::string id = postMessage("einzeln");
  // Nothing has been synced yet, so the event can only come from the server.
  const auto fromServer = hub().fetchEvent(m_room, id);
  ASSERT_TRUE(fromServer.has_value());
  EXPECT_EQ(fromServer->body, "einzeln");
  EXPECT_FALSE(hub().fetchEvent(m_room, "$gibt-es-nicht").has_value());
  syncOnce();
  // The fetches above already made such requests, so the check compares with this count rather
  // than with zero.
  const int before = m_server.requestCount("GET", "/_matrix/client/v3/rooms/" + m_room + "/event/");
  EXPECT_EQ(hub().fetchEvent(m_room, id)->body, "einzeln");
  EXPECT_EQ(m_server.requestCount("GET", "/_matrix/client/v3/rooms/" + m_room + "/event/"), before);
}

TEST_F(TimelineServerTest, ServerLatestIsTheNewestEvent) {
  postMessage("alt");
  const std::string id = postMessage("neu");
  const auto latest = hub().serverLatest(m_room);
  ASSERT_TRUE(latest.has_value());
  EXPECT_EQ(latest->eventId, id);
  EXPECT_THROW(hub().serverLatest("!fremd:fake.test"), NativeError);  // not a member: refused
}

TEST_F(TimelineServerTest, SendFileUploadsWithProgressAndSendsTheMessage) {
  Bytes bytes(300000, 7);
  Bytes preview(1000, 9);
  FileSendRequest r;
  r.roomId = m_room;
  r.fileName = "bild.png";
  r.mimeType = "image/png";
  r.msgtype = "m.image";
  r.bytes = bytes;
  r.width = 1200;
  r.height = 800;
  // These keys end up at the top level of the content, beside msgtype, not inside info.
  r.extraJson = R"({"com.diz.album":"a1"})";
  r.previewBytes = preview;
  r.previewMime = "image/jpeg";
  r.previewWidth = 320;
  r.previewHeight = 213;
  r.uploadId = "u42";
  EXPECT_FALSE(hub().sender().uploadProgress("u42").has_value());
  const std::string eventId = hub().sender().sendFile(r);
  // The total covers file and preview, 300000 + 1000 bytes, and stays readable after the send has
  // finished.
  EXPECT_EQ(hub().sender().uploadProgress("u42"), (UploadProgress{301000, 301000}));

  const auto event = hub().fetchEvent(m_room, eventId);
  ASSERT_TRUE(event.has_value());
  const Json content = Json::parse(event->contentJson);
  EXPECT_EQ(content["msgtype"], "m.image");
  EXPECT_EQ(content["body"], "bild.png");
  EXPECT_EQ(content["com.diz.album"], "a1");
  EXPECT_EQ(content["info"]["size"], 300000);
  EXPECT_EQ(content["info"]["w"], 1200);
  EXPECT_EQ(content["info"]["thumbnail_info"]["h"], 213);
  const auto file = api().download(content["url"].get<std::string>());
  // File and preview differ in size, so swapped URLs would show up here.
  EXPECT_EQ(file.first.size(), 300000u);
  const auto thumb = api().download(content["info"]["thumbnail_url"].get<std::string>());
  EXPECT_EQ(thumb.first.size(), 1000u);
}

TEST_F(TimelineServerTest, AFailedUploadSendsNothingAndForgetsItsProgress) {
  // Only one upload fails, so the exception also shows that a 413 is not retried.
  m_server.failNext("/_matrix/media/v3/upload", 413, R"({"errcode":"M_TOO_LARGE","error":"too big"})");
  FileSendRequest r;
  r.roomId = m_room;
  r.fileName = "gross.bin";
  r.msgtype = "m.file";
  r.bytes = Bytes(10, 1);
  r.uploadId = "u1";
  EXPECT_THROW(hub().sender().sendFile(r), NativeError);
  EXPECT_FALSE(hub().sender().uploadProgress("u1").has_value());
  EXPECT_EQ(sendRequests(), 0);
}

TEST_F(TimelineServerTest, TypingAndImmediateSends) {
  EXPECT_NO_THROW(hub().sender().typing(m_room, true));
  EXPECT_NO_THROW(hub().sender().typing(m_room, false));
  const std::string id = hub().sender().sendNow(m_room, "m.call.invite", R"({"call_id":"c1","version":"1"})");
  EXPECT_FALSE(id.empty());
  // Neither a sync nor openTimeline() ran before, so an event here could only be an echo.
  EXPECT_EQ(hub().window(m_room).events.size(), 0u);  // no echo for an immediate send
}

}  // namespace
}  // namespace diz::native
