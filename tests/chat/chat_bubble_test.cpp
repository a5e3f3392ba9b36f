// How one message is drawn: the colours readable on a bubble, the sender colours, the frames of
// images and videos, durations, the bubble's corners from the theme and the key give-up test.
#include "backend/base/json.h"
#include "chat/bubble/bubble_rules.h"
#include "chat/bubble/bubble_values.h"
#include "chat/key_give_up_registry.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDateTime>

#include <chrono>
#include <stdexcept>

namespace {

using namespace diz::chat::bubble;
using namespace std::chrono_literals;

// Builds the colour from all four bytes of 0xAARRGGBB. QColor's own constructor from a QRgb
// ignores the alpha byte and gives an opaque colour, so 0xB3FFFFFF would become plain white there
// and the semi-transparent cases in these tables could not be told from opaque ones.
QColor argb(QRgb value) { return QColor::fromRgba(value); }

// The five colours are filled in by position and are all QColors, so a changed field order in
// BubblePalette would still compile and would mix them up silently. Each colour passed here
// differs from the others unless a test makes two equal on purpose, which lets an expected value
// say which palette entry was picked.
BubblePalette paletteWithOwn(QRgb own, QRgb primary = 0xFF1E88E5) {
  return BubblePalette{argb(primary), argb(0xFFFFFFFF), argb(0xFF9E9E9E), argb(0xFF757575), argb(own)};
}

// The expected numbers fit the square root of 0.299 r² + 0.587 g² + 0.114 b² with channels from 0
// to 1. Pure red gives √0.299 = 0.5468, where a plain weighted sum would give 0.299. For
// 0xFFDCF8C6 the sum is about 0.2226 + 0.5552 + 0.0687 = 0.8465, whose root is 0.920.
TEST(BubbleColours, PerceivedBrightnessOfKnownColours) {
  const struct {
    QRgb colour;
    double brightness;
  } cases[] = {
      {0xFF000000, 0.0}, {0xFFFFFFFF, 1.0}, {0xFF1E88E5, 0.5136}, {0xFFFF0000, 0.5468}, {0xFFDCF8C6, 0.9201},
  };
  for (const auto& c : cases) {
    // std::hex makes a failing colour print in the notation of the table instead of as a decimal
    // number.
    EXPECT_NEAR(perceivedBrightness(argb(c.colour)), c.brightness, 0.001) << std::hex << c.colour;
  }
}

// These are the contrast ratio and relative luminance of WCAG: (lighter + 0.05) / (darker + 0.05).
// Black and white give 1.05 / 0.05 = 21 in either argument order, and a colour against itself
// gives 1, the lowest value possible.
TEST(BubbleColours, ContrastRatioIsLighterOverDarkerOfTheLuminances) {
  EXPECT_NEAR(contrastRatio(argb(0xFF000000), argb(0xFFFFFFFF)), 21.0, 0.001);
  EXPECT_NEAR(contrastRatio(argb(0xFFFFFFFF), argb(0xFF000000)), 21.0, 0.001);
  EXPECT_NEAR(contrastRatio(argb(0xFF777777), argb(0xFF777777)), 1.0, 0.001);
  // The accent against the pale green of a light theme's own bubble.
  EXPECT_NEAR(contrastRatio(argb(0xFF1E88E5), argb(0xFFDCF8C6)), 3.20, 0.01);
  // Pins the luminance that goes into the 3.20 above, so that a failure there can be traced to the
  // luminance or to the ratio: 3.20 × (0.2355 + 0.05) − 0.05 puts the pale green at about 0.86.
  EXPECT_NEAR(relativeLuminance(argb(0xFF1E88E5)), 0.2355, 0.001);
}

// The alpha is part of the expectation, since rgba() is compared whole. The secondary white has
// alpha 0xB3, 179 of 255 or 70 %, while the main white is opaque. On a pale bubble both texts are
// translucent, 0xDD for the main one and 0x8A for the secondary one.
TEST(BubbleColours, OwnTextIsWhiteOnDarkAndBlackOnPaleBubbles) {
  const struct {
    QRgb own;
    QRgb main;
    QRgb secondary;
  } cases[] = {
      // Brightness 0.51: white.
      {0xFF1E88E5, 0xFFFFFFFF, 0xB3FFFFFF},
      // Pale, brightness above 0.6: black at 87 % and 54 %.
      {0xFFDCF8C6, 0xDD000000, 0x8A000000},
      {0xFF000000, 0xFFFFFFFF, 0xB3FFFFFF},
  };
  for (const auto& c : cases) {
    const OwnBubbleText text = ownBubbleText(argb(c.own));
    EXPECT_EQ(text.main.rgba(), c.main) << std::hex << c.own;
    EXPECT_EQ(text.secondary.rgba(), c.secondary) << std::hex << c.own;
  }
}

// In this table the body is white in each row, because the dark own fill yields white just as the
// palette's text colour does. The secondary colour is what tells the rows apart: it comes from the
// bubble's fill for an own message outside a channel, is 0xFF9E9E9E for someone else's, and is
// 0xFF757575 in a channel whoever wrote it.
TEST(BubbleColours, BodyAndSecondaryColoursByPlace) {
  const BubblePalette palette = paletteWithOwn(0xFF1E88E5);
  const struct {
    BubblePlace place;
    QRgb body;
    QRgb secondary;
  } cases[] = {
      {{.isChannel = false, .isOwn = true}, 0xFFFFFFFF, 0xB3FFFFFF},
      {{.isChannel = false, .isOwn = false}, 0xFFFFFFFF, 0xFF9E9E9E},
      {{.isChannel = true, .isOwn = true}, 0xFFFFFFFF, 0xFF757575},
      {{.isChannel = true, .isOwn = false}, 0xFFFFFFFF, 0xFF757575},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bodyTextColour(palette, c.place).rgba(), c.body);
    EXPECT_EQ(secondaryTextColour(palette, c.place).rgba(), c.secondary);
  }
  // The body of an own message on a pale bubble is black at 87 %, in the channel the palette's.
  const BubblePalette pale = paletteWithOwn(0xFFDCF8C6);
  // The pale fill separates what the table above cannot: the same own message takes its body
  // colour from the fill outside a channel and from the palette inside one, so the channel flag
  // has to be looked at before the owner.
  EXPECT_EQ(bodyTextColour(pale, {.isChannel = false, .isOwn = true}).rgba(), 0xDD000000);
  EXPECT_EQ(bodyTextColour(pale, {.isChannel = true, .isOwn = true}).rgba(), 0xFFFFFFFF);
}

