// People, media and sending of the composed backend on the real native core, two accounts: a
// file sent with its upload progress and fetched as a thumbnail by the other, and blocking a
// user, whose messages the blocker then no longer gets.

#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/media_service.h"
#include "backend/services/people_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"

#include "../support/fake_homeserver/fake_homeserver.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

using namespace std::chrono_literals;

QList<QString> rootsOf(const TestHomeserver& server) {
  QList<QString> roots;
  for (const std::string& pem : server.rootCertificates()) roots.append(q(pem));
  return roots;
}

// The account's own graph, as the composition root builds one, on its session and open mirror.
void connect(backend::AccountGraph& graph, NativeAccount& account) {
  graph.sessions().setRootCertificates(rootsOf(TestHomeserver::instance()));
  graph.mirrorService().setSession(q(account.credentials().userId), q(account.credentials().deviceId),
                                   q(account.credentials().accessToken));
  graph.mirrorService().setHandle(account.mirror());
}

backend::AccountGraph& installPeopleFor(NativeAccount& account) {
  backend::AccountGraph& graph = backend::composeBackend(q(TestHomeserver::instance().baseUrl()));
  connect(graph, account);
  return graph;
}

std::shared_ptr<backend::AccountGraph> graphFor(NativeAccount& account) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  connect(*graph, account);
  return graph;
}

// A photo that compresses badly, so that the upload takes some bytes and its preview is smaller.
QByteArray photo() {
  QImage image(800, 600, QImage::Format_RGB32);
  quint32 state = 11;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      state = state * 1'103'515'245U + 12'345U;
      image.setPixel(x, y, state >> 8);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

bridge::EventRecord eventWithId(const bridge::TimelinePage& page, const QString& eventId) {
  for (const bridge::EventRecord& event : page.events) {
    if (event.eventId == eventId) return event;
  }
  return {};
}

TEST(PeopleAndMediaOnNativeCore, AFileIsSentWithProgressAndTheOtherFetchesItsThumbnail) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  RoomPair pair = RoomPair::make("Fotoecke");
  installPeopleFor(pair.a);
  const QByteArray bytes = photo();
  // The server takes its time with the upload, so that readings of the progress come in
  // while the bytes are all out.
  TestHomeserver::instance().fake()->stallNext("/_matrix/media/v3/upload", 1500ms);

  QList<std::pair<qint64, qint64>> heard;
  backend::OutgoingAttachment attachment{bytes, QStringLiteral("urlaub.png")};
  attachment.width = 800;
  attachment.height = 600;
  const std::optional<QString> eventId =
      runTask(backend::DizBackend::instance().roomsFacade().sendFile(pair.roomId, attachment, std::nullopt,
                                                                     [&heard](qint64 sent, qint64 total) {
                                                                       heard.append({sent, total});
                                                                     }),
              60000);

  ASSERT_TRUE(eventId.has_value());
  ASSERT_FALSE(heard.isEmpty()) << "progress was read while the upload ran";
  // The total counts the preview too, which goes after the file.
  EXPECT_GE(heard.last().second, qint64(bytes.size()));
  EXPECT_GE(heard.last().first, qint64(bytes.size())) << "every byte of the file was out";
  for (qsizetype i = 1; i < heard.size(); ++i) EXPECT_GE(heard[i].first, heard[i - 1].first) << "progress only grows";

  const bridge::TimelinePage page = RoomPair::windowUntil(
      pair.b, pair.roomId, "the image",
      [&](const bridge::TimelinePage& window) { return !eventWithId(window, *eventId).eventId.isEmpty(); });
  const Json content = parse(eventWithId(page, *eventId).contentJson);
  EXPECT_EQ(content.value("msgtype", std::string()), "m.image");
  const std::string url = content.value("url", std::string());
  ASSERT_EQ(url.rfind("mxc://", 0), 0U) << content.dump();

  const std::shared_ptr<backend::AccountGraph> other = graphFor(pair.b);
  backend::MediaService& media = other->mediaService();
  const std::optional<QByteArray> thumbnail = runTask(media.thumbnail(backend::MediaReference::ofUri(q(url))));
  ASSERT_TRUE(thumbnail.has_value());
  // The fake answers a thumbnail with the image itself, as a server without scaling does.
  EXPECT_EQ(QImage::fromData(*thumbnail).size(), QSize(800, 600));
  EXPECT_EQ(runTask(media.download(backend::MediaReference::ofUri(q(url)))), bytes);
}

TEST(PeopleAndMediaOnNativeCore, ABlockedUsersMessagesStayAwayUntilTheyAreUnblocked) {
  RoomPair pair = RoomPair::make("Stammtisch");
  installPeopleFor(pair.a);
  backend::PeopleService& people = backend::DizBackend::instance().peopleService();

  runTask(people.blockUser(pair.b.userId()));

  // Stored on the server, as the account data of the one who blocks.
  MatrixHttp http(TestHomeserver::instance());
  const std::string path = "/_matrix/client/v3/user/" + MatrixHttp::escape(pair.a.credentials().userId) +
                           "/account_data/m.ignored_user_list";
  EXPECT_EQ(http.callOk("GET", path, nullptr, pair.a.token()),
            (Json{{"ignored_users", {{pair.b.credentials().userId, Json::object()}}}}));

  const QString hidden = RoomPair::sendConfirmed(pair.b, pair.roomId, QStringLiteral("Hallo, hörst du mich?"));
  // A's own later message shows; B's earlier one would have come with it.
  const QString own = RoomPair::sendConfirmed(pair.a, pair.roomId, QStringLiteral("Ruhe hier"));
  const bridge::TimelinePage blocked = RoomPair::windowUntil(
      pair.a, pair.roomId, "the own message",
      [&](const bridge::TimelinePage& window) { return !eventWithId(window, own).eventId.isEmpty(); });
  EXPECT_TRUE(eventWithId(blocked, hidden).eventId.isEmpty());
  EXPECT_FALSE(bodies(blocked).contains(QStringLiteral("Hallo, hörst du mich?")));

  runTask(people.unblockUser(pair.b.userId()));
  EXPECT_EQ(http.callOk("GET", path, nullptr, pair.a.token()), (Json{{"ignored_users", Json::object()}}));
  const QString seen = RoomPair::sendConfirmed(pair.b, pair.roomId, QStringLiteral("Jetzt wieder?"));
  RoomPair::windowUntil(pair.a, pair.roomId, "the message after unblocking", [&](const bridge::TimelinePage& window) {
    return !eventWithId(window, seen).eventId.isEmpty();
  });
}

}  // namespace
}  // namespace diz::testing
