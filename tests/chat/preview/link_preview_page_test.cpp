// Page heads, their text and the card's thumbnail, as fixtures; the composer's preview with its
// debounce, its close button and its send limit on a clock the test moves; a shared text's send.

#include "backend/base/one_shot.h"
#include "chat/composer/link_preview_service.h"
#include "chat/preview/html_preview.h"
#include "chat/preview/preview_thumbnail.h"
#include "chat/text/link_preview.h"

#include "manual_time.h"
#include "run_task.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::chat {
namespace {

using backend::testing::ManualClock;
using diz::testing::runTask;
using diz::testing::StartedTask;
using namespace std::chrono_literals;

// The base lies in the folder /a/, so the relative ../bild.jpg in the fixtures resolves to
// /bild.jpg at the root of the host.
const QUrl kPageBase(QStringLiteral("https://page.example/a/b.html"));

TEST(LinkPreviewPage, HeadFixtures) {
  // The title also says whether a summary is expected at all: without a title the parser returns
  // nothing, even if the page names an image. The other two fields are compared only when the case
  // gives them.
  struct Case {
    const char* name;
    const char* head;
    std::optional<const char*> title;
    std::optional<const char*> description;
    std::optional<const char*> image;
  };
  // Titles are taken from Open Graph first, then from the twitter name, then from the title tag;
  // blank content is passed over and the first filled tag wins. Image addresses have their
  // entities decoded before they are resolved, so &amp; becomes a plain & in the query; http and
  // private hosts are dropped without losing the summary. In the last case &#x41; and &#65; both
  // give A, while &euro; and the lone surrogate &#xD800; stay as they were written.
  const Case cases[] = {
      {"open graph first",
       "<meta property='og:title' content='OG'><meta name='twitter:title' content='TW'><title>T</title>", "OG",
       std::nullopt, std::nullopt},
      {"twitter then title", "<meta name=twitter:title content=TW><title>T</title>", "TW", std::nullopt, std::nullopt},
      {"title tag", "<TITLE lang=\"de\">  Nur   der\n Titel </TITLE>", "Nur der Titel", std::nullopt, std::nullopt},
      {"no title gives none", "<meta property='og:image' content='https://cdn.example/x.png'>", std::nullopt,
       std::nullopt, std::nullopt},
      {"blank content skipped, first wins",
       "<meta property='og:title' content='  '><meta property='og:title' content='Zweiter'>"
       "<meta property='og:title' content='Dritter'>",
       "Zweiter", std::nullopt, std::nullopt},
      {"description order",
       "<title>T</title><meta name='description' content='D'>"
       "<meta name='twitter:description' content='TD'>",
       "T", "TD", std::nullopt},
      {"relative image resolved", "<title>T</title><meta property='og:image' content='../bild.jpg?x=1&amp;y=2'>", "T",
       std::nullopt, "https://page.example/bild.jpg?x=1&y=2"},
      {"secure url preferred",
       "<title>T</title><meta property='og:image' content='https://cdn.example/a.png'>"
       "<meta property='og:image:secure_url' content='https://cdn.example/s.png'>",
       "T", std::nullopt, "https://cdn.example/s.png"},
      {"http image dropped", "<title>T</title><meta property='og:image' content='http://cdn.example/a.png'>", "T",
       std::nullopt, std::nullopt},
      {"private image host dropped", "<title>T</title><meta name='twitter:image' content='https://10.0.0.1/a.png'>",
       "T", std::nullopt, std::nullopt},
      {"attribute case and quotes", "<META NAME=\"OG:TITLE\" CONTENT=\"Gross\">", "Gross", std::nullopt, std::nullopt},
      {"entities", "<meta property='og:title' content='A &#x41; &#65; &euro; &#xD800; &hellip;'>",
       "A A A &euro; &#xD800; …", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<PageSummary> summary = parseHtmlPreview(QString::fromUtf8(c.head), kPageBase);
    // Once this holds, a summary means that the case has a title, so the dereference of c.title
    // below is valid.
    ASSERT_EQ(summary.has_value(), c.title.has_value()) << c.name;
    if (!summary) continue;
    EXPECT_EQ(summary->title, QString::fromUtf8(*c.title)) << c.name;
    EXPECT_EQ(summary->description.has_value(), c.description.has_value()) << c.name;
    // A mismatch in presence was reported just above; the guard keeps the loop from reading an
    // empty optional and lets the other cases run.
    if (c.description && summary->description) {
      EXPECT_EQ(*summary->description, QString::fromUtf8(*c.description)) << c.name;
    }
    EXPECT_EQ(summary->imageUrl.has_value(), c.image.has_value()) << c.name;
    if (c.image && summary->imageUrl) {
      EXPECT_EQ(*summary->imageUrl, QUrl(QString::fromUtf8(*c.image))) << c.name;
    }
  }
}

TEST(LinkPreviewPage, TitleLimitsInCodePoints) {
  const QString emoji = QStringLiteral("😀");
  QString exact;
  // Each emoji is one code point but two UTF-16 units, so this title has 120 code points and a
  // size() of 240. A limit counted in QChars would cut it.
  for (int i = 0; i < 120; ++i) exact += emoji;
  const std::optional<PageSummary> whole =
      parseHtmlPreview(QStringLiteral("<title>") + exact + QStringLiteral("</title>"), kPageBase);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->title, exact);
  const std::optional<PageSummary> cut =
      parseHtmlPreview(QStringLiteral("<title>") + exact + QStringLiteral("x</title>"), kPageBase);
  ASSERT_TRUE(cut);
  // With the x there are 121 code points. The cut keeps 119 emoji, which are 119 * 2 = 238 units,
  // and the ellipsis makes 120 again, so no surrogate pair is split.
  EXPECT_EQ(cut->title, exact.left(119 * 2) + QStringLiteral("…"));
}

TEST(LinkPreviewPage, PageTextByCharset) {
  // The same four bytes serve both single-byte charsets and, at the end, the wrong one.
  const QByteArray latin = QByteArray("Gr\xfc\xdf", 4);
  EXPECT_EQ(decodePageText(latin, QStringLiteral("ISO-8859-1")), QStringLiteral("Grüß"));
  EXPECT_EQ(decodePageText(latin, QStringLiteral("windows-1252")), QStringLiteral("Grüß"));
  // Without a charset the bytes are read as UTF-8.
  EXPECT_EQ(decodePageText(QByteArray("Gr\xc3\xbc\xc3\x9f"), std::nullopt), QStringLiteral("Grüß"));
  // Bytes that are not valid UTF-8 do not make the decoding fail: each of the two becomes one
  // replacement character.
  EXPECT_EQ(decodePageText(latin, QStringLiteral("utf-8")), QStringLiteral("Gr\uFFFD\uFFFD"));
}

// Makes an encoded picture of the given size in memory. The pattern changes from pixel to pixel,
// so the thumbnail's byte limit is tried on something other than a flat colour; the remainders
// keep each channel within 0 to 255.
QByteArray imageBytes(int width, int height, const char* format) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x ^ y) % 256));
  }
  QByteArray bytes;
  // The buffer writes straight into bytes, which therefore has to outlive it.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

