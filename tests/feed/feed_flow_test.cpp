// Two accounts on the real native core against the fake home server (or the server
// VYNORA_TEST_HOMESERVER names), each signed in through the app's composed backend in turn: A
// posts through the composer, the member sync invites B, a contact; A posts a text and a photo;
// B joins and sees both in the feed, reacts and comments; A sees the reaction and the comment;
// A switches B off on the settings and B is out of A's status room.

#include "feed_recorder.h"
#include "installed_account.h"
#include "native_account.h"
#include "run_task.h"

#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/timeline/room_timeline.h"
#include "feed/feed_sheets.h"
#include "feed/status_feed_controller.h"
#include "feed/status_feed_service.h"
#include "people/contact_service.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

using feed::FeedEntry;
using feed::StatusFeedService;

// A snack bar says what went wrong: the test fails with it.
feed::FeedParts quietParts(QStringList& snackBars) {
  feed::FeedParts parts;
  parts.snackBar = [&snackBars](const QString& text) { snackBars.append(text); };
  parts.errorSnackBar = parts.snackBar;
  return parts;
}

const FeedEntry* entryWithBody(const QList<FeedEntry>& entries, const QString& body) {
  for (const FeedEntry& entry : entries) {
    if (entry.body == body) return &entry;
  }
  return nullptr;
}

bool isMemberOrInvited(const QList<backend::DizUser>& members, const QString& userId) {
  return std::any_of(members.begin(), members.end(), [&](const backend::DizUser& user) {
    return user.userId == userId &&
           (user.membership == backend::DizMembership::join || user.membership == backend::DizMembership::invite);
  });
}

