// One message's bubble offscreen, each form without a single QML warning: the chat and the
// channel layout for own and other messages, pictures, videos, files, deleted and unreadable
// messages, large emoji, stickers and reply quotes; what each shows and which gestures it has.

#include "chat/view/messages/message_image.h"
#include "chat/view/messages/message_image_cache.h"
#include "chat/view/messages/voice_player.h"
#include "png_bytes.h"
#include "qml_fixture.h"
#include "shots.h"
#include "window_input.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <optional>
#include "app_plugin_import.h"

namespace diz::chatview {
namespace {

// Builds bubbles from QML text and finds their parts by objectName, so tests depend on those names
// and not on the item tree. show() sets m_window, and item(), shown() and rightClick() work on
// that window, so a window has to be there before they are used. Tests with several cases call
// nextCase() between them, since show() accepts exactly one root object in the engine.
class BubbleUi : public testing::QmlFixture {
 protected:
  // A bubble with these properties in a window of its own; the bubble is "bubble".
  QQuickItem* show(const QByteArray& properties) {
    // The given properties land inside the MessageBubble after the defaults, separated by ';' or a
    // new line. QML refuses a property set twice, so a case can't give width, timeText, senderId,
    // senderName or eventId again.
    m_engine->loadData(
        "import QtQuick\nimport QtQuick.Controls\nimport Vynora.Chat\n"
        "ApplicationWindow { width: 640; height: 480; visible: true\n"
        "  MessageBubble { objectName: 'bubble'; width: 600; timeText: '14:05'; senderId: '@anna:example.org'\n"
        "    senderName: 'Anna'; eventId: '$e1'\n" +
        properties + "\n  }\n}\n");
    // Broken QML yields no root, and a root left from an earlier case makes two; both end as
    // nullptr, which callers assert on.
    if (m_engine->rootObjects().size() != 1) return nullptr;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    // Clicks and visibility checks need a window that is really on screen, so the bubble is handed
    // out after exposure.
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) return nullptr;
    return item("bubble");
  }
  QQuickItem* item(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  // Shown: visible in the window, which needs every ancestor visible.
  bool shown(const char* name) const {
    // A part that was not created and one that exists but is hidden both count as not shown.
    // isVisible() says nothing about opacity, size or clipping.
    QQuickItem* found = item(name);
    return found && found->isVisible();
  }
  // A point of the text on the link, as the text itself tells its links apart: the middle of the
  // points it places on that link.
  static std::optional<QPointF> pointOnLink(QQuickItem* text, const QString& link) {
    QList<QPointF> on;
    // Samples every second pixel, row by row. A link 20 wide and 16 high gives 8 rows of 10
    // points, and entry 40 is the first point of the fifth row.
    for (qreal y = 1; y < text->height(); y += 2) {
      for (qreal x = 1; x < text->width(); x += 2) {
        QString at;
        // linkAt is called by name through the meta object, which needs no private Qt Quick
        // header. Where no link lies the answer stays empty and matches none of the links asked
        // for.
        QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, at), Q_ARG(qreal, x), Q_ARG(qreal, y));
        if (at == link) on << QPointF(x, y);
      }
    }
    if (on.isEmpty()) return std::nullopt;
    // Taking a listed point instead of averaging them keeps the result on the link even when it
    // wraps over two lines; an average could fall between the pieces.
    return on.at(on.size() / 2);
  }
  // A right click where the target shows: it reaches the bubble's gestures there, or, on a
  // bubble without them (a deleted message), it is clicked as it is, to reach nothing.
  void rightClick(QQuickItem* target) {
    const QPointF centre(target->width() / 2, target->height() / 2);
    // The centre is in the target's coordinates and has to be mapped into those of the gesture
    // item, because clickThroughAt takes a point of the item it is given.
    if (QQuickItem* gestures = item("actionGestures")) {
      EXPECT_TRUE(
          diz::testing::clickThroughAt(m_window, gestures, gestures->mapFromItem(target, centre), Qt::RightButton));
      return;
    }
    QTest::mouseClick(m_window, Qt::RightButton, Qt::NoModifier, target->mapToScene(centre).toPoint());
  }
};

