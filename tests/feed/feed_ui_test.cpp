// The feed's screens offscreen without a QML warning: the feed tab's screen with a text post, a
// captioned photo, reactions and a comment; its empty state; the composer that posts; the reply
// sheet and the delete question; and "/feed/settings" on its route with its switches.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "feed_recorder.h"
#include "qml_fixture.h"
#include "shots.h"
#include "window_input.h"

#include "feed/post_image.h"
#include "feed/status_feed_controller.h"

#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>

#include "app_plugin_import.h"

namespace diz::feed {
namespace {

// Drives the feed's QML screens in an offscreen window with the fixture's recorder behind them. A
// test fills the recorder first (posts, pictures, contacts, exclusions, default period), then
// loads the screen, clicks or types in it, and waits for the matching line in the recorder's list
// of calls. The screens reach the recorder through the feed's parts source, which SetUp installs
// and TearDown empties. The router and the picture cache are shared by the whole process, so they
// are brought to a known state around each test.
class FeedScreensUi : public diz::testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    // Both slots answer true, so the router is told of a signed-in user who is done with
    // onboarding; the settings tests below then expect their own screen on the route.
    app::RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    app::Router::instance().configure(app::appRouteTable(), inputs);
    // The parts are asked of m_rec when the source is called, not here, so a test may still fill
    // the recorder after SetUp. The lambda keeps a bare pointer to this fixture.
    setFeedPartsSource([this] { return m_rec.parts(); });
    // The cache is looked up by the post's event id, and two tests use "$photo": a picture left by
    // one would be found by the next before it had loaded its own.
    PostImageCache::shared().clear();
  }
  void TearDown() override {
    // The source goes first, because its lambda points at this fixture and must not outlive it.
    setFeedPartsSource({});
    QmlFixture::TearDown();
    app::Router::instance().reset();
    PostImageCache::shared().clear();
  }