TEST(LinkPreviewPage, ThumbnailIsASmallSquareJpeg) {
  // One landscape, one portrait and one picture that already has the target size, each in another
  // format. All must come out at 112 by 112, whatever their shape.
  for (const auto& [width, height, format] :
       std::vector<std::tuple<int, int, const char*>>{{640, 480, "PNG"}, {300, 900, "JPEG"}, {112, 112, "BMP"}}) {
    const std::optional<QByteArray> thumbnail = makePreviewThumbnail(imageBytes(width, height, format));
    ASSERT_TRUE(thumbnail) << format;
    EXPECT_LE(thumbnail->size(), kPreviewImageBytes);
    EXPECT_TRUE(isSmallJpeg(*thumbnail));
    EXPECT_EQ(jpegFrameSize(*thumbnail), QSize(112, 112)) << width << "x" << height;
  }
  // Bytes that are no picture, and no bytes at all, give an empty optional instead of an error.
  EXPECT_FALSE(makePreviewThumbnail(QByteArray("not a picture")));
  EXPECT_FALSE(makePreviewThumbnail(QByteArray()));
}

TEST(LinkPreviewPage, ThumbnailIs444) {
  const QByteArray jpeg = encodeJpeg444(QImage(16, 16, QImage::Format_RGB32), 78);
  // The frame header's three components each sample 1x1 (0x11).
  const qsizetype sof = jpeg.indexOf(QByteArray("\xff\xc0", 2));
  ASSERT_GE(sof, 0);
  // From the marker on, two bytes of marker, two of length, one of precision, four of size and one
  // of component count make ten. The first component's id is then at 10 and its sampling at 11.
  // Each component takes three bytes, which gives 14 and 17 for the others.
  EXPECT_EQ(quint8(jpeg.at(sof + 11)), 0x11);
  EXPECT_EQ(quint8(jpeg.at(sof + 14)), 0x11);
  EXPECT_EQ(quint8(jpeg.at(sof + 17)), 0x11);
}