// Each case names parts that must be visible and parts that must not. Several set properties that
// the form has to ignore, such as the text and reactions of the deleted message.
TEST_F(BubbleUi, EveryFormShowsItsPartsWithoutWarnings) {
  // The lists refer to arrays that live as long as this table, so an entry's lists must not be
  // copied to somewhere that outlives the test.
  const struct {
    // Goes into each failure message, since the loop runs all cases from the same lines.
    const char* what;
    const char* properties;
    std::initializer_list<const char*> present;
    // Holds for parts missing from the tree as well as for hidden ones, so a misspelt name here
    // would pass unnoticed, while one in present fails.
    std::initializer_list<const char*> absent;
  } cases[] = {
      {"own text in a chat",
       "isOwn: true; displayText: 'Hallo'",
       {"messageText", "bubbleFrame", "sendStateIcon", "bubbleTime"},
       {"channelBorder", "redactedLine"}},
      {"other text in a chat",
       "displayText: 'Hallo'",
       {"messageText", "bubbleFrame", "bubbleSender", "bubbleAvatar"},
       {"sendStateIcon", "editedMarker", "unverifiedMarker"}},
      {"a text read with a key from the backup",
       "isUnverified: true; displayText: 'Hallo'",
       {"messageText", "bubbleFrame", "unverifiedMarker"},
       {"editedMarker"}},
      {"a text read with a key from the backup, in a channel",
       "isUnverified: true; isChannel: true; displayText: 'Hallo'",
       {"messageText", "channelBorder", "unverifiedMarker"},
       {}},
      {"own text in a channel",
       "isOwn: true; isChannel: true; displayText: 'Hallo'",
       {"messageText", "channelBorder", "bubbleSender"},
       {"sendStateIcon", "bubbleFrame", "mentionFill"}},
      {"other text in a channel, not first of its run",
       "isChannel: true; isFirstOfRun: false; displayText: 'Hallo'",
       {"messageText", "channelColumnTime"},
       {"bubbleHeader", "bubbleAvatar", "sendStateIcon"}},
      {"a mention in a channel", "isChannel: true; mentionsMe: true; displayText: '@du'", {"mentionFill"}, {}},
      {"an image",
       "kind: 'image'; media: ({url: 'mxc://hs/bild', encrypted: false, width: 600, height: 400})",
       {"messageImage", "imageLoading"},
       {"messageText"}},
      {"an image without media", "kind: 'image'; media: null", {"imageMissing"}, {"imageLoading"}},
      {"a video with thumbnail",
       "kind: 'video'; media: ({url: 'mxc://hs/v', hasThumbnail: true, durationMs: 7000, source: "
       "'{\"url\":\"mxc://hs/v\"}'})",
       {"videoTile", "videoPlay", "videoDuration"},
       {"fileRow", "videoOpening"}},
      {"a video without thumbnail",
       "kind: 'video'; media: ({url: 'mxc://hs/v', hasThumbnail: false})",
       {"fileRow", "fileIcon", "fileLabel"},
       {"videoTile"}},
      {"a file",
       "kind: 'file'; displayText: 'bericht.pdf'; media: ({url: 'mxc://hs/f'})",
       {"fileRow", "fileLabel"},
       {"messageText"}},
      {"an audio message",
       "kind: 'audio'; displayText: 'sprache.ogg'; media: ({url: 'mxc://hs/a', durationMs: 4500})",
       {"voiceRow", "voicePlay", "voiceTime"},
       {"fileRow", "voiceLoading"}},
      {"a deleted message",
       "isRedacted: true; isOwn: true; displayText: 'weg'; reactions: [{key: 'x', count: 1, own: false}]",
       {"redactedLine"},
       {"messageText", "bubbleTime", "reactionRow", "actionGestures", "sendStateIcon"}},
      {"an undecryptable message",
       "isUndecryptable: true; eventType: 'm.room.encrypted'",
       {"undecryptableLock", "undecryptableText"},
       {"messageText"}},
      {"large emoji",
       "emojiOnly: true; emojiPointSize: 64; displayText: '\\u{1F44D}'",
       {"bareMessage", "bareEmoji", "bareTime"},
       {"bubbleFrame", "stickerImage"}},
      {"own large emoji in a chat",
       "emojiOnly: true; isOwn: true; displayText: '\\u{1F44D}'",
       {"bareEmoji", "sendStateIcon"},
       {"bareSender"}},
      {"a sticker",
       "eventType: 'm.sticker'; kind: 'sticker'; stickerUrl: 'mxc://hs/sticker'; displayText: 'Katze'",
       {"bareMessage", "stickerImage", "bareSender"},
       {"bareEmoji", "bubbleFrame"}},
      {"a sticker without url",
       "eventType: 'm.sticker'; kind: 'sticker'; displayText: 'Katze'",
       {"bareEmoji"},
       {"stickerImage"}},
      {"a reply",
       "displayText: 'Ja'; replyTo: ({eventId: '$q', senderName: 'Bert', text: 'Kommst du?', imageLike: false})",
       {"replyQuote", "replyQuoteSender", "replyQuoteText"},
       {}},
      {"a reply to a photo",
       "displayText: 'Schön'; replyTo: ({eventId: '$p', senderName: 'Bert', text: 'x', imageLike: true, source: "
       "'{\"url\":\"mxc://hs/p\"}'})",
       {"replyQuote", "replyThumbnailPlaceholder"},
       {}},
      {"a calendar notice about to start",
       "isCalendarNotice: true; calendarNotice: ({title: 'Vorstand', when: '01.06.2026  18:00 - "
       "19:00', description: 'Haushalt', joinable: true, running: false})",
       {"calendarEventBubble", "calendarSender", "calendarTitle", "calendarWhen", "calendarDescription", "calendarJoin",
        "calendarTime"},
       {"bubbleFrame"}},
      {"an own calendar notice far ahead without a date line",
       "isCalendarNotice: true; isOwn: true; calendarNotice: ({title: 'Vorstand', when: '', description: '', "
       "joinable: false, running: false})",
       {"calendarEventBubble", "calendarTitle"},
       {"calendarSender", "calendarWhen", "calendarDescription", "calendarJoin"}},
      {"a state event",
       "eventType: 'm.room.member'; displayText: 'Anna ist beigetreten'",
       {"stateLine"},
       {"bubbleFrame"}},
  };
  for (const auto& c : cases) {
    QQuickItem* bubble = show(c.properties);
    // Ends the whole test, as the checks below need the bubble; the EXPECT checks let the
    // remaining parts and cases run on.
    ASSERT_NE(bubble, nullptr) << c.what;
    // show() gives the bubble a width but no height, so the height has to come from the content of
    // each form.
    EXPECT_GT(bubble->implicitHeight(), 0) << c.what;
    for (const char* name : c.present) EXPECT_TRUE(shown(name)) << c.what << ": " << name;
    for (const char* name : c.absent) EXPECT_FALSE(shown(name)) << c.what << ": " << name;
    // Clears the way for the next show(), which would otherwise find a second root and return
    // nullptr.
    nextCase();
  }
}

