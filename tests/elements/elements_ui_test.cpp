// The shared list parts offscreen, each without a single QML warning: the avatar with its
// initials and, through a cache the test fills from local files, its picture; the count badge
// and the tab icon with their texts and the quiet dot; the verified badge of someone without a
// badge; the user row with its names, the deleted state, its trailing part and its taps.

#include "elements/avatar_image_cache.h"
#include "elements/avatar_image_state.h"
#include "qml_fixture.h"
#include "window_input.h"

#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "chats/account_chat_list.h"

#include <QBuffer>
#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "app_plugin_import.h"

namespace diz::elements {
namespace {

// Small QML snippets are loaded into a window, and their parts are then found by objectName and
// checked through their properties. Inputs that change or are counted during a test are declared
// on that window: the snippet binds to them as host.something, and the test sets or reads them
// through m_window. Tests that load one element after another call nextCase between them. Pictures
// and badges come from a cache that the test fills itself, so no server has to answer.
class ElementsUi : public testing::QmlFixture {
 protected:
  // The element in a window of its own, with `properties` declared on the window.
  QQuickItem* show(const QByteArray& element, const char* name, const QByteArray& properties = {},
                   const QVariantMap& initial = {}) {
    return showElement("import Vynora.Elements", element, name, properties, initial);
  }
  QQuickItem* item(const char* name) const { return findItem(m_window->contentItem(), QString::fromLatin1(name)); }
  // Searching below a given root keeps equal names apart: the test of the verified user has two
  // items called "badge", one under "anna" and one under "other".
  QQuickItem* itemIn(QQuickItem* root, const char* name) const { return findItem(root, QString::fromLatin1(name)); }
  // Null counts as not shown, so a part that was never created and one that is hidden give the
  // same answer. isVisible() is the effective visibility, which is also false when a parent is
  // hidden.
  static bool shown(QQuickItem* item) { return item && item->isVisible(); }
};

TEST_F(ElementsUi, EveryElementLoadsWithoutWarnings) {
  // The flag says whether the element must take up width. Only the badge of an unverified user is
  // expected to have none.
  const struct {
    const char* element;
    bool sized;
  } cases[] = {
      {"UserAvatar { objectName: 'probe'; name: 'Anna Berg'; diameter: 56; fontSize: 20; userId: '@anna:example.org' }",
       true},
      {"UserAvatar { objectName: 'probe'; imageUrl: 'mxc://example.org/abc' }", true},
      {"CountBadge { objectName: 'probe'; count: 3; alert: true }", true},
      {"TabBadgeIcon { objectName: 'probe'; codePoint: 0xE0B7; count: 2 }", true},
      {"TabBadgeIcon { objectName: 'probe'; icon: 'x'; quiet: true }", true},
      // Signed out nobody has a badge.
      {"VerifiedBadge { objectName: 'probe'; userId: '@anna:example.org'; size: 15 }", false},
      {"UserTile { objectName: 'probe'; user: ({userId: '@anna:example.org', displayName: 'Anna'}) }", true},
      {"UserTile { objectName: 'probe'; user: ({userId: '@bert:example.org', deleted: true})\n"
       "  trailing: Component { Button { text: 'x' } } }",
       true},
  };
  for (const auto& c : cases) {
    QQuickItem* probe = show(c.element, "probe");
    ASSERT_NE(probe, nullptr) << c.element;
    EXPECT_EQ(probe->width() > 0, c.sized) << c.element;
    nextCase();
  }
}

// No imageUrl and no userId are set, so there is no picture to look for and the initials have to
// stay.
TEST_F(ElementsUi, TheAvatarShowsTheInitialsOnTheNamesColour) {
  QQuickItem* avatar =
      show("UserAvatar { objectName: 'avatar'; name: 'anna berg'; diameter: 56; fontSize: 20 }", "avatar");
  ASSERT_NE(avatar, nullptr);
  EXPECT_EQ(avatar->width(), 56);
  EXPECT_EQ(avatar->height(), 56);
  QQuickItem* circle = itemIn(avatar, "avatarCircle");
  ASSERT_TRUE(shown(circle));
  // Half the diameter, 56 / 2 = 28, makes the square a full circle.
  EXPECT_EQ(circle->property("radius").toReal(), 28);
  // "anna berg" sums to 862, 862 % 8 = 6.
  EXPECT_EQ(circle->property("color").value<QColor>(), QColor(QStringLiteral("#795548")));
  QQuickItem* initials = itemIn(avatar, "avatarInitials");
  EXPECT_EQ(textOf(initials), QStringLiteral("AB"));
  EXPECT_EQ(QQmlProperty::read(initials, QStringLiteral("font.pixelSize")).toInt(), 20);
  EXPECT_FALSE(avatar->property("imageShown").toBool());
}

// The server's one picture, "mxc://hs/bild"; nothing for any other address.
QCoro::Task<std::optional<QByteArray>> onlyPictureOf(QByteArray png, QString uri) {
  // Both parameters are taken by value: a coroutine's frame keeps its own copies, while a
  // reference could outlive the caller's object once the coroutine is suspended.
  if (uri == QStringLiteral("mxc://hs/bild")) co_return png;
  co_return std::nullopt;
}

// The same avatar is loaded with an address the source knows and with one it answers with nothing;
// the second has to end with the initials on their circle.
TEST_F(ElementsUi, TheAvatarShowsItsPictureOnceLoadedAndTheInitialsWhenItFails) {
  QImage picture(QSize(64, 64), QImage::Format_RGB32);
  picture.fill(Qt::magenta);
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  AvatarImageCache::Sources sources;
  // The requested size is ignored, so the 64 × 64 picture is the answer even though 80 is asked
  // for.
  sources.thumbnail = [png](QString uri, int) { return onlyPictureOf(png, std::move(uri)); };
  AvatarImageCache cache(std::move(sources));
  const struct {
    const char* name;
    QString url;
    bool shown;
  } cases[] = {
      {"a picture", QStringLiteral("mxc://hs/bild"), true},
      {"no such picture", QStringLiteral("mxc://hs/fehlt"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The address goes in as the initial value of the window's url property, so it is not spliced
    // into the QML text.
    QQuickItem* avatar = show("UserAvatar { objectName: 'avatar'; name: 'Anna'; diameter: 40; imageUrl: host.url }",
                              "avatar", "property string url", {{QStringLiteral("url"), c.url}});
    ASSERT_NE(avatar, nullptr);
    auto* state = qobject_cast<AvatarImageState*>(itemIn(avatar, "avatarPicture"));
    ASSERT_NE(state, nullptr);
    // The thumbnail is asked for at twice the diameter: 40 gives 80.
    EXPECT_EQ(state->thumbnailSize(), 80);
    // The spy exists before the load starts, so a failure reported during loadThumbnail() itself
    // is counted too. That is also why the wait below looks at the spy's content and not for a new
    // signal.
    QSignalSpy failed(&cache, &AvatarImageCache::imageFailed);
    // The cache has to be set before the load, which otherwise would not go to the test's source.
    state->setCache(&cache);
    state->loadThumbnail();
    if (c.shown) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return avatar->property("imageShown").toBool(); }, 10000));
      EXPECT_TRUE(state->isVisible());
      EXPECT_FALSE(shown(itemIn(avatar, "avatarCircle")));
    } else {
      // imageShown is also false before anything was loaded, so the checks below only mean
      // something once the failure has arrived.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 10000));
      EXPECT_FALSE(avatar->property("imageShown").toBool());
      EXPECT_FALSE(state->isVisible());
      EXPECT_TRUE(shown(itemIn(avatar, "avatarCircle")));
      EXPECT_EQ(textOf(itemIn(avatar, "avatarInitials")), QStringLiteral("A"));
    }
    nextCase();
  }
}