// A read message gets the primary colour if that contrasts enough with the own bubble, otherwise
// opaque black or white by the fill's brightness. The primary passes at 3.20, fails on its own
// colour at 1.0 and fails for 0xFFB0C4DE on 0xFFF0F0F0 at about 1.56, so the limit lies between
// 1.56 and 3.20. A channel skips this test. Unread states use translucent colours for own messages
// and the opaque secondary grey for those of others.
TEST(BubbleColours, SendStateColours) {
  const struct {
    const char* what;
    BubblePalette palette;
    BubblePlace place;
    bool isRead;
    QRgb colour;
  } cases[] = {
      {"read on a pale bubble, primary contrasts 3.20", paletteWithOwn(0xFFDCF8C6), {false, true}, true, 0xFF1E88E5},
      {"read, primary on its own colour: white on dark", paletteWithOwn(0xFF1E88E5), {false, true}, true, 0xFFFFFFFF},
      {"read, primary too close to a pale bubble: black",
       paletteWithOwn(0xFFF0F0F0, 0xFFB0C4DE),
       {false, true},
       true,
       0xFF000000},
      {"read in a channel: primary whatever the fill", paletteWithOwn(0xFF1E88E5), {true, true}, true, 0xFF1E88E5},
      {"unread own on a dark bubble: white at 70 %", paletteWithOwn(0xFF1E88E5), {false, true}, false, 0xB3FFFFFF},
      {"unread own on a pale bubble: black at 70 %", paletteWithOwn(0xFFDCF8C6), {false, true}, false, 0xB3000000},
      {"unread own in a channel: text primary at 70 %", paletteWithOwn(0xFFDCF8C6), {true, true}, false, 0xB3FFFFFF},
      {"unread of another member", paletteWithOwn(0xFF1E88E5), {false, false}, false, 0xFF9E9E9E},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sendStateColour(c.palette, c.place, c.isRead).rgba(), c.colour) << c.what;
  }
}