// Checks wording and choice of text: rich text wins over plain text, a quoted picture reads "Bild"
// whatever text it carries, and a duration becomes minutes and seconds. 750000 ms are 750 s, shown
// as 12:30; 4500 ms are cut to 00:04, not rounded up.
TEST_F(BubbleUi, TextsOfTheMessage) {
  const struct {
    const char* properties;
    const char* name;
    const char* text;
  } cases[] = {
      {"isEdited: true; displayText: 'x'", "editedMarker", "(bearbeitet)"},
      {"isEdited: true; isChannel: true; displayText: 'x'", "editedMarker", "(bearbeitet)"},
      {"isUnverified: true; displayText: 'x'", "unverifiedMarker", "Echtheit nicht bestätigt"},
      {"isUnverified: true; isChannel: true; displayText: 'x'", "unverifiedMarker", "Echtheit nicht bestätigt"},
      {"isRedacted: true", "redactedLine", "Nachricht gelöscht"},
      {"isUndecryptable: true", "undecryptableText", "Verschlüsselte Nachricht"},
      {"isUndecryptable: true; keyGivenUp: true", "undecryptableText",
       "Nicht mehr lesbar — der Schlüssel ist nicht mehr zu bekommen"},
      {"kind: 'video'; media: ({url: 'mxc://hs/v'})", "fileLabel", "Video"},
      {"kind: 'audio'; displayText: 'sprache.ogg'; media: ({url: 'mxc://hs/a', durationMs: 4500, source: "
       "'{\"url\":\"mxc://hs/a\",\"info\":{\"duration\":4500}}'})",
       "voiceTime", "00:04"},
      {"kind: 'video'; media: ({url: 'mxc://hs/v', hasThumbnail: true, durationMs: 750000})", "videoDuration", "12:30"},
      {"replyTo: ({eventId: '$p', senderName: 'Bert', text: 'x', imageLike: true})", "replyQuoteText", "Bild"},
      {"richText: '<b>fett</b>'; displayText: 'fett'", "messageText", "<b>fett</b>"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(show(c.properties), nullptr) << c.properties;
    // The expected texts hold umlauts and a dash, so they are read as UTF-8, while the ASCII item
    // names go through Latin-1.
    EXPECT_EQ(textOf(item(c.name)), QString::fromUtf8(c.text)) << c.properties;
    nextCase();
  }
}

TEST_F(BubbleUi, LargeEmojiTakeTheirPointSize) {
  for (const int size : {48, 64}) {
    ASSERT_NE(show(QByteArray("emojiOnly: true; displayText: 'x'; emojiPointSize: ") + QByteArray::number(size)),
              nullptr);
    QQuickItem* emoji = item("bareEmoji");
    ASSERT_NE(emoji, nullptr);
    // pointSize() is -1 for a font sized in pixels, so this also fails if the emoji is given a
    // pixel size.
    EXPECT_EQ(emoji->property("font").value<QFont>().pointSize(), size);
    nextCase();
  }
}

TEST_F(BubbleUi, OwnBubblesStandRightAndOthersLeft) {
  for (const bool own : {true, false}) {
    ASSERT_NE(show(own ? "isOwn: true; displayText: 'Hallo'" : "displayText: 'Hallo'"), nullptr);
    QQuickItem* frame = item("bubbleFrame");
    ASSERT_NE(frame, nullptr);
    const QPointF left = frame->mapToScene(QPointF(0, 0));
    // The bubble row is 600 wide and starts at the window's left edge, so 300 is its middle. The
    // text is short on purpose: a frame wider than half the row would start left of 300 even when
    // it stands at the right edge.
    EXPECT_EQ(left.x() > 300, own);
    nextCase();
  }
}

// Of the four links, link:0 leads to an address and link:1 to a user id. link:7 is beyond the two
// table entries and the last one bypasses the table, so neither may raise a signal.
TEST_F(BubbleUi, LinksOpenThroughTheLinkTableAndMentionsOnlyOutsideChannels) {
  for (const bool channel : {false, true}) {
    QQuickItem* bubble = show(QByteArray("richText: 'a <a href=\"link:0\">eins</a> b <a href=\"link:1\">zwei</a> c <a "
                                         "href=\"link:7\">drei</a> d <a href=\"https://elsewhere.example\">vier</a>'; "
                                         "linkTargets: ['https://example.org/x', '@bert:hs']") +
                              (channel ? "; isChannel: true" : ""));
    ASSERT_NE(bubble, nullptr);
    QSignalSpy links(bubble, SIGNAL(linkActivated(QString)));
    QSignalSpy mentions(bubble, SIGNAL(mentionTapped(QString)));
    QQuickItem* text = item("messageText");
    ASSERT_NE(text, nullptr);
    // Each link clicked where the text shows it.
    for (const char* link : {"link:0", "link:1", "link:7", "https://elsewhere.example"}) {
      const std::optional<QPointF> on = pointOnLink(text, QString::fromLatin1(link));
      // A point that is not found must stop the test here; otherwise a link that was not clicked
      // would look like one that rightly does nothing.
      ASSERT_TRUE(on) << link;
      ASSERT_TRUE(diz::testing::clickThroughAt(m_window, text, *on)) << link;
    }
    // Four clicks, one opened link: entry 0 of the table. In a channel link:1 counts neither as a
    // link nor as a mention.
    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(links.at(0).at(0).toString(), QStringLiteral("https://example.org/x"));
    EXPECT_EQ(mentions.count(), channel ? 0 : 1);
    // The spy is empty in a channel, and reading its first entry would be out of range.
    if (!channel) {
      EXPECT_EQ(mentions.at(0).at(0).toString(), QStringLiteral("@bert:hs"));
    }
    nextCase();
  }
}

TEST_F(BubbleUi, AReceivedPreviewShowsItsCardUnderTheTextAndATapOpensItsLink) {
  // The address stands in displayText but not in richText, so the shown text offers no link of its
  // own and the signal below has to come from the card. The line break ends displayText and lets
  // linkPreview follow.
  QQuickItem* bubble = show(
      "richText: 'Schau mal'; displayText: 'Schau mal https://example.org/a'\n"
      "    linkPreview: ({url: 'https://example.org/a', title: 'Ein Titel', description: 'Mehr dazu', host: "
      "'example.org', image: new ArrayBuffer(0), hasImage: false})");
  ASSERT_NE(bubble, nullptr);
  ASSERT_TRUE(shown("bubbleLinkPreview"));
  EXPECT_EQ(textOf(item("linkPreviewTitle")), QStringLiteral("Ein Titel"));
  EXPECT_EQ(textOf(item("linkPreviewHost")), QStringLiteral("example.org"));
  EXPECT_LE(item("bubbleLinkPreview")->width(), 300);
  QQuickItem* text = item("messageText");
  ASSERT_NE(text, nullptr);
  // Both edges are compared in window coordinates, since card and text may have different parents.
  // The card's top may touch the text's bottom edge but not lie above it.
  EXPECT_GE(item("bubbleLinkPreview")->mapToScene({0, 0}).y(), text->mapToScene({0, text->height()}).y())
      << "the card stands under the text";
  QSignalSpy links(bubble, SIGNAL(linkActivated(QString)));
  click(m_window, item("bubbleLinkPreview"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return links.count() == 1; }, 5000));
  EXPECT_EQ(links.at(0).at(0).toString(), QStringLiteral("https://example.org/a"));
  // The first window has to go before show() loads another; the spy and the item pointers above
  // belong to it and are not used after this.
  nextCase();

  // Without a preview there is no card.
  show("richText: 'Nur Text'; displayText: 'Nur Text'");
  EXPECT_FALSE(shown("bubbleLinkPreview"));
}