TEST_F(ElementsUi, CountBadgesCapAtNinetyNineAndHideAtZero) {
  QQuickItem* badge = show("CountBadge { objectName: 'badge'; count: host.count }", "badge", "property int count: 0");
  ASSERT_NE(badge, nullptr);
  // 99 and 100 are the two sides of the cap. At 0 the text is still "0"; it is the badge around it
  // that disappears.
  const struct {
    int count;
    const char* text;
    bool visible;
  } cases[] = {{0, "0", false}, {1, "1", true}, {99, "99", true}, {100, "99+", true}, {250, "99+", true}};
  for (const auto& c : cases) {
    m_window->setProperty("count", c.count);
    EXPECT_EQ(textOf(itemIn(badge, "countBadgeText")), QString::fromLatin1(c.text)) << c.count;
    EXPECT_EQ(badge->isVisible(), c.visible) << c.count;
    // The implicit width has to fall to zero as well, so that a layout around a hidden badge
    // reserves no room for it.
    EXPECT_EQ(badge->implicitWidth() > 0, c.visible) << c.count;
  }
}

TEST_F(ElementsUi, TheCountBadgeTakesTheErrorColourWhenAlerting) {
  QQuickItem* badge =
      show("CountBadge { objectName: 'badge'; count: 5; alert: host.alert }", "badge", "property bool alert: false");
  ASSERT_NE(badge, nullptr);
  // Read before alert changes: the same badge has to change its colour while it is shown, not only
  // when it is created with alert set.
  const QColor plain = badge->property("color").value<QColor>();
  m_window->setProperty("alert", true);
  const QColor alerting = badge->property("color").value<QColor>();
  EXPECT_EQ(plain, QColor(QStringLiteral("#3F51B5")));
  EXPECT_EQ(alerting, QColor(QStringLiteral("#F44336")));
}