// The state is decided before the read flag: "sending" and "error" keep their icons even with the
// flag set to true. The flag counts once the message is "synced", where it turns the one tick into
// two.
TEST(BubbleColours, SendStateIcons) {
  EXPECT_EQ(sendStateIcon(QStringLiteral("sending"), true), SendStateIcon::clock);
  EXPECT_EQ(sendStateIcon(QStringLiteral("error"), true), SendStateIcon::errorOutline);
  EXPECT_EQ(sendStateIcon(QStringLiteral("synced"), false), SendStateIcon::tick);
  EXPECT_EQ(sendStateIcon(QStringLiteral("synced"), true), SendStateIcon::doubleTick);
}

// The colour must depend on the id alone, so that a sender looks the same in each place and after
// each start. The remainder of the sum is the index into seven fixed colours, and reordering those
// would recolour people.
TEST(BubbleColours, SenderColourBySumOfCodeUnitsModuloSeven) {
  // "a" is 97 = 13 × 7 + 6; "h" is 104 = 14 × 7 + 6; "b" is 98, remainder 0.
  EXPECT_EQ(senderColour(QStringLiteral("a")), senderColour(QStringLiteral("h")));
  EXPECT_EQ(senderColour(QStringLiteral("a")).rgba(), 0xFFA1887Fu);
  EXPECT_EQ(senderColour(QStringLiteral("b")).rgba(), 0xFF4FC3F7u);
  EXPECT_NE(senderColour(QStringLiteral("a")), senderColour(QStringLiteral("b")));
  // Code units, not code points: a surrogate pair counts twice.
  const QString pair = QString::fromUtf8("\xF0\x9F\x91\x8D");
  // The pair is 0xD83D and 0xDC4D, so the sum is 55357 + 56397 = 111754 with remainder 6. The code
  // point itself, 0x1F44D = 128077, has remainder 5 and would pick another colour, which is how
  // the test tells the two ways of counting apart.
  const quint64 sum = quint64(pair.at(0).unicode()) + pair.at(1).unicode();
  const QRgb expected[] = {0xFF4FC3F7, 0xFF81C784, 0xFFFFB74D, 0xFFBA68C8, 0xFFE57373, 0xFF4DD0E1, 0xFFA1887F};
  EXPECT_EQ(senderColour(pair).rgba(), expected[sum % 7]);
  // Two full ids whose sums differ by 7.
  EXPECT_EQ(senderColour(QStringLiteral("@anna:example.org")), senderColour(QStringLiteral("@auna:example.org")));
}