  // The feed screen alone in a window of the home tab's width.
  QQuickItem* showFeed() {
    // loadWindow takes a path, so the QML is written to a file in the fixture's own temporary
    // directory.
    const QString path = m_dir.filePath(QStringLiteral("FeedHost.qml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "import QtQuick\nimport QtQuick.Controls\nimport Vynora.Feed\nimport Vynora.Shared\n"
        "ApplicationWindow { width: 600; height: 1400; visible: true; color: Theme.background\n"
        "  StatusFeedScreen { objectName: \"feedUnderTest\"; anchors.fill: parent } }\n");
    // Closing writes out what QFile still buffers; without it the engine could read an incomplete
    // file.
    file.close();
    m_window = loadWindow(path);
    // A failed load gives null here, which the ASSERT_NE at the start of each feed test turns into
    // a stop.
    if (!m_window) return nullptr;
    return findInWindow(m_window, QStringLiteral("feedUnderTest"));
  }

  // Visible cards from top to bottom, so at(0) is the upper post whatever order the item tree
  // holds them in. y() counts from the parent item, so this sorts correctly for cards with the
  // same parent.
  QList<QQuickItem*> cards(QQuickItem* screen) const {
    QList<QQuickItem*> shown;
    for (QQuickItem* card : findItems(screen, QStringLiteral("statusPostCard"))) {
      if (card->isVisible()) shown.append(card);
    }
    std::sort(shown.begin(), shown.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return shown;
  }

  // A feed as a user sees it: Anna's captioned photo with reactions and a comment, and an own
  // text post.
  void fillFeed() {
    // One moment for all three messages keeps their distances exact: the photo is 60 minutes old,
    // its comment 30 and the text post 10, which makes the text the newest.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    DizMessage photo = post("$photo", "@anna:hs", "Sonntag am See", 0);
    photo.kind = backend::DizMessageKind::image;
    photo.content = Json{{"filename", "see.png"}, {"body", "Sonntag am See"}};
    backend::MessageMedia media;
    media.uri = QUrl(QStringLiteral("mxc://hs/see"));
    media.fileName = s("see.png");
    photo.media = media;
    photo.time = now.addSecs(-3600);
    // The body carries the quoted parent before the answer, as a Matrix reply does. The comment
    // handed to the feed below holds only "Wie schön!", and that is what the card has to show.
    DizMessage comment = post("$comment", "@me:hs", "> <@anna:hs> Sonntag am See\n\nWie schön!", 0);
    comment.replyToEventId = s("$photo");
    comment.time = now.addSecs(-1800);
    DizMessage text = post("$text", "@me:hs", "Heute gibt es Kuchen im Büro.", 0);
    text.time = now.addSecs(-600);
    // The flag is true for this comment and for the text entry below, both sent by "@me:hs", and
    // false for Anna's photo. The cards' menu and the comment's delete button are expected to
    // follow it.
    FeedComment reply{comment, s("Wie schön!"), true, {}};
    // "$mine" is the event of the user's own reaction; taking the heart back must name this id.
    // The thumbs-up group below has none.
    ReactionGroup heart = group("❤️", 2, "$mine");
    heart.reactors = {Reactor{s("Anna"), std::nullopt, false}, Reactor{s("me"), std::nullopt, true}};
    // Newest first, the order in which the tests expect the cards: text at 0, photo at 1.
    m_rec.feed = {
        FeedEntry{text, text.body, true, {}, {}},
        FeedEntry{photo, photo.body, false, {heart, group("👍", 1)}, {reply}},
    };
    // Stored under the post's event id, not under its mxc address.
    m_rec.pictures.insert(s("$photo"), pngOf(800, 1000, QColor(0x3a, 0x86, 0xb4)));
  }

  // Where the popups are found too.
  QQuickItem* windowRoot() const {
    // Climbs until an item has no parent, so a search from here covers the whole visual tree,
    // including sheets and menus that do not lie below the feed screen.
    QQuickItem* root = m_window->contentItem();
    while (root->parentItem()) root = root->parentItem();
    return root;
  }

  QTemporaryDir m_dir;
  // Input and record in one: the screens show what a test puts in here, and calls and loads tell
  // what they asked for.
  Recorder m_rec;
};

TEST_F(FeedScreensUi, TheFeedShowsTextPhotoReactionsAndComments) {
  fillFeed();
  QQuickItem* screen = showFeed();
  ASSERT_NE(screen, nullptr);
  // The posts arrive through the event loop, which qWaitFor keeps running; a plain check right
  // after loading could still see no cards.
  ASSERT_TRUE(QTest::qWaitFor([&] { return cards(screen).size() == 2; }, 5000));
  QQuickItem* text = cards(screen).at(0);
  QQuickItem* photo = cards(screen).at(1);
  EXPECT_EQ(textOf(findItem(text, QStringLiteral("postText"))), s("Heute gibt es Kuchen im Büro."));
  EXPECT_TRUE(findItem(text, QStringLiteral("postMenuButton"))->isVisible()) << "an own post has its menu";
  EXPECT_FALSE(findItem(photo, QStringLiteral("postMenuButton"))->isVisible());
  EXPECT_EQ(textOf(findItem(photo, QStringLiteral("postSender"))), s("Anna"));
  EXPECT_EQ(textOf(findItem(photo, QStringLiteral("postText"))), s("Sonntag am See"));
  // The picture is expected as the first child of the media area. The cast gives null for an item
  // of another type, which the next check catches.
  auto* picture = qobject_cast<PostImage*>(findItem(photo, QStringLiteral("postMedia"))->childItems().first());
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return picture->ready(); }, 5000));
  // Looked up only after ready(), since before that the picture may still be on its way.
  EXPECT_TRUE(PostImageCache::shared().find(s("$photo"))) << "kept for the next card of the post";
  QList<QQuickItem*> chips = findItems(photo, QStringLiteral("reactionChip"));
  ASSERT_EQ(chips.size(), 2);
  // A translucent fill marks the group with the user's own reaction. The heart is the first group
  // of the entry, so it is also the first chip.
  EXPECT_EQ(chips.first()->property("color").value<QColor>().alphaF() < 1.0, true) << "the own reaction is tinted";
  EXPECT_EQ(textOf(findItem(photo, QStringLiteral("commentText"))), s("Wie schön!"));
  EXPECT_TRUE(findItem(photo, QStringLiteral("commentDeleteButton"))->isVisible());
  saveShot(m_window, QStringLiteral("feed"));

  // A tap on the own heart takes it back.
  m_rec.calls.clear();
  click(m_window, chips.first());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_rec.calls.isEmpty(); }, 5000));
  // The call names the reaction's event "$mine" and not the post "$photo".
  EXPECT_EQ(m_rec.calls.first(), s("unreact !status:hs $mine"));
}