// The three forms with content are clicked through their gesture item. The deleted message has
// none, so rightClick() sends a plain click to the window, which must lead to no request.
TEST_F(BubbleUi, ARightClickAsksForActionsButNotOnADeletedMessage) {
  const struct {
    const char* properties;
    const char* target;
    int requests;
  } cases[] = {
      {"displayText: 'Hallo'", "messageText", 1},
      {"isChannel: true; displayText: 'Hallo'", "messageText", 1},
      {"emojiOnly: true; displayText: 'x'", "bareEmoji", 1},
      {"isRedacted: true", "redactedLine", 0},
  };
  for (const auto& c : cases) {
    QQuickItem* bubble = show(c.properties);
    ASSERT_NE(bubble, nullptr) << c.properties;
    QSignalSpy requested(bubble, SIGNAL(actionsRequested()));
    QQuickItem* target = item(c.target);
    ASSERT_NE(target, nullptr) << c.properties;
    rightClick(target);
    // Waiting for a count of 0 would succeed at once and prove nothing, so the deleted message
    // skips the wait and relies on the check after the events have run.
    if (c.requests > 0) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return requested.count() == c.requests; }, 5000));
    }
    // Lets pending events through before the final count, so a second request from the same click
    // would show up too.
    QCoreApplication::processEvents();
    EXPECT_EQ(requested.count(), c.requests) << c.properties;
    nextCase();
  }
}