// The composer's preview service on a fetcher the test answers.
struct ServiceRig {
  ManualClock clock;
  QStringList notes;
  QStringList fetched;
  // Keyed by the link as toString() writes it. A link without an entry is answered at once.
  QHash<QString, std::shared_ptr<backend::OneShot>> gates;
  // Read on each search for a link, so a test can switch it after the rig is built.
  bool previewsAllowed = true;
  // Declared last and so destroyed first, while the clock, the lists and the gates that its
  // callbacks use still exist.
  std::unique_ptr<LinkPreviewService> service;

  // The callbacks hold this, so a rig has to stay where it was built.
  ServiceRig() {
    LinkPreviewService::Parts parts;
    parts.findLink = [this](const QString& text) -> std::optional<QUrl> {
      if (!previewsAllowed) return std::nullopt;
      // Links to app.example are treated as the app's own and passed over, so the next link in the
      // text is taken.
      return firstPreviewableLink(text, [](const QUrl& url) { return url.host() == QLatin1String("app.example"); });
    };
    parts.fetch = [this](QUrl link) -> QCoro::Task<std::optional<LinkPreview>> {
      // Noted before any waiting, so the list counts fetches that were started, not those that
      // were answered.
      fetched.append(link.toString());
      // The copied pointer keeps the gate alive while the coroutine is suspended on its signal.
      std::shared_ptr<backend::OneShot> gate = gates.value(link.toString());
      // A gate that is already done is not awaited, because its signal has gone by and the
      // coroutine would never resume.
      if (gate && !gate->isDone()) co_await qCoro(gate.get(), &backend::OneShot::done);
      if (link.path() == QLatin1String("/none")) co_return std::nullopt;
      // The preview carries no image, hence the "ohne Bild" in the expected note.
      co_return LinkPreview{link, QStringLiteral("Titel ") + link.host()};
    };
    parts.note = [this](const QString& text) { notes.append(text); };
    parts.clock = clock.asClock();
    service = std::make_unique<LinkPreviewService>(std::move(parts));
  }
  // Lets the fetch's coroutines run.
  void settle() { QCoreApplication::processEvents(); }
};