TEST_F(ElementsUi, TheTabIconShowsItsCountOrItsQuietDot) {
  QQuickItem* icon = show("TabBadgeIcon { objectName: 'tab'; codePoint: 0xE0B7; count: host.count; quiet: host.quiet }",
                          "tab", "property int count: 0\nproperty bool quiet: false");
  ASSERT_NE(icon, nullptr);
  // The dot needs both quiet and a count of 0. As soon as there is a count the badge wins, so {1,
  // true} shows "1" and no dot.
  const struct {
    int count;
    bool quiet;
    bool badge;
    const char* text;
    bool dot;
  } cases[] = {
      {0, false, false, "0", false}, {0, true, false, "0", true},   {1, false, true, "1", false},
      {1, true, true, "1", false},   {99, true, true, "99", false}, {100, false, true, "99+", false},
  };
  // One icon goes through all the rows, so each row also checks that the state of the row before
  // is cleared: after the dot of {0, true}, the count 1 has to hide it again.
  for (const auto& c : cases) {
    m_window->setProperty("count", c.count);
    m_window->setProperty("quiet", c.quiet);
    EXPECT_EQ(shown(itemIn(icon, "tabCountBadge")), c.badge) << c.count << c.quiet;
    EXPECT_EQ(textOf(itemIn(icon, "tabCountText")), QString::fromLatin1(c.text)) << c.count;
    EXPECT_EQ(shown(itemIn(icon, "reiter-leiser-punkt")), c.dot) << c.count << c.quiet;
  }
}

TEST_F(ElementsUi, SomeoneWithoutBadgeGetsAnEmptyElementOfNoSize) {
  QQuickItem* row = show(
      "Row { objectName: 'row'\n"
      "  Text { objectName: 'name'; text: 'Anna' }\n"
      "  VerifiedBadge { objectName: 'badge'; userId: '@anna:example.org'; size: 15 } }",
      "row");
  ASSERT_NE(row, nullptr);
  QQuickItem* badge = itemIn(row, "badge");
  ASSERT_NE(badge, nullptr);
  EXPECT_FALSE(badge->property("verified").toBool());
  EXPECT_FALSE(badge->isVisible());
  EXPECT_EQ(badge->width(), 0);
  EXPECT_EQ(badge->height(), 0);
  // An invisible item takes no place in a Row, and the space before the mark belongs to the badge,
  // so the row ends where the name ends.
  EXPECT_EQ(row->width(), itemIn(row, "name")->width()) << "no gap after the name";
}

TEST_F(ElementsUi, AVerifiedUserGetsTheBadgeAfterAGap) {
  // The backend, the session and the stored badges are in place before the row is shown, so the
  // badges find the verified user when they are created.
  backend::AccountGraph& graph = backend::composeBackend(QStringLiteral("https://hs.example.org"));
  graph.mirrorService().setSession(QStringLiteral("@ich:example.org"), QStringLiteral("GERAET"),
                                   QStringLiteral("geheim"));
  chatlist::AccountChatList::Options options;
  // Nothing is asked here: the badges come from the stored cache.
  options.badgeServer = accounts::AccountServer::forHomeServer(QUrl(QStringLiteral("https://127.0.0.1:9")), {});
  chatlist::AccountChatList::of(graph, options)
      .badges()
      .restore(Json::parse(R"({"verified":{"@anna:example.org":"x"}})"));

  QQuickItem* row = show(
      "Column { objectName: 'rows'\n"
      "  Row { objectName: 'anna'; Text { objectName: 'name'; text: 'Anna' }\n"
      "    VerifiedBadge { objectName: 'badge'; userId: '@anna:example.org'; size: 15 } }\n"
      "  Row { objectName: 'other'; VerifiedBadge { objectName: 'badge'; userId: '@anna:elsewhere.org'; size: 15 } } }",
      "rows");
  ASSERT_NE(row, nullptr);
  QQuickItem* anna = itemIn(itemIn(row, "anna"), "badge");
  ASSERT_NE(anna, nullptr);
  EXPECT_TRUE(anna->property("verified").toBool());
  EXPECT_TRUE(anna->isVisible());
  // The width includes the gap: 4 before the mark and 15 for the mark make 19, while the height is
  // just the 15.
  EXPECT_EQ(anna->width(), 4 + 15);
  EXPECT_EQ(anna->height(), 15);
  QQuickItem* icon = itemIn(anna, "verifiedIcon");
  ASSERT_TRUE(shown(icon));
  EXPECT_EQ(icon->x(), 4) << "the gap before the mark";
  EXPECT_EQ(icon->property("color").value<QColor>(), QColor(QStringLiteral("#3B9EFF")));
  // The same local part on another server is someone else.
  QQuickItem* other = itemIn(itemIn(row, "other"), "badge");
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->property("verified").toBool());
  EXPECT_EQ(other->width(), 0);

  // The steps run against the order of the set-up: the shown rows first, then the chat list, which
  // still needs the graph, and the backend that owns the installed state last.
  nextCase();
  chatlist::endAccountChatList(graph);
  backend::DizBackend::uninstall();
}