TEST_F(FeedScreensUi, BeforeThePostsTheEmptyStateAsksForAFirstStatus) {
  // Nothing was put into the recorder, so the feed loads without posts.
  QQuickItem* screen = showFeed();
  ASSERT_NE(screen, nullptr);
  QQuickItem* empty = findItem(screen, QStringLiteral("feedEmpty"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return empty->isVisible(); }, 5000));
  EXPECT_EQ(textOf(findItem(empty, QStringLiteral("feedEmptyTitle"))), s("Noch keine Beiträge"));
  EXPECT_EQ(textOf(findItem(empty, QStringLiteral("feedEmptyHint"))),
            s("Teile deinen ersten Status mit deinen Kontakten."));
}

TEST_F(FeedScreensUi, TheComposerPostsAndTheFeedReloads) {
  QQuickItem* screen = showFeed();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return findItem(screen, QStringLiteral("feedEmpty"))->isVisible(); }, 5000));
  click(m_window, findItem(screen, QStringLiteral("feedComposeButton")));
  QQuickItem* composer = nullptr;
  // The field is looked up again in each round because the sheet appears only after the click.
  // Focus is awaited too, as typed keys go to the item that has it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        composer = findInWindow(m_window, QStringLiteral("composerField"));
        return composer && composer->isVisible() && composer->hasActiveFocus();
      },
      5000));
  EXPECT_EQ(textOf(findInWindow(m_window, QStringLiteral("composerTitle"))), s("Neuer Status"));
  EXPECT_EQ(composer->property("placeholderText").toString(), s("Was gibt’s Neues?"));
  QQuickItem* postButton = findInWindow(m_window, QStringLiteral("composerPost"));
  EXPECT_FALSE(postButton->isEnabled()) << "nothing to post yet";
  // The sheet's items are searched from the window's root, not from the feed screen they do not
  // belong to.
  QList<QQuickItem*> periods = findItems(windowRoot(), QStringLiteral("composerPeriod"));
  ASSERT_EQ(periods.size(), 4);
  // Left to right gives the periods in rising length: 0 is 6 hours, as the call below shows, and 1
  // is 24 hours.
  std::sort(periods.begin(), periods.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
  EXPECT_TRUE(periods.at(1)->property("checked").toBool()) << "24 hours by default";
  ASSERT_TRUE(diz::testing::typeThrough(m_window, composer, s("Endlich Wochenende")));
  EXPECT_TRUE(postButton->isEnabled());
  saveShot(m_window, QStringLiteral("composer"));

  // Opening the feed has already loaded it, so only a count above this one proves a reload after
  // posting.
  const int loads = m_rec.loads;
  click(m_window, periods.at(0));
  click(m_window, postButton);
  // The trailing 6 is the period in hours. It comes from the click on the first period, so the 24
  // hours chosen by default would fail here.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_rec.calls.contains(s("text Endlich Wochenende 6")); }, 5000))
      << m_rec.calls.join(QLatin1Char('|')).toStdString();
  // The calls are not cleared in this test, so the two syncs are counted from the opening of the
  // window on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_rec.loads > loads && m_rec.calls.count(s("sync")) >= 2; }, 5000))
      << "a post syncs the members and reloads";
  // The field has to be gone from the window; a sheet that is merely hidden would not pass.
  ASSERT_TRUE(QTest::qWaitFor([&] { return findInWindow(m_window, QStringLiteral("composerField")) == nullptr; }, 5000))
      << "the sheet closed";
}