TEST(LinkPreviewComposer, DebounceShowsTheFirstLinkAfterThePause) {
  ServiceRig rig;
  rig.service->onTextChanged(QStringLiteral("schau https://app.example/i/x und www.a.example. und https://b.example"));
  // The pause is 400 ms: nothing has happened at 399, and the next millisecond starts the fetch.
  rig.clock.runFor(399ms);
  EXPECT_TRUE(rig.fetched.isEmpty());
  EXPECT_FALSE(rig.service->shownPreview());
  rig.clock.runFor(1ms);
  rig.settle();
  EXPECT_EQ(rig.fetched, QStringList{QStringLiteral("https://www.a.example")});
  ASSERT_TRUE(rig.service->shownPreview());
  EXPECT_EQ(rig.service->shownPreview()->title, QStringLiteral("Titel www.a.example"));
  EXPECT_EQ(rig.notes, (QStringList{QStringLiteral("Linkvorschau: rufe www.a.example ab"),
                                    QStringLiteral("Linkvorschau: www.a.example ok (ohne Bild)")}));
}

TEST(LinkPreviewComposer, TypingOnRestartsThePauseAndAnotherLinkClearsTheCard) {
  ServiceRig rig;
  rig.service->onTextChanged(QStringLiteral("https://a.example"));
  rig.clock.runFor(300ms);
  rig.service->onTextChanged(QStringLiteral("https://b.example"));
  // 600 ms have passed since the first text but only 300 since the second, so nothing may be
  // fetched yet. The 100 ms that follow complete the pause for b.example alone.
  rig.clock.runFor(300ms);
  EXPECT_TRUE(rig.fetched.isEmpty());
  rig.clock.runFor(100ms);
  rig.settle();
  EXPECT_EQ(rig.fetched, QStringList{QStringLiteral("https://b.example")});
  EXPECT_TRUE(rig.service->shownPreview());
  // Losing the link clears the card at once; the clock does not have to move.
  rig.service->onTextChanged(QStringLiteral("kein Link mehr"));
  EXPECT_FALSE(rig.service->shownPreview());
  EXPECT_FALSE(rig.service->currentLink());
}

TEST(LinkPreviewComposer, DismissedLinkStaysClosedUntilTheNextSend) {
  ServiceRig rig;
  const QString text = QStringLiteral("https://a.example");
  rig.service->onTextChanged(text);
  rig.clock.runFor(400ms);
  rig.settle();
  ASSERT_TRUE(rig.service->shownPreview());
  rig.service->dismiss();
  EXPECT_FALSE(rig.service->shownPreview());
  // The text differs but its link is the same, and it is the link that was closed, so a whole
  // pause brings no card.
  rig.service->onTextChanged(text + QStringLiteral(" x"));
  rig.clock.runFor(400ms);
  rig.settle();
  EXPECT_FALSE(rig.service->shownPreview());
  // A send also respects the closed link and goes without a preview.
  EXPECT_FALSE(runTask(rig.service->fetch(text)));
  // The send emptied the closed set: the same link shows its card again.
  rig.service->onTextChanged(text);
  rig.clock.runFor(400ms);
  rig.settle();
  EXPECT_TRUE(rig.service->shownPreview());
  // The card that came back used the preview from the first fetch; closing it had not thrown that
  // away.
  EXPECT_EQ(rig.fetched.size(), 1);
}

TEST(LinkPreviewComposer, SendWithinThePauseStillTakesAPreviewInTime) {
  ServiceRig rig;
  const QString text = QStringLiteral("sieh https://a.example/x");
  rig.service->onTextChanged(text);
  rig.clock.runFor(100ms);
  // The send comes 100 ms into the pause and the clock stands still during it, so the fetch has to
  // start without waiting for the pause to end.
  const std::optional<LinkPreview> preview = runTask(rig.service->fetch(text));
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->url, QUrl(QStringLiteral("https://a.example/x")));
  // The pause that was running shows nothing after the send.
  rig.clock.runFor(1000ms);
  rig.settle();
  EXPECT_FALSE(rig.service->shownPreview());
  // Sent again, the same link takes the preview fetched once, whole, each time.
  for (int send = 0; send < 2; ++send) {
    const std::optional<LinkPreview> again = runTask(rig.service->fetch(text));
    ASSERT_TRUE(again) << send;
    EXPECT_EQ(again->url, QUrl(QStringLiteral("https://a.example/x"))) << send;
    EXPECT_EQ(again->title, QStringLiteral("Titel a.example")) << send;
  }
  // Three sends of the same link share a single fetch.
  EXPECT_EQ(rig.fetched.size(), 1);
}