TEST_F(BubbleUi, ALongPressAsksForActions) {
  QQuickItem* bubble = show("displayText: 'Hallo'");
  ASSERT_NE(bubble, nullptr);
  QSignalSpy requested(bubble, SIGNAL(actionsRequested()));
  QQuickItem* text = item("messageText");
  const QPoint centre = text->mapToScene(QPointF(text->width() / 2, text->height() / 2)).toPoint();
  // Pressed without a release: QTest::mouseClick would let go too early for a long press.
  QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, centre);
  // The long press fires while the button is held.
  EXPECT_TRUE(QTest::qWaitFor([&] { return requested.count() == 1; }, 5000));
  QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, centre);
}

// The sender tap must carry the sender's id and not the name, and the quote tap the id of the
// quoted message, '$quoted', not the bubble's own '$e1'.
TEST_F(BubbleUi, TapsOnSenderAndReplyQuote) {
  QQuickItem* bubble = show(
      "displayText: 'Ja'; replyTo: ({eventId: '$quoted', senderName: 'Bert', text: 'Kommst du?', imageLike: false})");
  ASSERT_NE(bubble, nullptr);
  QSignalSpy sender(bubble, SIGNAL(senderTapped(QString)));
  QSignalSpy quote(bubble, SIGNAL(replyQuoteTapped(QString)));
  click(m_window, item("bubbleSender"));
  click(m_window, item("replyQuote"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sender.count() == 1 && quote.count() == 1; }, 5000));
  EXPECT_EQ(sender.at(0).at(0).toString(), QStringLiteral("@anna:example.org"));
  EXPECT_EQ(quote.at(0).at(0).toString(), QStringLiteral("$quoted"));
}

// A coroutine keeps its own copy of what it is given.
QCoro::Task<std::optional<QByteArray>> answerWith(QByteArray bytes) {  // NOLINT(performance-unnecessary-value-param)
  // There is nothing to await, so the bytes are ready as soon as the caller awaits the task.
  co_return bytes;
}

TEST_F(BubbleUi, AnImageFillsItsFrameAndATapOpensTheViewer) {
  QQuickItem* bubble =
      show("kind: 'image'; displayText: 'bild.png'; media: ({url: 'mxc://hs/bild', width: 600, height: 400})");
  ASSERT_NE(bubble, nullptr);
  // Ignores which picture and size are asked for: each request gets the same red PNG of 60 x 40,
  // which has the 3:2 shape of the 600 x 400 named in the message.
  MessageImageCache cache([](const backend::MediaReference&, int, int, bool) {
    return answerWith(elements::testing::pngOf({60, 40}, Qt::red));
  });
  auto* picture = qobject_cast<MessageImage*>(item("messageImage"));
  ASSERT_NE(picture, nullptr);
  picture->setCache(&cache);
  // The item was created before this cache, so after the cache is set it has to be told to load
  // again.
  picture->reload();
  ASSERT_TRUE(QTest::qWaitFor([&] { return picture->status() == QStringLiteral("ready"); }, 10000));
  // 600 x 400 is halved to 300 x 200. The picture that arrives has 60 x 40 pixels, so the item's
  // size does not follow its pixel count.
  EXPECT_EQ(picture->width(), 300);
  EXPECT_EQ(picture->height(), 200);
  EXPECT_FALSE(shown("imageLoading"));

  QSignalSpy tapped(bubble, SIGNAL(imageTapped()));
  click(m_window, picture);
  // One tap has to do both: raise the signal once and bring up the viewer in the same window.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tapped.count() == 1 && shown("viewerImage"); }, 5000));
  EXPECT_EQ(textOf(item("viewerTitle")), QStringLiteral("bild.png"));
  // One picture: no counter.
  EXPECT_FALSE(shown("viewerCounter"));
  QTest::keyClick(m_window, Qt::Key_Escape);
  // Asks for more than shown() being false: after Escape the viewer's picture must no longer be
  // found in the window at all.
  EXPECT_TRUE(QTest::qWaitFor([&] { return item("viewerImage") == nullptr; }, 5000));
}