// An image is shrunk into a box of 300 by 400 with its proportions kept, and a smaller one is not
// enlarged. 600 × 400 is halved to fit the width, 300 × 1600 is quartered to fit the height and
// becomes 75 × 400. A missing, zero or negative side gives no frame at all, so nothing divides by
// it.
TEST(BubbleFrames, ImageFrames) {
  const struct {
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<QSizeF> frame;
  } cases[] = {
      {600, 400, QSizeF(300, 200)},      {100, 100, QSizeF(100, 100)},
      {300, 400, QSizeF(300, 400)},      {300, 1600, QSizeF(75, 400)},
      {std::nullopt, 400, std::nullopt}, {600, 0, std::nullopt},
      {-5, 100, std::nullopt},           {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // The -1 stands for a missing side in the failure text alone; the function itself receives the
    // empty optional.
    EXPECT_EQ(imageFrameSize(c.width, c.height), c.frame) << c.width.value_or(-1) << " x " << c.height.value_or(-1);
  }
}

// The first three numbers follow from the image count: at most 6 are shown, in at most 3 columns,
// and the third is the rest, so 9 images give 6, 3 and 3, and 7 give 6, 3 and 1. Outside a channel
// the 8 and the 64 swap places between own messages and those of others. In a channel the layout
// is the same for both, with 58 and 12.
TEST(BubbleFrames, PhotoCollages) {
  const struct {
    const char* name;
    int images;
    bool own;
    bool channel;
    bool showSender;
    PhotoCollageLayout layout;
  } cases[] = {
      {"two of another", 2, false, false, true, {2, 2, 0, false, 8, 64, true, true}},
      {"three, own", 3, true, false, true, {3, 3, 0, true, 64, 8, true, false}},
      {"six, own, no sender", 6, true, false, false, {6, 3, 0, true, 64, 8, true, false}},
      {"nine in a channel", 9, false, true, true, {6, 3, 3, false, 58, 12, false, true}},
      {"nine, own in a channel", 9, true, true, true, {6, 3, 3, false, 58, 12, false, true}},
      {"seven, later in a run", 7, false, false, false, {6, 3, 1, false, 8, 64, true, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(photoCollageLayout(c.images, c.own, c.channel, c.showSender), c.layout) << c.name;
  EXPECT_EQ(kCollageWidth, 258);
}

// Each side is taken from the thumbnail if it is given and from the video otherwise, so the last
// row mixes a thumbnail height with a video width. A thumbnail side of 0 counts as given: it does
// not fall through to 1920 × 1080 but ends at the default 240 × 180. 1920 × 1080 shrinks by 300 /
// 1920 to 300 × 168.75, and 200 × 100 is left at its size.
TEST(BubbleFrames, VideoTiles) {
  const struct {
    std::optional<qint64> thumbnailWidth, thumbnailHeight, width, height;
    QSizeF tile;
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, QSizeF(240, 180)},
      {0, 0, 1920, 1080, QSizeF(240, 180)},
      {std::nullopt, std::nullopt, 1920, 1080, QSizeF(300, 168.75)},
      {320, 180, 1920, 1080, QSizeF(300, 168.75)},
      {200, 100, std::nullopt, std::nullopt, QSizeF(200, 100)},
      {std::nullopt, 100, 200, std::nullopt, QSizeF(200, 100)},
  };
  for (const auto& c : cases) EXPECT_EQ(videoTileSize(c.thumbnailWidth, c.thumbnailHeight, c.width, c.height), c.tile);
}

// Minutes run on past the hour, so 75 minutes are "75:00". Fractions of a second are cut off, not
// rounded: 59999 ms must stay "0:59", as rounding would carry it to 60. A negative duration is
// shown as zero.
TEST(BubbleFrames, DurationTexts) {
  const struct {
    std::chrono::milliseconds duration;
    const char* text;
  } cases[] = {
      {7s, "0:07"}, {12min + 30s, "12:30"}, {75min, "75:00"}, {0ms, "0:00"}, {59999ms, "0:59"}, {-3s, "0:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(durationText(c.duration), QString::fromLatin1(c.text));
}

// The leading # is required, blanks around the text are not an error, and three, six or eight
// digits are taken. With three, each digit is doubled and the colour is opaque; with eight, the
// first two are the alpha. Anything else yields no value, so the caller can tell a bad style from
// a real colour.
TEST(BubbleStyle, StyleColoursExpandShortForms) {
  const struct {
    const char* text;
    std::optional<QRgb> colour;
  } cases[] = {
      {"#abc", 0xFFAABBCC},   {"#ABC", 0xFFAABBCC},  {"#1E88E5", 0xFF1E88E5}, {"#42000000", 0x42000000},
      {" #fff ", 0xFFFFFFFF}, {"abc", std::nullopt}, {"#ab", std::nullopt},   {"#abcg", std::nullopt},
      {"#xyz", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<QColor> parsed = parseStyleColour(QString::fromLatin1(c.text));
    // ASSERT and not EXPECT: once both sides agree on having a value, reading the expected colour
    // below is valid whenever the parsed one exists.
    ASSERT_EQ(parsed.has_value(), c.colour.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(parsed->rgba(), *c.colour) << c.text;
    }
  }
}

TEST(BubbleStyle, CornersBorderAndShadow) {
  // No style: 18 everywhere but the sender's bottom corner, no border, no shadow.
  const BubbleDecoration plainOwn = bubbleDecoration({}, true, 18);
  EXPECT_EQ(plainOwn.topLeft, 18);
  EXPECT_EQ(plainOwn.topRight, 18);
  EXPECT_EQ(plainOwn.bottomRight, 4);
  EXPECT_EQ(plainOwn.bottomLeft, 18);
  EXPECT_FALSE(plainOwn.borderColour);
  EXPECT_FALSE(plainOwn.hasShadow);
  // A different base radius shows which corners follow it: the sender's bottom corner stays at 4
  // while the others go from 18 to 12. That corner is on the right for an own message and on the
  // left for someone else's.
  const BubbleDecoration plainOther = bubbleDecoration({}, false, 12);
  EXPECT_EQ(plainOther.bottomLeft, 4);
  EXPECT_EQ(plainOther.bottomRight, 12);
  EXPECT_EQ(plainOther.topLeft, 12);

  // The values are whole numbers, fractions and texts in one map, so the decoration has to convert
  // each QVariant and not expect one type. Each radius is different, which shows any two corners
  // that were swapped.
  const QVariantMap style{{QStringLiteral("r_tl"), 10},
                          {QStringLiteral("r_tr"), 11.5},
                          {QStringLiteral("r_bo"), 2},
                          {QStringLiteral("r_bt"), 20},
                          {QStringLiteral("border_color"), QStringLiteral("#abc")},
                          {QStringLiteral("border_width"), 1.5},
                          {QStringLiteral("shadow_blur"), 6}};
  // For a message of someone else "r_bo" ends up at the bottom left, where the plain bubble has
  // its small corner, and "r_bt" at the bottom right. The base radius of 18 is passed but not
  // used, since the style names each corner.
  const BubbleDecoration other = bubbleDecoration(style, false, 18);
  EXPECT_EQ(other.topLeft, 10);
  EXPECT_EQ(other.topRight, 11.5);
  EXPECT_EQ(other.bottomLeft, 2);
  EXPECT_EQ(other.bottomRight, 20);
  ASSERT_TRUE(other.borderColour);
  // The short form is the opaque long one, never a transparent colour.
  EXPECT_EQ(other.borderColour->rgba(), 0xFFAABBCCu);
  EXPECT_EQ(other.borderWidth, 1.5);
  EXPECT_TRUE(other.hasShadow);
  EXPECT_EQ(other.shadowBlur, 6);
  // The style sets just the blur, so this colour and the offset below are the defaults that come
  // with a shadow.
  EXPECT_EQ(other.shadowColour.rgba(), 0x42000000u);
  EXPECT_EQ(other.shadowY, 2);

  // A border needs both its colour and its width; a shadow takes its own colour and offset.
  const QVariantMap partial{{QStringLiteral("border_color"), QStringLiteral("#fff")},
                            {QStringLiteral("shadow_blur"), QStringLiteral("4")},
                            {QStringLiteral("shadow_color"), QStringLiteral("#80112233")},
                            {QStringLiteral("shadow_y"), 3}};
  const BubbleDecoration own = bubbleDecoration(partial, true, 18);
  // The colour is valid but there is no width with it, and the border is left out as a whole
  // instead of getting a default width.
  EXPECT_FALSE(own.borderColour);
  EXPECT_EQ(own.shadowColour.rgba(), 0x80112233u);
  EXPECT_EQ(own.shadowY, 3);
  EXPECT_EQ(own.shadowBlur, 4);
}

TEST(BubbleKeys, GivenUpAfterThreeAttemptsAndSevenDays) {
  // Noon keeps the moment away from a change of day, and the same `now` feeds both the stored
  // lines and the registry's clock, so the differences of 6, 7 and 30 days are exact whenever and
  // wherever the test runs.
  const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::LocalTime);
  const qint64 today = diz::chat::KeyGiveUpRegistry::todayEpochDay(now);
  // A line holds an id, a number of attempts and two day numbers. arg() replaces both %1 with the
  // same day, so the result does not hang on which of the two days is counted from. "six" misses
  // by a day, "seven" meets both limits exactly, and "twice" is old enough but has one attempt too
  // few.
  const QStringList lines{
      QStringLiteral("six|3|%1|%1").arg(today - 6),
      QStringLiteral("seven|3|%1|%1").arg(today - 7),
      QStringLiteral("twice|2|%1|%1").arg(today - 30),
  };
  diz::backend::StringListPrefs prefs;
  // The key asked for is ignored and the same lines come back each time. They are captured by
  // reference and so must outlive the registry, as they do by being declared before it.
  prefs.read = [&lines](const QString&) { return QStringList(lines); };
  const diz::chat::KeyGiveUpRegistry registry(prefs, diz::backend::Clock([&now] { return QDateTime(now); }, {}));
  EXPECT_FALSE(isKeyGivenUp(registry, QStringLiteral("six")));
  EXPECT_TRUE(isKeyGivenUp(registry, QStringLiteral("seven")));
  EXPECT_FALSE(isKeyGivenUp(registry, QStringLiteral("twice")));
  // An id without a line, and likewise an empty id, counts as not given up, so a key that was not
  // asked for yet can still be requested.
  EXPECT_FALSE(isKeyGivenUp(registry, QStringLiteral("unknown")));
  EXPECT_FALSE(isKeyGivenUp(registry, QString()));
}

TEST(BubbleRead, AReceiptAtOrAfterTheMessageReadsIt) {
  const QString kOwn = QStringLiteral("@ich:hs");
  const QDateTime sent = QDateTime::fromMSecsSinceEpoch(1'000'000, Qt::UTC);
  // "$m" is unknown to this look-up on purpose. A receipt on the message itself must therefore
  // count by its id, without a time being found for it.
  const diz::chat::MessageTimeLookup times = [sent](const QString& eventId) -> std::optional<QDateTime> {
    if (eventId == QStringLiteral("$later")) return sent.addSecs(5);
    if (eventId == QStringLiteral("$earlier")) return sent.addSecs(-5);
    return std::nullopt;
  };
  const auto receipt = [](const char* eventId, const QDateTime& time) {
    return diz::backend::ReceiptMap{{QStringLiteral("@bert:hs"), {QString::fromLatin1(eventId), time}}};
  };
  // The time in the receipt does not decide. Here it lies 60 seconds before the message and the
  // message is still read, while "$earlier" below carries a time 60 seconds after it and leaves it
  // unread. What counts is the time of the event the receipt points to: sent + 5 s for "$later",
  // sent − 5 s for "$earlier".
  EXPECT_TRUE(isMessageRead(receipt("$m", sent.addSecs(-60)), QStringLiteral("$m"), sent, times, kOwn));
  EXPECT_TRUE(isMessageRead(receipt("$later", sent.addSecs(-60)), QStringLiteral("$m"), sent, times, kOwn));
  EXPECT_FALSE(isMessageRead(receipt("$earlier", sent.addSecs(60)), QStringLiteral("$m"), sent, times, kOwn));
  EXPECT_FALSE(isMessageRead({}, QStringLiteral("$m"), sent, times, kOwn));
  // The own receipt is no one else's reading.
  const diz::backend::ReceiptMap own{{kOwn, {QStringLiteral("$m"), sent}}};
  EXPECT_FALSE(isMessageRead(own, QStringLiteral("$m"), sent, times, kOwn));
  // A look-up that fails answers unread.
  const diz::chat::MessageTimeLookup failing = [](const QString&) -> std::optional<QDateTime> {
    // The exception has to be caught inside isMessageRead(). If it got out, the test would fail
    // instead of seeing false.
    throw std::runtime_error("weg");
  };
  EXPECT_FALSE(isMessageRead(receipt("$other", sent), QStringLiteral("$m"), sent, failing, kOwn));
}

// The address sits under "file" and not at the top level of the content, and that is what makes
// the media count as encrypted. The content and the parsed media are both set, since the source
// text is checked against the one and the sizes come from the other.
TEST(BubbleValues, MediaAndReplyValuesOfAMessage) {
  diz::backend::DizMessage message;
  message.eventId = QStringLiteral("$img");
  message.kind = diz::backend::DizMessageKind::image;
  const diz::Json content = diz::Json::parse(
      R"({"msgtype":"m.image","body":"b.png","file":{"url":"mxc://hs/s"},"info":{"w":600,"h":400,"mimetype":"image/png","duration":7000}})");
  message.content = content;
  message.media = diz::backend::DizMessage::parseMedia(content);
  const QVariantMap media = mediaValues(message);
  EXPECT_EQ(media.value(QStringLiteral("url")).toString(), QStringLiteral("mxc://hs/s"));
  EXPECT_TRUE(media.value(QStringLiteral("encrypted")).toBool());
  EXPECT_EQ(media.value(QStringLiteral("width")).toInt(), 600);
  EXPECT_EQ(media.value(QStringLiteral("height")).toInt(), 400);
  // A size that the content does not give stays null and does not become 0, so it can be told from
  // a size that was sent as 0.
  EXPECT_TRUE(media.value(QStringLiteral("thumbnailWidth")).isNull());
  EXPECT_EQ(media.value(QStringLiteral("durationMs")).toInt(), 7000);
  EXPECT_EQ(media.value(QStringLiteral("fileName")).toString(), QStringLiteral("b.png"));
  // Compared as parsed JSON, so that the order of the keys and the spacing of the written text do
  // not matter.
  EXPECT_EQ(diz::Json::parse(media.value(QStringLiteral("source")).toString().toStdString()), content);

  const QVariantMap reply = replyValues(message, QStringLiteral("Bert"), QStringLiteral("egal"));
  EXPECT_EQ(reply.value(QStringLiteral("eventId")).toString(), QStringLiteral("$img"));
  EXPECT_TRUE(reply.value(QStringLiteral("imageLike")).toBool());
  EXPECT_FALSE(reply.value(QStringLiteral("source")).toString().isEmpty());

  diz::backend::DizMessage text;
  text.kind = diz::backend::DizMessageKind::text;
  EXPECT_TRUE(mediaValues(text).isEmpty());
  EXPECT_FALSE(replyValues(text, {}, QStringLiteral("hi")).value(QStringLiteral("imageLike")).toBool());
  // A file whose media type is a picture counts as one.
  diz::backend::DizMessage file;
  file.kind = diz::backend::DizMessageKind::file;
  // The media has to exist before its type can be set, as the optional is empty in a new message.
  // The kind stays `file`, so the media type alone makes this one count as a picture.
  file.media = diz::backend::MessageMedia{};
  file.media->mimeType = QStringLiteral("image/jpeg");
  EXPECT_TRUE(isImageLike(file));
}

}  // namespace