TEST(LinkPreviewComposer, SendGivesUpAfterItsLimit) {
  ServiceRig rig;
  const QString text = QStringLiteral("https://slow.example");
  // The text is nothing but the link, so it can serve as the gate's key. The gate stays shut and
  // holds the fetch open.
  rig.gates.insert(text, std::make_shared<backend::OneShot>());
  // Started without being waited for, because the send can only end once the test moves the clock.
  StartedTask<std::optional<LinkPreview>> sending(rig.service->fetch(text));
  // The send waits 3500 ms at most: it is still pending at 3499 and gives up with the next
  // millisecond.
  rig.clock.runFor(3499ms);
  rig.settle();
  EXPECT_FALSE(sending.done());
  rig.clock.runFor(1ms);
  ASSERT_TRUE(sending.finish());
  EXPECT_FALSE(sending.result().value());
  EXPECT_TRUE(rig.notes.contains(QStringLiteral("Linkvorschau: slow.example zu langsam — Nachricht geht ohne Karte")));
  // The fetch goes on and, found, is not fetched again.
  rig.gates.value(text)->complete();
  rig.settle();
  EXPECT_TRUE(runTask(rig.service->fetch(text)));
  EXPECT_EQ(rig.fetched.size(), 1);
}

TEST(LinkPreviewComposer, ALinkWithoutPreviewIsFetchedAgain) {
  ServiceRig rig;
  const QString text = QStringLiteral("https://a.example/none");
  EXPECT_FALSE(runTask(rig.service->fetch(text)));
  rig.settle();
  EXPECT_FALSE(runTask(rig.service->fetch(text)));
  // Only a found preview is kept. An empty answer is not, so the second send asks again.
  EXPECT_EQ(rig.fetched.size(), 2);
  EXPECT_TRUE(rig.notes.contains(QStringLiteral("Linkvorschau: a.example lieferte keine Vorschau")));
}

TEST(LinkPreviewComposer, AChatWithoutPreviewsShowsAndSendsNone) {
  ServiceRig rig;
  // With this off, findLink reports no link, so neither the typing nor the send gets as far as a
  // fetch.
  rig.previewsAllowed = false;
  rig.service->onTextChanged(QStringLiteral("https://a.example"));
  rig.clock.runFor(400ms);
  rig.settle();
  EXPECT_FALSE(rig.service->shownPreview());
  EXPECT_FALSE(runTask(rig.service->fetch(QStringLiteral("https://a.example"))));
  EXPECT_TRUE(rig.fetched.isEmpty());
}

TEST(LinkPreviewComposer, AShownPreviewGoesAlongAtOnce) {
  ServiceRig rig;
  const QString text = QStringLiteral("https://a.example");
  rig.service->onTextChanged(text);
  rig.clock.runFor(400ms);
  rig.settle();
  ASSERT_TRUE(rig.service->shownPreview());
  // Taking the preview for a send clears the card right away. The callable returned here still
  // delivers it when run afterwards.
  const PendingLinkPreview pending = rig.service->pendingForSend(text);
  EXPECT_FALSE(rig.service->shownPreview());
  const std::optional<OutgoingLinkPreview> outgoing = runTask(pending());
  ASSERT_TRUE(outgoing);
  EXPECT_EQ(outgoing->url, QStringLiteral("https://a.example"));
  // Compared as text, so the order of the keys counts too: url before titel. The description and
  // the image, which this preview does not have, leave no keys behind.
  EXPECT_EQ(outgoing->json.dump(), R"({"url":"https://a.example","titel":"Titel a.example"})");
  EXPECT_EQ(rig.fetched.size(), 1);
}

}  // namespace
}  // namespace diz::chat