// Loads the viewer without a bubble around it, so show() is not used and m_window is set by hand
// for item() and shown(). The start index is beyond the list on purpose, to see it limited to the
// last picture.
TEST_F(BubbleUi, TheViewerStepsThroughItsPictures) {
  m_engine->loadData(
      "import QtQuick\nimport QtQuick.Controls\nimport Vynora.Chat\n"
      "ApplicationWindow { width: 640; height: 480; visible: true\n"
      "  ImageViewerScreen { objectName: 'viewer'; startIndex: 7; visible: true\n"
      "    images: [{eventId: '$1', url: 'mxc://hs/1', title: 'eins'}, {eventId: '$2', url: 'mxc://hs/2', title: "
      "'zwei'},\n"
      "             {eventId: '$3', url: 'mxc://hs/3', title: 'drei'}] } }\n");
  ASSERT_EQ(m_engine->rootObjects().size(), 1);
  m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("viewerTitle"); }, 5000));
  // Start index 7 of three shows the third.
  EXPECT_EQ(textOf(item("viewerTitle")), QStringLiteral("drei"));
  // The counter counts from 1, so index 2 of three reads "3 / 3". At either end the button that
  // would lead further is hidden.
  EXPECT_EQ(textOf(item("viewerCounter")), QStringLiteral("3 / 3"));
  EXPECT_FALSE(shown("viewerNext"));
  QTest::keyClick(m_window, Qt::Key_Left);
  EXPECT_EQ(textOf(item("viewerTitle")), QStringLiteral("zwei"));
  click(m_window, item("viewerPrevious"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return textOf(item("viewerTitle")) == QStringLiteral("eins"); }, 5000));
  EXPECT_FALSE(shown("viewerPrevious"));
  EXPECT_EQ(textOf(item("viewerCounter")), QStringLiteral("1 / 3"));
}

