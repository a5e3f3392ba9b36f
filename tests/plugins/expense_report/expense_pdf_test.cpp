// The report's PDF as poppler reads it back: the header, the tables of each kind, the sums box
// (kind rows, the VAT rows by rate, the refund), the signature captions, "Seite n von N" on the
// main pages only, the appendix of JPEG and PNG photos on its own pages, and the photos and
// modules left out.

#include "list_test_room.h"
#include "plugins/expense_report/expense_report_pdf.h"
#include "plugins/expense_report/expense_report_store.h"
#include "run_task.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>

namespace diz::plugins::expense_report::pdf_test {
namespace {

using testing::eventRecord;
using testing::kMe;
using testing::kRoom;
using testing::ListTestRoom;
using testing::runTask;

// Texts here hold umlauts, dashes and the euro sign, so literals are read as UTF-8 rather than as
// Latin-1.
QString s(const char* text) { return QString::fromUtf8(text); }

// A picture of one flat colour, encoded in memory by Qt's writer for `format`, so the tests need
// no image files on disk.
QByteArray imageBytes(const char* format, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage of a given size holds uninitialised pixels; without the fill the encoded bytes
  // would differ from run to run.
  image.fill(QColor(0x30, 0x80, 0xC0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// The base of the item fixtures. `gross` is in cents and includes the VAT, `rate` is in hundredths
// of a percent: 11900 at 1900 is 119,00 € with 19 %, so 100,00 € net and 19,00 € VAT. `day` is a
// day of May 2024 and falls on the report's first day by default.
ExpenseItem receipt(const char* id, qint64 gross, int rate, int day = 3) {
  ExpenseItem item;
  item.id = s(id);
  item.reportId = s("r1");
  item.kind = ExpenseItemKind::receipt;
  item.date = QDateTime(QDate(2024, 5, day), QTime(0, 0));
  item.description = s("Hotel");
  item.category = ExpenseCategory::accommodation;
  item.grossCents = gross;
  item.vatRateBp = rate;
  return item;
}

// A drive with a gross of 0: its amount comes from the distance, 123.4 km at the default 0,30 €/km
// being 37,02 €. The description is cleared because the row is expected to show the route instead.
ExpenseItem mileage() {
  ExpenseItem item = receipt("m1", 0, 0);
  item.kind = ExpenseItemKind::mileage;
  item.description.clear();
  item.km = 123.4;
  item.fromLocation = s("Bonn");
  item.toLocation = s("Köln");
  return item;
}

// A daily allowance with a gross of 0 as well; the amount follows from the settings. The provided
// breakfast takes 5,60 € off, which leaves the 22,40 € expected below.
ExpenseItem perDiem() {
  ExpenseItem item = receipt("p1", 0, 0);
  item.kind = ExpenseItemKind::perDiem;
  item.breakfastProvided = true;
  return item;
}

// The id must match the `reportId` that `receipt` sets, since the store looks items up by it. The
// two dates give the period "03.05.2024 – 04.05.2024" in the header.
ExpenseReport report() {
  ExpenseReport r;
  r.id = s("r1");
  r.title = s("Messe Köln");
  r.destination = s("Köln");
  r.purpose = s("Messe");
  r.startDate = QDateTime(QDate(2024, 5, 3), QTime(0, 0));
  r.endDate = QDateTime(QDate(2024, 5, 4), QTime(0, 0));
  return r;
}

// Writes each document to a temporary directory and lets the poppler tools read it back, so the
// expectations hold for the finished PDF and not for the document in memory.
class ExpensePdf : public ::testing::Test {
 protected:
  // A skip or a failed assertion here keeps the test's body from running, so the bodies may count
  // on both tools and on the directory.
  void SetUp() override {
    if (QStandardPaths::findExecutable(s("pdftotext")).isEmpty() ||
        QStandardPaths::findExecutable(s("pdfinfo")).isEmpty()) {
      GTEST_SKIP() << "poppler-utils (tools/packages.txt) is not installed";
    }
    ASSERT_TRUE(dir.isValid());
  }

  // The pages as pdftotext -layout reads them.
  QStringList pagesOf(const QList<ExpenseItem>& items, const QList<QPair<ExpenseItem, QByteArray>>& photos,
                      const ExpenseSettings& settings, const ExpenseProfile& profile = {}) {
    // The totals come from the same items and settings as the document; totals of another set
    // would contradict the rows in the tables.
    const auto document = buildExpenseReportPdf(items, profile, photos, report(), settings, shared::loadPdfFonts(),
                                                computeExpenseTotals(items, settings));
    // Each call gets a file of its own, and `written` keeps the number of the last one, by which a
    // test can open that PDF again.
    const QString path = dir.filePath(QStringLiteral("bericht%1.pdf").arg(++written));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(shared::renderPdf(*document));
    // Closing flushes the buffered bytes; the tools started next would otherwise read a file cut
    // short.
    file.close();
    QProcess info;
    info.start(s("pdfinfo"), {path});
    EXPECT_TRUE(info.waitForFinished(60000));
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    QProcess text;
    text.start(s("pdftotext"), {s("-layout"), path, s("-")});
    EXPECT_TRUE(text.waitForFinished(60000));
    // pdftotext ends each page with a form feed, so one page splits into its text and an empty
    // rest.
    QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    // Just one trailing piece is dropped, so a blank last page still counts as a page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    static const QRegularExpression pageCount(QStringLiteral("Pages:\\s+(\\d+)"));
    // pdfinfo counts the pages independently of the split, so a wrong split fails here and not in
    // a puzzling later expectation.
    EXPECT_EQ(pageCount.match(infoText).captured(1), QString::number(pages.size())) << infoText.toStdString();
    return pages;
  }

  // gtest builds a new fixture for each test, so the directory and the numbering start afresh each
  // time.
  QTemporaryDir dir;
  int written = 0;
};

// Whitespace of the layout squeezed to one blank, so a row reads as one text; the font's
// ligatures ("ﬂ") read as their letters.
QString squeezed(const QString& text) { return text.normalized(QString::NormalizationForm_KC).simplified(); }

// Each case renders its own PDF and looks for texts that must and must not appear. The sums can be
// followed by hand: 119,00 € at 19 % and 10,70 € at 7 % give 110,00 € net, 19,70 € VAT and 129,70
// € in all; the three kinds give 119,00 + 37,02 + 22,40 = 178,42 €.
TEST_F(ExpensePdf, TheSumsBoxFollowsKindsAndRates) {
  struct Case {
    const char* name;
    QList<ExpenseItem> items;
    ExpenseSettings settings;
    QStringList present;
    QStringList absent;
  };
  const ExpenseSettings vatOff = ExpenseSettings{}.copyWith({.vatEnabled = false});
  const Case cases[] = {
      {"no positions",
       {},
       {},
       {s("Reisekostenabrechnung"), s("Messe Köln"), s("Zeitraum: 03.05.2024 – 04.05.2024"), s("Reiseziel: Köln"),
        s("Anlass: Messe"), s("Keine Positionen erfasst."), s("Datum, Unterschrift Antragsteller"),
        s("Datum, Unterschrift Vorgesetzter"), s("Seite 1 von 1")},
       {s("Erstattungsbetrag"), s("Belege"), s("Name")}},
      {"19 % and 7 %",
       {receipt("a", 11900, 1900), receipt("b", 1070, 700)},
       {},
       {s("Belege"), s("Datum Kategorie Beschreibung Satz Netto MwSt Brutto"), s("darin 7 % MwSt auf 10,00 € 0,70 €"),
        s("darin 19 % MwSt auf 100,00 € 19,00 €"), s("Summe netto 110,00 €"), s("Summe MwSt 19,70 €"),
        s("Erstattungsbetrag 129,70 €")},
       {s("Fahrt (Privat-Pkw)"), s("Keine Positionen")}},
      {"VAT off: four columns, no VAT rows",
       {receipt("a", 11900, 1900)},
       vatOff,
       {s("Datum Kategorie Beschreibung Brutto"), s("Erstattungsbetrag 119,00 €")},
       {s("Netto"), s("MwSt"), s("darin"), s("Satz")}},
      {"only 0 %: no VAT rows",
       {receipt("a", 500, 0)},
       {},
       {s("Erstattungsbetrag 5,00 €")},
       {s("darin"), s("Summe netto"), s("Summe MwSt")}},
      {"all three kinds: kind rows",
       {receipt("a", 11900, 1900), mileage(), perDiem()},
       ExpenseSettings{}.copyWith({.perDiemEnabled = true}),
       {s("Fahrten mit Privat-Pkw"), s("Bonn - Köln 123,4 0,30 €/km 37,02 €"), s("Verpflegungspauschalen"),
        s("Voller Tag Frühstück -5,60 € 22,40 €"), s("Beleg 119,00 €"), s("Fahrt (Privat-Pkw) 37,02 €"),
        s("Verpflegungspauschale 22,40 €"), s("Erstattungsbetrag 178,42 €")},
       {}},
  };
  for (const Case& c : cases) {
    const QStringList pages = pagesOf(c.items, {}, c.settings);
    // The pages are joined before the search, so it does not matter on which page a text lands.
    const QString all = squeezed(pages.join(u' '));
    for (const QString& text : c.present) EXPECT_TRUE(all.contains(text)) << c.name << ": " << text.toStdString();
    for (const QString& text : c.absent) EXPECT_FALSE(all.contains(text)) << c.name << ": " << text.toStdString();
  }
  // The receipts go in with 19 % first, so finding 7 % first shows that the rows are ordered by
  // rate and not by input. That both rows exist is held by the second case above; indexOf would
  // give -1 for a missing one.
  const QString rates = squeezed(pagesOf({receipt("a", 11900, 1900), receipt("b", 1070, 700)}, {}, {}).join(u' '));
  EXPECT_LT(rates.indexOf(s("darin 7 %")), rates.indexOf(s("darin 19 %")));
}

// Filled fields appear with their captions, and the personal number, left empty, brings no
// caption. The supervisor's name also takes the place of "Vorgesetzter" under the signature line.
TEST_F(ExpensePdf, TheApplicantBoxAndTheSupervisorsCaption) {
  ExpenseProfile profile;
  profile.fullName = s("Anna Beispiel");
  profile.supervisor = s("Bernd Chef");
  profile.iban = s("DE02120300000000202051");
  const QString all = squeezed(pagesOf({receipt("a", 100, 1900)}, {}, {}, profile).join(u' '));
  EXPECT_TRUE(all.contains(s("Name Anna Beispiel")));
  EXPECT_TRUE(all.contains(s("Vorgesetzter Bernd Chef")));
  EXPECT_TRUE(all.contains(s("IBAN DE02120300000000202051")));
  EXPECT_FALSE(all.contains(s("Personalnummer")));
  EXPECT_TRUE(all.contains(s("Datum, Unterschrift Bernd Chef")));
}

// Where the first run of at least 100 pixels of the applicant box's light grey starts in `row`
// (text edges hold single pixels of that shade); -1: none in that row.
int greyRunInRow(const QImage& page, int row) {
  int run = 0;
  for (int x = 0; x < page.width(); ++x) {
    const QColor pixel = page.pixelColor(x, row);
    // A small tolerance per channel allows for rounding when the page is turned into pixels.
    const bool grey =
        std::abs(pixel.red() - 0xEE) <= 3 && std::abs(pixel.green() - 0xEE) <= 3 && std::abs(pixel.blue() - 0xEE) <= 3;
    // Any pixel of another shade starts the count again, so separate grey specks never add up to a
    // run.
    run = grey ? run + 1 : 0;
    // The run is complete at its hundredth pixel, so it began 99 to the left: complete at x = 249,
    // it started at 150.
    if (run == 100) return x - 99;
  }
  return -1;
}

TEST_F(ExpensePdf, TheApplicantBoxHasRoundedCorners) {
  // The fixture checks for the other two tools but not for this one.
  if (QStandardPaths::findExecutable(s("pdftoppm")).isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
  ExpenseProfile profile;
  profile.fullName = s("Anna Beispiel");
  // Called for the file it writes; the returned pages are not needed.
  pagesOf({}, {}, {}, profile);
  const QString pdf = dir.filePath(QStringLiteral("bericht%1.pdf").arg(written));
  // At 288 dpi a point is four pixels: the radius of 4 pt spans sixteen.
  QProcess raster;
  // With -singlefile the output name gets no page number, so the picture is exactly "seite.png".
  raster.start(s("pdftoppm"), {s("-r"), s("288"), s("-f"), s("1"), s("-l"), s("1"), s("-png"), s("-singlefile"), pdf,
                               dir.filePath(s("seite"))});
  ASSERT_TRUE(raster.waitForFinished(60000));
  const QImage page(dir.filePath(s("seite.png")));
  ASSERT_FALSE(page.isNull());
  int top = 0;
  while (top < page.height() && greyRunInRow(page, top) < 0) ++top;
  ASSERT_LT(top, page.height()) << "no box";
  // The box's first row starts right of its straight left side below the corner.
  const int cornerStart = greyRunInRow(page, top);
  // 24 pixels down is past the 16 of the radius, so this row meets the straight side.
  const int sideStart = greyRunInRow(page, top + 24);
  ASSERT_GE(sideStart, 0);
  // A square corner would give 0. For a radius of 16, an arc one pixel below its top begins about
  // 10 pixels in, between the two bounds.
  EXPECT_GE(cornerStart - sideStart, 4) << "first row from " << cornerStart << ", side from " << sideStart;
  EXPECT_LE(cornerStart - sideStart, 16);
}

TEST_F(ExpensePdf, TheAppendixHasItsOwnPagesWithoutFooter) {
  const ExpenseItem hotel = receipt("a", 11900, 1900);
  const QByteArray jpeg = imageBytes("JPEG", 400, 300);
  const QByteArray png = imageBytes("PNG", 300, 400);
  // The length is given because the literal holds zero bytes, at which a plain conversion would
  // stop.
  const QByteArray webp = QByteArray("RIFF\x10\x00\x00\x00WEBPVP8 ", 16);
  ASSERT_TRUE(isEmbeddableImage(jpeg));
  ASSERT_TRUE(isEmbeddableImage(png));
  EXPECT_FALSE(isEmbeddableImage(webp));
  EXPECT_FALSE(isEmbeddableImage(QByteArray("\xFF\xD8", 2)));

  // Only a WebP photo: no appendix.
  EXPECT_EQ(pagesOf({hotel}, {{hotel, webp}}, {}).size(), 1);
  // Receipt photos off: no appendix either.
  EXPECT_EQ(pagesOf({hotel}, {{hotel, jpeg}}, ExpenseSettings{}.copyWith({.receiptsEnabled = false})).size(), 1);

  // The WebP photo beside the JPEG is passed over without leaving an empty page: one main page and
  // one appendix page.
  const QStringList one = pagesOf({hotel}, {{hotel, jpeg}, {hotel, webp}}, {});
  ASSERT_EQ(one.size(), 2);
  EXPECT_TRUE(squeezed(one.at(0)).contains(s("Seite 1 von 2")));
  EXPECT_TRUE(squeezed(one.at(1)).contains(s("Anlage: Belege")));
  EXPECT_TRUE(squeezed(one.at(1)).contains(s("03.05.2024 · Hotel · 119,00 €")));
  EXPECT_FALSE(one.at(1).contains(s("Seite")));

  // Two main pages and three appendix pages: 5 in all, the appendix without footer.
  QList<ExpenseItem> many;
  // The day stays within 1 to 28, valid in May, however many items are added. The number's
  // temporary bytes live until the call ends, and `receipt` copies them into a QString.
  for (int i = 0; i < 45; ++i) many.append(receipt(QByteArray::number(i).constData(), 1000 + i, 1900, 1 + i % 28));
  const QList<QPair<ExpenseItem, QByteArray>> photos = {{hotel, png}, {hotel, jpeg}, {hotel, png}};
  const QStringList five = pagesOf(many, photos, {});
  ASSERT_EQ(five.size(), 5);
  EXPECT_TRUE(squeezed(five.at(0)).contains(s("Seite 1 von 5")));
  EXPECT_TRUE(squeezed(five.at(1)).contains(s("Seite 2 von 5")));
  for (int page = 2; page < 5; ++page) EXPECT_FALSE(five.at(page).contains(s("Seite"))) << page;
  EXPECT_TRUE(five.at(2).contains(s("Anlage: Belege")));
}

// Runs through the store instead of hand-made lists: settings, items and a photo message come from
// the room's history, which must be filled before the store loads.
TEST_F(ExpensePdf, SwitchedOffMileageLeavesTheDocument) {
  ListTestRoom room;
  const Json settings = ExpenseSettings{}.copyWith({.mileageEnabled = false}).toJson();
  const ExpenseItem trip = mileage();
  ExpenseItem ride = trip;
  ride.reportId = s("r1");
  room.history = {
      eventRecord("$s", kSettingsType, kMe, settings, 900),
      eventRecord("$a", kItemType, kMe, receipt("a", 11900, 1900).toJson(), 1000),
      eventRecord("$b", kItemType, kMe, ride.toJson(), 1100),
      eventRecord(
          "$p", QStringLiteral("m.room.message"), kMe,
          Json{{"msgtype", "m.image"}, {"body", "b.jpg"}, {"url", "mxc://fake.test/b"}, {kReceiptItemKey, "m1"}}, 1200),
  };
  auto store = std::make_shared<ExpenseReportStore>([]() -> QCoro::Task<std::optional<QString>> { co_return kRoom; },
                                                    room.parts());
  runTask(store->ensureLoaded());
  // Switching a module off hides its items but does not remove them: the drive is still among all
  // items of the report.
  ASSERT_EQ(store->itemsOf(s("r1")).size(), 2);
  // The room's one photo belongs to "m1", the drive, so no receipt photo is left for the report.
  EXPECT_TRUE(store->receiptsOfReport(s("r1")).isEmpty());
  // Visible items and totals both come from the store; counting the hidden drive would make the
  // refund 156,02 € instead of 119,00 €.
  const auto document = buildExpenseReportPdf(store->visibleItemsOf(s("r1")), store->profile(), {}, report(),
                                              store->settings(), shared::loadPdfFonts(), store->totalsOf(s("r1")));
  const QString path = dir.filePath(s("ohne.pdf"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(shared::renderPdf(*document));
  file.close();
  QProcess text;
  text.start(s("pdftotext"), {s("-layout"), path, s("-")});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString all = squeezed(QString::fromUtf8(text.readAllStandardOutput()));
  EXPECT_TRUE(all.contains(s("Belege")));
  EXPECT_FALSE(all.contains(s("Fahrten mit Privat-Pkw")));
  EXPECT_TRUE(all.contains(s("Erstattungsbetrag 119,00 €")));
}

TEST_F(ExpensePdf, MarkupInTheTextsIsPrintedAsItIsAndLoadsNothing) {
  // A local picture that markup could name: it must not reach the document.
  const QString picture = dir.filePath(s("geheim.png"));
  {
    // The picture must really exist, or its absence from the PDF would prove nothing. The block
    // closes the file before the document is built.
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(imageBytes("PNG", 400, 400));
  }
  const QString image = s("<img src=\"") + QUrl::fromLocalFile(picture).toString() + s("\">");
  ExpenseItem taken = receipt("a", 2000, 1900);
  taken.description = s("<b>Taxi</b> ") + image;
  ExpenseItem ride = mileage();
  ride.fromLocation = s("<i>Bonn</i>");
  ExpenseProfile profile;
  profile.fullName = s("<u>Anna</u>");
  const auto document =
      buildExpenseReportPdf({taken, ride}, profile, {}, report(), ExpenseSettings{}, shared::loadPdfFonts(),
                            computeExpenseTotals({taken, ride}, ExpenseSettings{}));
  const QByteArray bytes = shared::renderPdf(*document);
  // No photos were passed in, so an image object in the raw bytes would mean the markup had been
  // followed.
  EXPECT_FALSE(bytes.contains("/Subtype /Image")) << "no picture was loaded";
  const QString path = dir.filePath(s("markup.pdf"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  QProcess text;
  text.start(s("pdftotext"), {path, s("-")});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString all = squeezed(QString::fromUtf8(text.readAllStandardOutput()));
  // Of the image tag just the beginning is looked for, since the long path after it may be broken
  // across lines.
  for (const QString& literal : {s("<b>Taxi</b>"), s("<img src="), s("<i>Bonn</i>"), s("<u>Anna</u>")}) {
    EXPECT_TRUE(all.contains(literal)) << literal.toStdString() << " in " << all.toStdString();
  }
}

// A plain test without the fixture, so it also runs where poppler is not installed. One report
// goes through both dates, the start alone, none and the end alone; a single date stands without
// the dash, and no date gives no text at all.
TEST(ExpensePeriod, OneOrBothDates) {
  ExpenseReport r = report();
  EXPECT_EQ(reportPeriodText(r), s("03.05.2024 – 04.05.2024"));
  r.endDate.reset();
  EXPECT_EQ(reportPeriodText(r), s("03.05.2024"));
  r.startDate.reset();
  EXPECT_EQ(reportPeriodText(r), std::nullopt);
  r.endDate = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
  EXPECT_EQ(reportPeriodText(r), s("01.06.2024"));
}

}  // namespace
}  // namespace diz::plugins::expense_report::pdf_test