TEST_F(ElementsUi, TheUserRowNamesTheUserOrTheDeletedAccount) {
  // A display name that is missing or only blanks falls back to the local part of the id without
  // its "@". A deleted account keeps its name as the title and has the notice in place of the id
  // below it.
  const struct {
    const char* user;
    const char* title;
    const char* subtitle;
    bool deleted;
  } cases[] = {
      {"{userId: '@anna:example.org', displayName: 'Anna Berg'}", "Anna Berg", "@anna", false},
      {"{userId: '@anna:example.org', displayName: '  '}", "anna", "@anna", false},
      {"{userId: '@anna:example.org'}", "anna", "@anna", false},
      {"{userId: '@bert:example.org', displayName: 'Bert', deleted: true}", "Bert", "Konto gelöscht", true},
  };
  for (const auto& c : cases) {
    // The parentheses make QML read the braces as an object; without them they would open a block
    // of statements.
    const QByteArray element = QByteArray("UserTile { objectName: 'tile'; user: (") + c.user + ") }";
    QQuickItem* tile = show(element, "tile");
    ASSERT_NE(tile, nullptr) << c.user;
    QQuickItem* title = itemIn(tile, "userTileTitle");
    QQuickItem* subtitle = itemIn(tile, "userTileSubtitle");
    // The expected texts are UTF-8: read as Latin-1, the "ö" of the notice would turn into two
    // characters.
    EXPECT_EQ(textOf(title), QString::fromUtf8(c.title)) << c.user;
    EXPECT_EQ(textOf(subtitle), QString::fromUtf8(c.subtitle)) << c.user;
    EXPECT_EQ(QQmlProperty::read(title, QStringLiteral("font.strikeout")).toBool(), c.deleted) << c.user;
    EXPECT_EQ(QQmlProperty::read(subtitle, QStringLiteral("font.italic")).toBool(), c.deleted) << c.user;
    // Deleted accounts are dimmed part by part: both texts to 0.45 and the avatar, further down,
    // to 0.4.
    EXPECT_DOUBLE_EQ(title->opacity(), c.deleted ? 0.45 : 1.0) << c.user;
    EXPECT_DOUBLE_EQ(subtitle->opacity(), c.deleted ? 0.45 : 1.0) << c.user;
    QQuickItem* avatar = itemIn(tile, "userTileAvatar");
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->width(), 48);
    EXPECT_DOUBLE_EQ(avatar->opacity(), c.deleted ? 0.4 : 1.0) << c.user;
    EXPECT_EQ(QQmlProperty::read(itemIn(avatar, "avatarInitials"), QStringLiteral("font.pixelSize")).toInt(), 18);
    // None of these rows is given a trailing component, so no place for one may show.
    EXPECT_FALSE(shown(itemIn(tile, "userTileTrailing")));
    nextCase();
  }
}

TEST_F(ElementsUi, TheUserRowIsTappedByMouseAndKeyAndShowsItsTrailingPart) {
  // Each tap raises a counter on the window, so the test sees not just that a tap arrived but also
  // whether one was reported twice.
  QQuickItem* tile = show(
      "UserTile { objectName: 'tile'; width: 400; user: ({userId: '@anna:example.org'})\n"
      "  onTapped: host.taps = host.taps + 1\n"
      "  trailing: Component { Button { objectName: 'remove'; text: 'Kontakt entfernen' } } }",
      "tile", "property int taps: 0");
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(shown(itemIn(tile, "userTileTrailing")));
  QQuickItem* remove = itemIn(tile, "remove");
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(textOf(remove), QStringLiteral("Kontakt entfernen"));

  // The click lands on the title, which shows that the text does not keep the tap from the row,
  // and it stays clear of the button at the end.
  click(m_window, itemIn(tile, "userTileTitle"));
  EXPECT_EQ(m_window->property("taps").toInt(), 1);
  // Key events go to the item with the focus, so the row must have it before the keys are sent.
  ASSERT_TRUE(diz::testing::tabInto(m_window, tile));
  ASSERT_TRUE(tile->hasActiveFocus());
  // Return and the keypad's Enter are different keys in Qt and both have to work: one click and
  // two keys make 3 taps.
  QTest::keyClick(m_window, Qt::Key_Return);
  QTest::keyClick(m_window, Qt::Key_Enter);
  EXPECT_EQ(m_window->property("taps").toInt(), 3);
}

}  // namespace
}  // namespace diz::elements