// Starts at the middle one of three pictures, so that a swipe has a neighbour on both sides.
TEST_F(BubbleUi, TheViewerZoomsByWheelAndKeysAndSwipesOnlyUnzoomed) {
  m_engine->loadData(
      "import QtQuick\nimport QtQuick.Controls\nimport Vynora.Chat\n"
      "ApplicationWindow { width: 640; height: 480; visible: true\n"
      "  ImageViewerScreen { objectName: 'viewer'; startIndex: 1; visible: true\n"
      "    images: [{eventId: '$1', url: 'mxc://hs/1', title: 'eins'}, {eventId: '$2', url: 'mxc://hs/2', title: "
      "'zwei'},\n"
      "             {eventId: '$3', url: 'mxc://hs/3', title: 'drei'}] } }\n");
  ASSERT_EQ(m_engine->rootObjects().size(), 1);
  m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("viewerTitle"); }, 5000));
  QObject* viewer = nullptr;
  // Searches all objects and not just items, since the viewer is needed here for its properties
  // alone.
  for (QObject* object : m_window->findChildren<QObject*>()) {
    if (object->objectName() == QStringLiteral("viewer")) viewer = object;
  }
  ASSERT_NE(viewer, nullptr);
  QQuickItem* zoomView = item("viewerZoom");
  ASSERT_NE(zoomView, nullptr);
  const auto zoom = [&] { return viewer->property("zoom").toDouble(); };
  // Drags in ten steps like a hand would, so the view sees a movement and not a single jump:
  // swipe(-200) goes from x 320 over 300, 280 and so on to 120 and lets go there.
  const auto swipe = [&](int dx) {
    const QPoint from(320, 300);
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 10; ++step) {
      QTest::mouseMove(m_window, from + QPoint(dx * step / 10, 0));
    }
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
  };

  // Unzoomed, a drag to the left shows the next picture and one to the right the previous.
  swipe(-200);
  // The page may still be settling after the release, so the title is waited for. The second swipe
  // must start from the third picture to prove the way back.
  EXPECT_TRUE(QTest::qWaitFor([&] { return textOf(item("viewerTitle")) == QStringLiteral("drei"); }, 5000));
  swipe(200);
  EXPECT_TRUE(QTest::qWaitFor([&] { return textOf(item("viewerTitle")) == QStringLiteral("zwei"); }, 5000));

  // The wheel zooms around the pointer; the picture grows with it and pans by dragging.
  const QPoint at(480, 360);
  // An angle delta of 120 is one notch of a usual wheel. sendEvent delivers it before returning,
  // so the zoom can be read without waiting.
  QWheelEvent wheel(at, m_window->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QGuiApplication::sendEvent(m_window, &wheel);
  EXPECT_DOUBLE_EQ(zoom(), 1.25);
  EXPECT_TRUE(viewer->property("zoomed").toBool());
  EXPECT_DOUBLE_EQ(item("viewerImage")->width(), zoomView->width() * 1.25);
  EXPECT_GT(zoomView->property("contentX").toDouble(), 0) << "the point under the pointer stays in place";
  EXPECT_TRUE(zoomView->property("interactive").toBool());

  // Zoomed, a drag pans and changes no page.
  swipe(-200);
  EXPECT_EQ(textOf(item("viewerTitle")), QStringLiteral("zwei"));

  // Keys: in, out, back to 1; the range ends at its limits. The open viewer has the keys.
  QTest::keyClick(m_window, Qt::Key_Plus);
  // Each step multiplies by 1.25 and does not add a fixed amount: two steps give 1.5625.
  EXPECT_DOUBLE_EQ(zoom(), 1.25 * 1.25);
  QTest::keyClick(m_window, Qt::Key_Minus);
  EXPECT_DOUBLE_EQ(zoom(), 1.25);
  QTest::keyClick(m_window, Qt::Key_0);
  EXPECT_DOUBLE_EQ(zoom(), 1);
  EXPECT_FALSE(viewer->property("zoomed").toBool());
  // From 1, seven steps reach about 4.77 and the eighth would pass 5, so twenty run well into the
  // limit. On the way down the eighth step from 5 would fall below 1 in the same way.
  for (int i = 0; i < 20; ++i) QTest::keyClick(m_window, Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(zoom(), 5);
  for (int i = 0; i < 20; ++i) QTest::keyClick(m_window, Qt::Key_Minus);
  EXPECT_DOUBLE_EQ(zoom(), 1);

  // Another picture starts unzoomed.
  QTest::keyClick(m_window, Qt::Key_Plus);
  QTest::keyClick(m_window, Qt::Key_Left);
  EXPECT_EQ(textOf(item("viewerTitle")), QStringLiteral("eins"));
  EXPECT_DOUBLE_EQ(zoom(), 1);
}

// A playback whose position the test moves; it records what it is told.
class SteeredPlayback : public AudioPlayback {
 public:
  explicit SteeredPlayback(QStringList* log) : m_log(log) {}
  // Any file is reported as 60 s long. The message in the test names 65 s, so the shown time tells
  // which of the two lengths is in use.
  void setFile(const QString&) override { emit durationChanged(60000); }
  void play() override {
    *m_log << QStringLiteral("spielen");
    emit playingChanged(true);
  }
  void pause() override {
    *m_log << QStringLiteral("pause");
    emit playingChanged(false);
  }
  void seek(qint64 positionMs) override {
    *m_log << QStringLiteral("springen %1").arg(positionMs);
    emit positionChanged(positionMs);
  }
  void reach(qint64 positionMs) { emit positionChanged(positionMs); }
  // Reports the stop before the end, so the player is no longer playing when it hears finished.
  void end() {
    emit playingChanged(false);
    emit finished();
  }

 private:
  // Not owned; the list has to live as long as the playback is given commands.
  QStringList* m_log;
};

// The same bytes for any media. They need not be playable, since SteeredPlayback does not open the
// file.
QCoro::Task<std::optional<QByteArray>> voiceFile(backend::MediaReference) { co_return QByteArray("OggS-sprache"); }

TEST_F(BubbleUi, TheVoicePlayersBarShowsThePlayedShareAndSeeksByTapAndDrag) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The length stands only in the source JSON here, with no durationMs beside it, so the 01:05
  // below has to be read from there.
  ASSERT_NE(show("kind: 'audio'; displayText: 'sprache.ogg'; media: ({url: 'mxc://hs/a', source: "
                 "'{\"url\":\"mxc://hs/a\",\"info\":{\"duration\":65000}}'})"),
            nullptr);
  auto* player = item("voiceRow")->property("player").value<VoicePlayer*>();
  ASSERT_NE(player, nullptr);
  QStringList log;
  // Filled when the player calls the factory below; the player then owns the object and this is a
  // mere view of it. It is used after playing() has turned true, by which time the playback
  // exists.
  SteeredPlayback* playback = nullptr;
  player->setParts({voiceFile,
                    [&log, &playback] {
                      auto made = std::make_unique<SteeredPlayback>(&log);
                      playback = made.get();
                      return made;
                    },
                    folder.path()});
  QQuickItem* bar = item("voiceSeekBar");
  QQuickItem* track = item("voiceTrack");
  QQuickItem* played = item("voiceProgress");
  ASSERT_TRUE(bar && track && played);
  // Before it plays: the length the message names, nothing played, nothing to seek in yet.
  EXPECT_EQ(textOf(item("voiceTime")), QStringLiteral("01:05"));
  EXPECT_EQ(played->width(), 0);
  click(m_window, bar);
  EXPECT_TRUE(log.isEmpty()) << "no file, no seeking";

  // Played: the file's own length, the time left while it plays.
  click(m_window, item("voiceButton"));
  // The file has to be fetched and stored before playback starts, hence the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->playing(); }, 10000));
  EXPECT_EQ(textOf(item("voiceTime")), QStringLiteral("01:00"));
  // 15 s of 60 s: 45 s are left and a quarter of the track is filled.
  playback->reach(15000);
  EXPECT_EQ(textOf(item("voiceTime")), QStringLiteral("00:45"));
  EXPECT_DOUBLE_EQ(played->width(), track->width() * 0.25);
  saveShot(m_window, QStringLiteral("voice-player"));

  const auto at = [&](double share) {
    return bar->mapToScene(QPointF(bar->width() * share, bar->height() / 2)).toPoint();
  };
  // Where the last seek went, and whether that is the share within the pixel a point is off.
  const auto seekedNear = [&](double share) {
    if (!log.last().startsWith(QStringLiteral("springen "))) return false;
    const double ms = log.last().mid(9).toDouble();
    return std::abs(ms - 60000 * share) <= 60000 / bar->width() + 1;
  };
  // A tap on the bar seeks to its place.
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, at(0.5));
  ASSERT_TRUE(seekedNear(0.5)) << log.last().toStdString();
  // Worked out from the logged position instead of a fixed 00:30, because one pixel decides the
  // second: a seek to 29900 leaves 00:30, one to 30100 leaves 00:29.
  EXPECT_EQ(textOf(item("voiceTime")), VoicePlayer::clockText(60000 - log.last().mid(9).toLongLong()));
  const QString tapped = log.last();

  // A drag shows where it points while held and seeks there once let go.
  QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, at(0.1));
  // Fourteen steps of 0.05 from 0.1 end at 0.8, where the bar is also let go.
  for (int step = 1; step <= 14; ++step) QTest::mouseMove(m_window, at(0.1 + step * 0.05));
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(played->width() - track->width() * 0.8) < 1; }, 5000))
      << played->width() << " of " << track->width();
  // Compares with the tap's entry, so neither the press nor any of the moves may have sent a seek.
  EXPECT_EQ(log.last(), tapped) << "no seeking while the bar is held";
  QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, at(0.8));
  ASSERT_TRUE(seekedNear(0.8)) << log.last().toStdString();
  EXPECT_NEAR(played->width(), track->width() * 0.8, 1);

  // Played to the end: back at the start, the whole length shown, a tap plays again.
  playback->end();
  EXPECT_FALSE(player->playing());
  // The player itself sends the playback back to 0 at the end, so the next play starts from the
  // beginning.
  EXPECT_EQ(log.last(), QStringLiteral("springen 0"));
  EXPECT_EQ(played->width(), 0);
  EXPECT_EQ(textOf(item("voiceTime")), QStringLiteral("01:00"));
  click(m_window, item("voiceButton"));
  // Checked without a wait: the file is already there, so playing again starts directly.
  EXPECT_EQ(log.last(), QStringLiteral("spielen"));
}

TEST(VoiceClock, MinutesTakeTwoDigitsAtLeast) {
  const struct {
    qint64 ms;
    const char* text;
  } cases[] = {{0, "00:00"}, {999, "00:00"}, {4500, "00:04"}, {65000, "01:05"}, {6000000, "100:00"}, {-5, "00:00"}};
  // Parts of a second are dropped, so 999 ms is still 00:00. 6000000 ms are 100 minutes: the
  // minutes grow to three digits and do not turn into hours. Negative times read as zero.
  for (const auto& c : cases) EXPECT_EQ(VoicePlayer::clockText(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

}  // namespace
}  // namespace diz::chatview