TEST_F(FeedScreensUi, ReplyingAndDeletingGoThroughTheirSheets) {
  fillFeed();
  QQuickItem* screen = showFeed();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cards(screen).size() == 2; }, 5000));
  QQuickItem* photo = cards(screen).at(1);
  // Drops what loading the feed recorded, so that the waits below look only at calls from here on.
  m_rec.calls.clear();
  click(m_window, findItem(photo, QStringLiteral("replyButton")));
  QQuickItem* field = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // More than one field may carry this name, so the visible one is taken. The search runs
        // anew each round until the sheet is up and its field has the focus.
        for (QQuickItem* candidate : findItems(windowRoot(), QStringLiteral("replyField"))) {
          if (candidate->isVisible()) field = candidate;
        }
        return field != nullptr && field->hasActiveFocus();
      },
      5000));
  EXPECT_EQ(field->property("placeholderText").toString(), s("Antwort schreiben…"));
  ASSERT_TRUE(diz::testing::typeThrough(m_window, field, s("Bin dabei")));
  // Return sends the reply; no button is pressed.
  QTest::keyClick(m_window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_rec.calls.contains(s("reply $photo Bin dabei")); }, 5000));

  // The cards are fetched again instead of being kept from before the reply, so the pointer does
  // not depend on old cards surviving a reload.
  QQuickItem* text = cards(screen).at(0);
  click(m_window, findItem(text, QStringLiteral("postMenuButton")));
  QQuickItem* remove = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        remove = findInWindow(m_window, QStringLiteral("postMenuDelete"));
        // A height above zero means the menu entry is laid out, so the click lands on it.
        return remove && remove->isVisible() && remove->height() > 0;
      },
      5000));
  click(m_window, remove);
  QQuickItem* confirm = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* candidate : findItems(windowRoot(), QStringLiteral("deleteConfirm"))) {
          if (candidate->isVisible()) confirm = candidate;
        }
        return confirm != nullptr;
      },
      5000));
  EXPECT_EQ(textOf(confirm), s("Löschen"));
  click(m_window, confirm);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_rec.calls.contains(s("redact $text")); }, 5000));
}

TEST_F(FeedScreensUi, TheSettingsRouteShowsThePeriodsAndTheContactsSwitches) {
  DizUser anna;
  anna.userId = s("@anna:hs");
  anna.displayName = s("Anna Berg");
  DizUser bert;
  bert.userId = s("@bert:hs");
  bert.displayName = s("Bert");
  m_rec.contacts = {anna, bert};
  // Exclusions hold user ids, and a contact named here must have its switch off.
  m_rec.exclusions = {s("@bert:hs")};
  m_rec.defaultPeriod = Period(72);
  // The route is set before the router view is created, so the view starts on the settings page,
  // with "/" beneath it.
  app::Router::instance().go(QStringLiteral("/"));
  app::Router::instance().push(QStringLiteral("/feed/settings"));
  showRouterView(600, 900);
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  // When another screen is shown, its inline error text goes into the failure message.
  ASSERT_EQ(screen->objectName(), QStringLiteral("feedSettingsScreen"))
      << textOf(findItem(screen, QStringLiteral("inlineErrorText"))).toStdString();
  EXPECT_EQ(textOf(findItem(screen, QStringLiteral("feedSettingsTitle"))), s("Feed-Einstellungen"));
  QList<QQuickItem*> rows;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        rows = findItems(screen, QStringLiteral("settingsContact"));
        return rows.size() == 2;
      },
      5000));
  QList<QQuickItem*> periods = findItems(screen, QStringLiteral("settingsPeriod"));
  ASSERT_EQ(periods.size(), 4);
  std::sort(periods.begin(), periods.end(), [](QQuickItem* a, QQuickItem* b) { return a->x() < b->x(); });
  EXPECT_TRUE(periods.at(2)->property("checked").toBool()) << "3 days stored";
  QList<QQuickItem*> switches = findItems(screen, QStringLiteral("settingsContactSwitch"));
  // Each switch sits in a row of its own, where y() would be alike for all of them; scene
  // positions tell the rows apart. The periods above stand side by side, so x() is enough for
  // them.
  std::sort(switches.begin(), switches.end(),
            [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
  ASSERT_EQ(switches.size(), 2);
  EXPECT_TRUE(switches.at(0)->property("checked").toBool());
  EXPECT_FALSE(switches.at(1)->property("checked").toBool()) << "Bert is switched off";
  saveShot(m_window, QStringLiteral("feed-settings"));

  click(m_window, switches.at(0));
  click(m_window, periods.at(0));
  // The whole list is compared, so showing the page must record no call of its own. Switching Anna
  // off gives "exclude @anna:hs", and the leftmost period gives "default 6", in the order of the
  // clicks.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_rec.calls.size() == 2; }, 5000));
  EXPECT_EQ(m_rec.calls, (QStringList{s("exclude @anna:hs"), s("default 6")}));
}

TEST_F(FeedScreensUi, NoContactsSaysSo) {
  app::Router::instance().go(QStringLiteral("/"));
  app::Router::instance().push(QStringLiteral("/feed/settings"));
  showRouterView(600, 900);
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  QQuickItem* none = findItem(screen, QStringLiteral("settingsNoContacts"));
  ASSERT_NE(none, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return none->isVisible(); }, 5000));
  EXPECT_EQ(textOf(none), s("Noch keine Kontakte"));
}

}  // namespace
}  // namespace diz::feed
