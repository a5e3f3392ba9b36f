// The feed's screen states on parts the test holds: one load at a time, what the cards' rows
// show, the reaction chips, editing and deleting, the reply sheet, the composer and the feed
// settings.

#include "feed_recorder.h"
#include "language_scope.h"
#include "test_text.h"

#include "feed/feed_sheets.h"
#include "feed/post_image.h"
#include "feed/status_feed_controller.h"
#include "people/contact_service.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace diz::feed {
namespace {

using backend::DizMessage;
using backend::DizUser;
using diz::testing::CoroutineGate;

class FeedScreens : public ::testing::Test {
 protected:
  testing::LanguageScope m_german{ui::AppLanguage::german};
  Recorder m_rec;
};

TEST_F(FeedScreens, OpeningLoadsSyncsTheMembersAndAppliesTheSwitch) {
  m_rec.feed = {FeedEntry{post("$1", "@anna:hs", "Hallo"), s("Hallo"), false, {}, {}}};
  StatusFeedController feed(m_rec.parts());
  EXPECT_FALSE(feed.loading());
  EXPECT_EQ(feed.entries()->rowCount(), 1);
  EXPECT_EQ(m_rec.calls, (QStringList{s("sync"), s("notifications")}));

  FeedParts withoutRoom = m_rec.parts();
  withoutRoom.hasOwnStatusRoom = [] { return false; };
  m_rec.calls.clear();
  StatusFeedController second(withoutRoom);
  EXPECT_EQ(m_rec.calls, QStringList{s("notifications")}) << "no own status room: no member sync";
}

TEST_F(FeedScreens, AChangeDuringALoadStartsNoSecondOneTheNextChangeDoes) {
  CoroutineGate gate;
  m_rec.holdLoad = &gate;
  StatusFeedController feed(m_rec.parts());
  ASSERT_TRUE(gate.isWaiting());
  EXPECT_TRUE(feed.loading());
  EXPECT_TRUE(feed.busy());
  emit m_rec.changes.changed();
  emit m_rec.changes.changed();
  EXPECT_EQ(m_rec.loads, 1) << "the requests during the load are dropped";

  m_rec.feed = {FeedEntry{post("$1", "@anna:hs", "Hallo"), s("Hallo"), false, {}, {}}};
  gate.open();
  EXPECT_FALSE(feed.busy());
  EXPECT_FALSE(feed.loading());
  EXPECT_EQ(feed.entries()->rowCount(), 1);

  m_rec.holdLoad = nullptr;
  emit m_rec.changes.changed();
  EXPECT_EQ(m_rec.loads, 2);
}

TEST_F(FeedScreens, AFailedLoadKeepsTheSpinnerAndTheEntries) {
  FeedParts parts = m_rec.parts();
  bool fail = true;
  parts.loadFeed = [&]() -> QCoro::Task<QList<FeedEntry>> {
    if (fail) throw StateError(s("kaputt"));
    co_return QList<FeedEntry>{FeedEntry{post("$1", "@anna:hs", "Hallo"), s("Hallo"), false, {}, {}}};
  };
  StatusFeedController feed(parts);
  EXPECT_TRUE(feed.loading()) << "before the first success the spinner stays";
  EXPECT_FALSE(feed.busy());
  fail = false;
  feed.reload();
  EXPECT_FALSE(feed.loading());
  EXPECT_TRUE(!feed.empty());
}

TEST_F(FeedScreens, TheRowsShowNamesTextsAndTheMenuRules) {
  DizMessage photo = post("$photo", "@me:hs", "see.jpg", 2);
  photo.kind = backend::DizMessageKind::image;
  photo.content = Json{{"filename", "see.jpg"}};
  FeedComment comment{post("$c", "@anna:hs", "> zitat\n\nSchön", 3), s("Schön"), false, {group("👍", 2, "$r")}};
  m_rec.feed = {
      FeedEntry{photo, photo.body, true, {}, {}},
      FeedEntry{post("$own", "@me:hs", "Mein Text", 1), s("Mein Text"), true, {group("❤️", 1)}, {comment}},
      FeedEntry{post("$other", "@anna:hs", "Von Anna"), s("Von Anna"), false, {}, {}},
  };
  StatusFeedController feed(m_rec.parts());
  ASSERT_EQ(feed.entries()->rowCount(), 3);
  const QVariantMap own = feed.entries()->rowValues(1);
  EXPECT_TRUE(own.value(s("canEdit")).toBool());
  EXPECT_EQ(own.value(s("text")).toString(), s("Mein Text"));
  const QVariantList comments = own.value(s("comments")).toList();
  ASSERT_EQ(comments.size(), 1);
  EXPECT_EQ(comments.first().toMap().value(s("senderName")).toString(), s("Anna"));
  EXPECT_EQ(comments.first().toMap().value(s("text")).toString(), s("Schön"));
  const QVariantList chips = comments.first().toMap().value(s("reactions")).toList();
  ASSERT_EQ(chips.size(), 1);
  EXPECT_TRUE(chips.first().toMap().value(s("own")).toBool());

  const QVariantMap ownPhoto = feed.entries()->rowValues(0);
  EXPECT_TRUE(ownPhoto.value(s("isOwn")).toBool());
  EXPECT_FALSE(ownPhoto.value(s("canEdit")).toBool()) << "an own photo offers only deleting";
  EXPECT_TRUE(ownPhoto.value(s("hasMedia")).toBool());
  EXPECT_EQ(ownPhoto.value(s("text")).toString(), QString());

  const QVariantMap other = feed.entries()->rowValues(2);
  EXPECT_FALSE(other.value(s("isOwn")).toBool()) << "another user's post has no menu";
  EXPECT_EQ(other.value(s("senderName")).toString(), s("Anna"));
}

TEST_F(FeedScreens, AChipTakesBackOnlyTheOwnReactionOrAddsOne) {
  m_rec.feed = {
      FeedEntry{post("$p", "@anna:hs", "Hallo"), s("Hallo"), false, {group("👍", 3, "$mine"), group("🎉", 1)}, {}}};
  StatusFeedController feed(m_rec.parts());
  m_rec.calls.clear();
  const int before = m_rec.loads;
  feed.toggleReaction(s("$p"), s("👍"));
  feed.toggleReaction(s("$p"), s("🎉"));
  feed.addReaction(s("$p"), s("😀"));
  feed.addReaction(s("$p"), QString());
  EXPECT_EQ(m_rec.calls, (QStringList{s("unreact !status:hs $mine"), s("react $p 🎉"), s("react $p 😀")}));
  EXPECT_EQ(m_rec.loads, before + 3) << "each action reloads";
  const QVariantList sections = feed.reactorsOf(s("$p"));
  ASSERT_EQ(sections.size(), 2) << "the sheet lists every group of the message";
  EXPECT_EQ(sections.at(0).toMap().value(s("heading")).toString(), s("👍  3"));
}

TEST_F(FeedScreens, EditingSendsOnlyAText) {
  m_rec.feed = {FeedEntry{post("$p", "@me:hs", "Alt"), s("Alt"), true, {}, {}}};
  StatusFeedController feed(m_rec.parts());
  m_rec.calls.clear();
  feed.editPost(s("$p"), s("   "));
  feed.editPost(s("$p"), s("  Neu "));
  feed.deleteMessage(s("$p"));
  feed.deleteMessage(s("$unbekannt"));
  EXPECT_EQ(m_rec.calls, (QStringList{s("edit $p Neu"), s("redact $p")}));
}

TEST_F(FeedScreens, AReplyOfBlanksIsNotSentAndTwoPressesSendOnce) {
  m_rec.feed = {FeedEntry{post("$p", "@anna:hs", "Hallo"), s("Hallo"), false, {}, {}}};
  StatusFeedController feed(m_rec.parts());
  CoroutineGate gate;
  FeedParts held = m_rec.parts();
  QStringList sent;
  bool fail = false;
  held.reply = [&](DizMessage message, QString text) -> QCoro::Task<void> {
    sent.append(message.eventId + QLatin1Char(' ') + text);
    co_await gate.wait();
    if (fail) throw StateError(s("weg"));
  };
  StatusFeedController heldFeed(held);
  heldFeed.reload();
  ReplySheetState sheet;
  sheet.setFeed(&heldFeed);
  sheet.setPostEventId(s("$p"));
  QSignalSpy closed(&sheet, &ReplySheetState::sent);
  sheet.setText(s("   "));
  sheet.send();
  EXPECT_TRUE(sent.isEmpty());

  sheet.setText(s(" Schön "));
  sheet.send();
  sheet.send();
  EXPECT_EQ(sent, QStringList{s("$p Schön")});
  EXPECT_TRUE(sheet.sending());
  gate.open();
  EXPECT_FALSE(sheet.sending());
  EXPECT_EQ(closed.count(), 1);

  fail = true;
  sheet.send();
  gate.open();
  EXPECT_EQ(closed.count(), 1) << "a failed reply keeps the sheet open";
  EXPECT_EQ(sheet.text(), s(" Schön ")) << "and its text";
  EXPECT_FALSE(sheet.sending());
}

QUrl writePicture(const QTemporaryDir& dir, const char* name, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  const QString path = dir.filePath(s(name));
  EXPECT_TRUE(image.save(path));
  return QUrl::fromLocalFile(path);
}

TEST_F(FeedScreens, TheComposerPostsATextOrAPhotoWithItsPeriod) {
  QTemporaryDir dir;
  StatusComposerState composer(m_rec.parts());
  QSignalSpy posted(&composer, &StatusComposerState::posted);
  EXPECT_EQ(composer.chosenHours(), 24) << "before the settings were read: 24 hours";
  composer.setText(s("   "));
  EXPECT_FALSE(composer.canPost());
  composer.post();
  EXPECT_TRUE(m_rec.calls.isEmpty());

  composer.pickPhoto(writePicture(dir, "see.png", 3000, 1500));
  EXPECT_TRUE(composer.canPost()) << "a photo without a caption may be posted";
  const QImage scaled = QImage::fromData(*composer.photoBytes());
  EXPECT_EQ(scaled.size(), QSize(1920, 960)) << "scaled down to 1920";
  composer.removePhoto();
  EXPECT_FALSE(composer.canPost());
  EXPECT_EQ(composer.photoFileName(), s("see.png")) << "the remembered name stays";

  composer.setText(s(" Hallo "));
  composer.setChosenHours(72);
  composer.post();
  EXPECT_EQ(m_rec.calls, QStringList{s("text  Hallo  72")}) << "without the photo the text path runs";
  EXPECT_EQ(posted.count(), 1);

  StatusComposerState photo(m_rec.parts());
  photo.pickPhoto(writePicture(dir, "klein.png", 40, 30));
  photo.post();
  EXPECT_EQ(m_rec.calls.last(), s("image klein.png  24"));
}

TEST_F(FeedScreens, AFailedPostKeepsTheSheetAndShowsTheError) {
  m_rec.failPost = s("Status-Raum konnte nicht angelegt werden");
  StatusComposerState composer(m_rec.parts());
  QSignalSpy posted(&composer, &StatusComposerState::posted);
  composer.setText(s("Hallo"));
  composer.post();
  EXPECT_EQ(posted.count(), 0);
  EXPECT_FALSE(composer.posting());
  EXPECT_TRUE(composer.canPost());
  EXPECT_EQ(composer.text(), s("Hallo"));
  ASSERT_EQ(m_rec.snackBars.size(), 1);
  EXPECT_TRUE(m_rec.snackBars.first().startsWith(s("error: "))) << m_rec.snackBars.first().toStdString();
}

TEST_F(FeedScreens, TheSettingsShowLivingContactsAndWriteEachSwitch) {
  DizUser anna;
  anna.userId = s("@anna:hs");
  anna.displayName = s("Anna");
  DizUser bert;
  bert.userId = s("@bert:hs");
  DizUser gone;
  gone.userId = s("@weg:hs");
  gone.accountDeleted = true;
  m_rec.contacts = {anna, bert, gone};
  m_rec.exclusions = {s("@bert:hs")};
  m_rec.defaultPeriod = Period(72);
  FeedSettingsState settings(m_rec.parts());
  EXPECT_FALSE(settings.loading());
  EXPECT_EQ(settings.defaultHours(), 72);
  const QVariantList rows = settings.contacts();
  ASSERT_EQ(rows.size(), 2) << "a deleted account is left out";
  EXPECT_TRUE(rows.at(0).toMap().value(s("visible")).toBool());
  EXPECT_FALSE(rows.at(1).toMap().value(s("visible")).toBool());
  EXPECT_EQ(rows.at(1).toMap().value(s("name")).toString(), s("bert")) << "without a name the short user name";

  settings.setContactVisible(s("@anna:hs"), false);
  settings.setContactVisible(s("@bert:hs"), true);
  settings.chooseDefault(6);
  EXPECT_EQ(m_rec.calls, (QStringList{s("exclude @anna:hs"), s("include @bert:hs"), s("default 6")}));
  EXPECT_EQ(settings.defaultHours(), 6);
  EXPECT_TRUE(settings.excluded().contains(s("@anna:hs")));
  EXPECT_FALSE(settings.excluded().contains(s("@bert:hs")));
}

TEST_F(FeedScreens, AFailedContactLoadShowsTheErrorAndAnEmptyList) {
  FeedParts parts = m_rec.parts();
  parts.loadContacts = []() -> QCoro::Task<QList<DizUser>> { throw StateError(s("kein Netz")); };
  FeedSettingsState settings(parts);
  EXPECT_FALSE(settings.loading());
  EXPECT_TRUE(settings.contacts().isEmpty());
  EXPECT_EQ(m_rec.snackBars.size(), 1);
}

TEST(PostImageCache, TheFilesAreBoundedByBytes) {
  PostImageCache cache(1000);
  cache.insert(s("$a"), QByteArray(400, 'a'));
  cache.insert(s("$b"), QByteArray(400, 'b'));
  EXPECT_TRUE(cache.find(s("$a")));
  cache.insert(s("$c"), QByteArray(400, 'c'));
  EXPECT_LE(cache.totalBytes(), 1000);
  EXPECT_FALSE(cache.find(s("$b"))) << "the least recently used goes";
  EXPECT_TRUE(cache.find(s("$a")));
  EXPECT_TRUE(cache.find(s("$c")));
  cache.insert(s("$big"), QByteArray(2000, 'x'));
  EXPECT_FALSE(cache.find(s("$big"))) << "a file larger than the bound is not kept";
  EXPECT_EQ(cache.limitBytes(), 1000);
}

}  // namespace
}  // namespace diz::feed