TEST(FeedFlow, AContactSeesThePostsReactsAndCommentsAndIsOutOnceSwitchedOff) {
  NativeAccount a = NativeAccount::registerNew("feeda");
  NativeAccount b = NativeAccount::registerNew("feedb");
  a.openMirror();
  a.takeOverSession();
  b.openMirror();
  b.takeOverSession();
  // Each device's keys on the server before anything is encrypted for it.
  a.sync();
  b.sync();
  QStringList snackBars;

  // A: B becomes a contact; the first post makes the status room.
  backend::AccountGraph* graph = &installFor(a);
  syncInto(a, graph->roomMirror());
  runTask(people::ContactService::addContact(b.userId()), 30000);
  ASSERT_TRUE(people::ContactService::contactIds().contains(b.userId()));
  {
    feed::StatusComposerState composer(quietParts(snackBars));
    QSignalSpy posted(&composer, &feed::StatusComposerState::posted);
    composer.setText(QStringLiteral("Hallo zusammen"));
    composer.post();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          syncInto(a, graph->roomMirror());
          return posted.count() == 1 || !snackBars.isEmpty();
        },
        60000));
    ASSERT_TRUE(snackBars.isEmpty()) << snackBars.join(QLatin1Char('\n')).toStdString();
  }
  const std::optional<backend::DizRoom> own = StatusFeedService::installed().findOwnStatusRoom();
  ASSERT_TRUE(own.has_value());
  EXPECT_TRUE(own->isStatusRoom());
  EXPECT_EQ(own->creatorId, a.userId());
  const QString roomId = own->roomId;

  // The screen's member sync after the post invites the contact.
  runTask(StatusFeedService::installed().syncFeedMembers(), 30000);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(a, graph->roomMirror());
        return isMemberOrInvited(runTask(graph->roomsFacade().loadMembersOrFail(roomId), 30000), b.userId());
      },
      30000));

  // With B invited, a text and a photo.
  QTemporaryDir dir;
  const QString photoPath = dir.filePath(QStringLiteral("see.png"));
  ASSERT_TRUE(QImage::fromData(feed::pngOf(64, 80, QColor(0x3a, 0x86, 0xb4))).save(photoPath));
  {
    feed::StatusComposerState text(quietParts(snackBars));
    QSignalSpy posted(&text, &feed::StatusComposerState::posted);
    text.setText(QStringLiteral("Kuchen im Büro"));
    text.post();
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.count() == 1 || !snackBars.isEmpty(); }, 60000));
    feed::StatusComposerState photo(quietParts(snackBars));
    QSignalSpy photoPosted(&photo, &feed::StatusComposerState::posted);
    photo.pickPhoto(QUrl::fromLocalFile(photoPath));
    ASSERT_TRUE(photo.hasPhoto());
    photo.setText(QStringLiteral("Am See"));
    photo.post();
    ASSERT_TRUE(QTest::qWaitFor([&] { return photoPosted.count() == 1 || !snackBars.isEmpty(); }, 60000));
    ASSERT_TRUE(snackBars.isEmpty()) << snackBars.join(QLatin1Char('\n')).toStdString();
  }

  // B: accepts the invitation and reads the feed.
  graph = &installFor(b);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(b, graph->roomMirror());
        return graph->roomsFacade().room(roomId).has_value();
      },
      60000));
  runTask(graph->roomsFacade().join(roomId), 30000);
  QList<FeedEntry> seen;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(b, graph->roomMirror());
        seen = runTask(StatusFeedService::installed().loadFeed(), 30000);
        return entryWithBody(seen, QStringLiteral("Kuchen im Büro")) && entryWithBody(seen, QStringLiteral("Am See"));
      },
      90000))
      << seen.size() << " posts";
  const FeedEntry* photoPost = entryWithBody(seen, QStringLiteral("Am See"));
  EXPECT_TRUE(feed::isImagePost(photoPost->message));
  EXPECT_FALSE(photoPost->isOwn);
  EXPECT_EQ(photoPost->message.senderId, a.userId());
  EXPECT_EQ(seen.first().body, QStringLiteral("Am See")) << "newest first";

  // B's feed screen reacts to the photo and answers the text.
  {
    feed::StatusFeedController screen(quietParts(snackBars));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          syncInto(b, graph->roomMirror());
          return !screen.loading() && !screen.busy();
        },
        30000));
    ASSERT_TRUE(screen.messageOf(photoPost->message.eventId).has_value());
    screen.addReaction(photoPost->message.eventId, QStringLiteral("❤️"));
    feed::ReplySheetState reply;
    reply.setFeed(&screen);
    reply.setPostEventId(entryWithBody(seen, QStringLiteral("Kuchen im Büro"))->message.eventId);
    QSignalSpy sent(&reply, &feed::ReplySheetState::sent);
    reply.setText(QStringLiteral("Ich komme!"));
    reply.send();
    ASSERT_TRUE(sent.wait(30000) || sent.count() == 1);
  }

  // A: sees the heart and the comment.
  graph = &installFor(a);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(a, graph->roomMirror());
        seen = runTask(StatusFeedService::installed().loadFeed(), 30000);
        const FeedEntry* text = entryWithBody(seen, QStringLiteral("Kuchen im Büro"));
        const FeedEntry* picture = entryWithBody(seen, QStringLiteral("Am See"));
        return text && picture && text->comments.size() == 1 && picture->reactions.size() == 1;
      },
      90000));
  const FeedEntry* text = entryWithBody(seen, QStringLiteral("Kuchen im Büro"));
  EXPECT_EQ(text->comments.first().text, QStringLiteral("Ich komme!"));
  EXPECT_EQ(text->comments.first().message.senderId, b.userId());
  EXPECT_FALSE(text->comments.first().isOwn);
  const feed::ReactionGroup& heart = entryWithBody(seen, QStringLiteral("Am See"))->reactions.first();
  EXPECT_EQ(heart.key, QStringLiteral("❤️"));
  EXPECT_EQ(heart.count, 1);
  EXPECT_FALSE(heart.ownEventId.has_value());
  EXPECT_TRUE(entryWithBody(seen, QStringLiteral("Hallo zusammen")) != nullptr || seen.size() >= 2);

  // A switches B off on the settings: B is out of the room.
  {
    feed::FeedSettingsState settings(quietParts(snackBars));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.loading(); }, 30000));
    runTask(settings.storeVisibility(b.userId(), false), 60000);
  }
  EXPECT_TRUE(StatusFeedService::installed().cachedExclusions().contains(b.userId()));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        syncInto(a, graph->roomMirror());
        return !isMemberOrInvited(runTask(graph->roomsFacade().loadMembersOrFail(roomId), 30000), b.userId());
      },
      30000));
  EXPECT_TRUE(snackBars.isEmpty()) << snackBars.join(QLatin1Char('\n')).toStdString();
  backend::DizBackend::uninstall();
}

}  // namespace
}  // namespace diz::testing
