// The expense screens' rules and controllers over a store on a timeline the test feeds: the
// list's order and card lines, the report dates' draft, the totals card, the submitted lock, the
// editor's tax choices, typed rates, summaries, refusals and photos (the camera seam, the retry
// after a failed photo), the settings' dialogs and the trip import (preselection, category map,
// counts, a failing place left out, a failed add stopping the copy).

#include "coroutine_gate.h"
#include "list_test_room.h"
#include "run_task.h"

#include "base/diz_error.h"
#include "plugins/expense_report/expense_report_screens.h"
#include "plugins/expense_report/expense_report_store.h"
#include "plugins/expense_report/expense_report_texts.h"
#include "plugins/expense_report/expense_screen_rules.h"
#include "plugins/expense_report/expense_trip_import.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::plugins::expense_report::screens_test {
namespace {

using testing::eventRecord;
using testing::kMe;
using testing::kRoom;
using testing::ListTestRoom;
using testing::runTask;

// Reads the literals as UTF-8, so umlauts, the euro sign and the middle dot in the expected German
// texts compare equal to what the controllers produce.
QString s(const char* text) { return QString::fromUtf8(text); }

// Builds a stored report without start and end dates, which the header test relies on. The
// creation time is the same for each report, so the list tests can tell reports apart by their
// update time.
Json reportJson(const char* id, const char* title, qint64 updated, bool submitted = false) {
  return Json{{"report_id", id},        {"title", title},  {"purpose", ""},        {"destination", ""},
              {"submitted", submitted}, {"created_at", 1}, {"updated_at", updated}};
}

// Amounts are whole cents and tax rates are hundredths of a percent: gross 11900 with rate 1900 is
// 119,00 € including 19 % tax.
Json receiptJson(const char* id, const char* report, qint64 gross, int rate,
                 const char* date = "2024-05-03T00:00:00.000") {
  return Json{{"item_id", id},        {"report_id", report}, {"kind", "receipt"},
              {"date", date},         {"description", ""},   {"created_at", 1},
              {"gross_cents", gross}, {"vat_rate_bp", rate}, {"category", "other"}};
}

// The distance is stored in meters and the rate in cents per kilometer, so 10000 meters at 30
// cents come to 10 × 0,30 € = 3,00 €.
Json mileageJson(const char* id, const char* report, int meters) {
  return Json{{"item_id", id},     {"report_id", report}, {"kind", "mileage"},   {"date", "2024-05-04T00:00:00.000"},
              {"description", ""}, {"created_at", 2},     {"km_meters", meters}, {"mileage_rate_cents", 30}};
}

// Encodes a small picture in memory, so the PDF export receives bytes that an image decoder can
// really read.
QByteArray jpegBytes() {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

// A test first fills room.history, then calls install, and creates its controllers after that. The
// controllers take no store as an argument; they reach it through the parts that install sets, so
// the order matters.
class ExpenseScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare against German wording, so the plugin's translations have to be registered
    // and the language switched before a controller builds a text.
    for (const ui::TranslationBlock& block : expenseReportTexts()) ui::addTranslations(block);
    ui::setCurrentLanguage(ui::AppLanguage::german);
  }
  void TearDown() override {
    // The parts are set through a free function and outlive the fixture. Clearing them keeps the
    // next test from reaching this test's store, whose photo sender points back at this fixture.
    setExpenseScreenParts(std::nullopt);
    ui::setCurrentLanguage(ui::AppLanguage::english);
  }

  // The store over the room's history, loaded, with photo sending that records (or fails).
  std::shared_ptr<ExpenseReportStore> install(ExpenseScreenParts extra = {}) {
    // The room lookup answers at once with the test room, so loading needs no real search for a
    // room.
    auto lookup = []() -> QCoro::Task<std::optional<QString>> { co_return kRoom; };
    store = std::make_shared<ExpenseReportStore>(lookup, room.parts());
    ExpenseReportStore::ReceiptSending sending;
    sending.sendFile = [this](QString, backend::OutgoingAttachment file,
                              Json extra) -> QCoro::Task<std::optional<QString>> {
      // The number of photos already sent decides. With failPhotosFrom at 1 the first photo passes
      // and the next one throws; -1 turns failing off. The check comes before the append, so a
      // failed photo leaves no record.
      if (failPhotosFrom >= 0 && int(sentPhotos.size()) >= failPhotosFrom) throw DizError(s("Upload fehlgeschlagen"));
      sentPhotos.append({file.fileName, extra});
      // The size is read after the append, so the ids run $photo1, $photo2 and so on.
      co_return QStringLiteral("$photo") + QString::number(sentPhotos.size());
    };
    store->setReceiptSending(sending);
    // Runs loading to its end before returning. Events put into room.history later than this are
    // not part of that load, and tests can read the store right after install without waiting.
    runTask(store->ensureLoaded());
    extra.store = store;
    // A test may bring its own user id, as the import test does to match a payer; without one the
    // room's own user stands in. The store, in contrast, is replaced in any case.
    if (!extra.ownUserId) extra.ownUserId = [] { return kMe; };
    setExpenseScreenParts(extra);
    return store;
  }

  ListTestRoom room;
  std::shared_ptr<ExpenseReportStore> store;
  // One entry per successful send: the file name and the extra JSON that ties the photo to its
  // item.
  QList<QPair<QString, Json>> sentPhotos;
  // The number of successful sends after which sending starts to fail; a negative value means it
  // does not fail.
  int failPhotosFrom = -1;
};

TEST_F(ExpenseScreens, TheListShowsTheNewestChangeFirstWithItsCardLine) {
  // The update times 100, 300 and 200 are chosen so that the expected order b, c, a matches
  // neither the order of the events nor its reverse.
  room.history = {
      eventRecord("$a", kReportType, kMe, reportJson("a", "Alt", 100), 1000),
      eventRecord("$b", kReportType, kMe, reportJson("b", "Neu", 300, true), 1100),
      eventRecord("$c", kReportType, kMe, reportJson("c", "Mitte", 200), 1200),
      eventRecord("$i1", kItemType, kMe, receiptJson("i1", "a", 11900, 1900), 1300),
      eventRecord("$i2", kItemType, kMe, mileageJson("i2", "c", 10000), 1400),
      eventRecord("$i3", kItemType, kMe, receiptJson("i3", "c", 500, 0), 1500),
  };
  install();
  ExpenseReportListController list;
  list.load();
  // Loading runs on the event loop, so the test waits for it to end. The timeout turns a hang into
  // a failed assertion.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list.loading(); }, 5000));
  const QList<QVariantMap>& rows = list.reports()->rows();
  ASSERT_EQ(rows.size(), 3);
  // Report c adds a trip of 10 km × 0,30 € = 3,00 € to a receipt of 5,00 €, hence 8,00 €. The
  // lines also cover the wording for none, one and several items.
  const struct {
    const char* key;
    const char* line;
    bool submitted;
  } expected[] = {{"b", "0 Positionen · 0,00 €", true},
                  {"c", "2 Positionen · 8,00 €", false},
                  {"a", "1 Position · 119,00 €", false}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows.at(i).value(s("key")).toString(), s(expected[i].key));
    EXPECT_EQ(rows.at(i).value(s("line")).toString(), s(expected[i].line)) << i;
    EXPECT_EQ(rows.at(i).value(s("submitted")).toBool(), expected[i].submitted);
  }
  // Mileage switched off: neither counted nor summed.
  runTask(store->saveSettings(store->settings().copyWith({.mileageEnabled = false})));
  // The rows follow the changed settings without another load: of the 8,00 € only the receipt's
  // 5,00 € remains, and the item count drops from two to one.
  EXPECT_EQ(list.reports()->rows().at(1).value(s("line")).toString(), s("1 Position · 5,00 €"));
  EXPECT_EQ(list.deleteQuestion(s("c")), s("„Mitte\" samt Positionen und Belegen löschen?"));
}

TEST_F(ExpenseScreens, ANewReportTakesTrimmedTextsAndTheDraftDates) {
  install();
  ExpenseReportListController list;
  // A fixed clock makes the draft's first dates predictable; both start and end begin on this day.
  list.setClock([] { return QDateTime(QDate(2024, 6, 10), QTime(9, 30)); });
  list.load();
  list.startDraft();
  EXPECT_EQ(list.draftStart(), s("10.06.2024"));
  EXPECT_EQ(list.draftEnd(), s("10.06.2024"));
  // A start after the end moves the end; an end picked later stays.
  list.pickDraftStart(2024, 6, 14);
  // The start moved from the 10th to the 14th, past the old end on the 10th, so the end is pulled
  // along and the range does not run backwards.
  EXPECT_EQ(list.draftEnd(), s("14.06.2024"));
  list.pickDraftEnd(2024, 6, 16);
  list.pickDraftStart(2024, 6, 12);
  // Moving the start back to the 12th still leaves it before the end, so the end stays on the 16th
  // as picked.
  EXPECT_EQ(list.draftStart(), s("12.06.2024"));
  EXPECT_EQ(list.draftEnd(), s("16.06.2024"));
  // A title made only of spaces is empty once trimmed, and the report is refused before anything
  // is sent.
  list.createReport(s("   "), {}, {});
  EXPECT_TRUE(room.sent.isEmpty());
  list.createReport(s("  Messe Köln "), s(" Messe "), s(" Köln "));
  // Creating runs in the background, so the test waits until the report shows up in the store
  // instead of relying on the call's return.
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->reports().size() == 1; }, 5000));
  const ExpenseReport made = store->reports().begin().value();
  EXPECT_EQ(made.title, s("Messe Köln"));
  EXPECT_EQ(made.purpose, s("Messe"));
  EXPECT_EQ(made.destination, s("Köln"));
  EXPECT_EQ(made.startDate->date(), QDate(2024, 6, 12));
  EXPECT_EQ(made.endDate->date(), QDate(2024, 6, 16));
}

TEST_F(ExpenseScreens, TheTotalsCardHasItsRowsPerCase) {
  const ExpenseSettings settings;
  // Flattens each totals row to "label = amount", so a case can be compared as one list and a
  // missing, extra or misplaced row shows up as a difference.
  const auto labels = [&](const QList<ExpenseItem>& items) {
    QStringList found;
    for (const QVariantMap& row : totalsRows(computeExpenseTotals(items, settings), settings)) {
      found.append(row.value(s("label")).toString() + s(" = ") + row.value(s("amount")).toString());
    }
    return found;
  };
  const auto receipt = [](qint64 gross, int rate) {
    ExpenseItem item;
    item.kind = ExpenseItemKind::receipt;
    item.grossCents = gross;
    item.vatRateBp = rate;
    return item;
  };
  ExpenseItem mileage;
  mileage.kind = ExpenseItemKind::mileage;
  // Here the distance is in kilometers, unlike the stored JSON with its meters: 100 km at the
  // default 0,30 € give 30,00 €.
  mileage.km = 100;
  // Subtotals per kind appear when two kinds are mixed, and the tax rows when a rate above 0
  // occurs. Receipts are grouped by rate, lowest first: 119,00 € and 23,80 € at 19 % make 142,80 €
  // gross, which is 120,00 € net and 22,80 € tax. With 10,70 € at 7 % added, the refund is 153,50
  // €.
  const struct {
    const char* name;
    QList<ExpenseItem> items;
    QStringList rows;
  } cases[] = {
      {"one kind",
       {receipt(11900, 1900)},
       {s("darin 19 % auf 100,00 € = 19,00 €"), s("Summe netto = 100,00 €"), s("Summe MwSt = 19,00 €"),
        s("Erstattungsbetrag = 119,00 €")}},
      {"two kinds",
       {receipt(1000, 0), mileage},
       {s("Beleg = 10,00 €"), s("Fahrt (Privat-Pkw) = 30,00 €"), s("Erstattungsbetrag = 40,00 €")}},
      {"0 % only", {receipt(1000, 0), receipt(500, 0)}, {s("Erstattungsbetrag = 15,00 €")}},
      {"19 % and 7 %",
       {receipt(11900, 1900), receipt(2380, 1900), receipt(1070, 700)},
       {s("darin 7 % auf 10,00 € = 0,70 €"), s("darin 19 % auf 120,00 € = 22,80 €"), s("Summe netto = 130,00 €"),
        s("Summe MwSt = 23,50 €"), s("Erstattungsbetrag = 153,50 €")}},
  };
  for (const auto& c : cases) EXPECT_EQ(labels(c.items), c.rows) << c.name;
}

TEST_F(ExpenseScreens, ASubmittedReportIsLockedButItsHeaderStillSaves) {
  room.history = {
      eventRecord("$r", kReportType, kMe, reportJson("r", "Messe", 100, true), 1000),
      eventRecord("$i", kItemType, kMe, receiptJson("i", "r", 1190, 1900), 1100),
  };
  install();
  ExpenseReportController report;
  report.setReportId(s("r"));
  ASSERT_TRUE(report.exists());
  EXPECT_TRUE(report.submitted());
  // While submitted, the menu has two entries: editing the header and releasing the report again.
  // The import entry returns after the release, which makes three.
  QStringList menu;
  for (const QVariant& entry : report.menu()) menu.append(entry.toMap().value(s("label")).toString());
  EXPECT_EQ(menu, (QStringList{s("Angaben bearbeiten"), s("Bearbeitung wieder freigeben")}));
  // Remembers the count of sent events, so the check below covers just the two refused calls.
  const qsizetype sentBefore = room.sent.size();
  report.deleteItem(s("i"));
  report.startImport();
  // Both refuse a submitted report at once; whatever they queued runs before the check.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(room.sent.size(), sentBefore);
  EXPECT_TRUE(report.tripCandidates().isEmpty());

  // The header without dates gets today for both, untouched.
  const QVariantMap values = report.startHeaderEdit();
  EXPECT_EQ(values.value(s("title")).toString(), s("Messe"));
  report.saveHeader(s(" Messe Köln "), s("Köln"), s(""));
  ASSERT_TRUE(QTest::qWaitFor([&] { return report.title() == s("Messe Köln"); }, 5000));
  // No clock is set on this controller, so the dates filled in for the missing ones are compared
  // with the system's current day.
  EXPECT_EQ(store->report(s("r"))->startDate->date(), QDate::currentDate());
  EXPECT_EQ(store->report(s("r"))->endDate->date(), QDate::currentDate());

  // Released: the import is offered again.
  report.toggleSubmitted();
  // The release goes through the store in the background, so the state is awaited before the menu
  // is read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !report.submitted(); }, 5000));
  EXPECT_EQ(report.menu().size(), 3);
  // A receipt's line is its date, its category and its tax rate, joined by middle dots; the stored
  // category "other" is shown as "Sonstiges".
  EXPECT_EQ(report.items()->rows().first().value(s("line")).toString(), s("03.05.2024 · Sonstiges · 19 %"));

  // Deleted elsewhere: the screen tells so.
  runTask(store->deleteReport(s("r")));
  // The deletion went through the store and not through the controller, so the open controller has
  // to notice that its report id no longer resolves.
  EXPECT_FALSE(report.exists());
}

TEST_F(ExpenseScreens, TheEditorOffersTheTaxRatesAndTakesAnotherOne) {
  // A default of 16 % lies outside the rates 0, 7 and 19 %, so the tests can see that the user's
  // own default joins the choices.
  room.history = {
      eventRecord("$s", kSettingsType, kMe, ExpenseSettings{}.copyWith({.defaultVatRateBp = 1600}).toJson(), 900)};
  install();
  // The choices are 0, 7 and 19 % together with the default and the item's own rate, sorted and
  // without duplicates. Default 1600 with item rate 1900 gives four entries, since 19 % is already
  // there; item rate 1950 adds a fifth.
  const auto offered = [](int defaultRate, int itemRate) {
    QStringList texts;
    for (const int rate : vatChoices(defaultRate, itemRate)) texts.append(formatVatRate(rate));
    return texts;
  };
  EXPECT_EQ(offered(1600, 1900), (QStringList{s("0 %"), s("7 %"), s("16 %"), s("19 %")}));
  EXPECT_EQ(offered(1600, 1950), (QStringList{s("0 %"), s("7 %"), s("16 %"), s("19 %"), s("19,5 %")}));

  // The text becomes hundredths of a percent. Accepted are 0 to 100 with at most one comma and at
  // least one digit; spaces around it are dropped. Halves round up: 0,285 × 100 is 28,5 and gives
  // 29. "7," and ",5" pass, a lone comma does not.
  const struct {
    const char* text;
    std::optional<int> rate;
  } typed[] = {{"101", std::nullopt},   {"-1", std::nullopt}, {"abc", std::nullopt}, {"7,5", 750}, {"0", 0},
               {"100", 10000},          {" 19 ", 1900},       {"0,285", 29},         {"7,", 700},  {",5", 50},
               {"7,5,1", std::nullopt}, {",", std::nullopt}};
  for (const auto& c : typed) EXPECT_EQ(parseVatRateText(s(c.text)), c.rate) << c.text;
  // The way back from a stored rate to the input field: no percent sign and no trailing zeros, so
  // 750 reads "7,5" and 1905 keeps both decimals as "19,05".
  EXPECT_EQ(otherVatRateText(1900), s("19"));
  EXPECT_EQ(otherVatRateText(750), s("7,5"));
  EXPECT_EQ(otherVatRateText(1905), s("19,05"));
  EXPECT_EQ(otherVatRateText(0), s("0"));

  ExpenseItemEditorController editor;
  // The second argument picks the kind: 0 is a receipt, 1 mileage and 2 a per diem, as the
  // summaries in the next test show. A new receipt starts with the default rate, which is already
  // among the choices, so there are four.
  editor.openNew(s("r"), 0);
  EXPECT_EQ(editor.vatChoiceList().size(), 4);
  // A refused rate returns false, which tells the caller that the typed text was not taken.
  EXPECT_FALSE(editor.acceptOtherVat(s("101")));
  EXPECT_TRUE(editor.acceptOtherVat(s("7,5")));
  EXPECT_EQ(editor.itemFromForm().vatRateBp, 750);
  // The accepted 7,5 % is now the item's own rate and therefore joins the four choices as a fifth.
  EXPECT_EQ(editor.vatChoiceList().size(), 5);
  EXPECT_EQ(editor.otherVatText(), s("7,5"));
}

TEST_F(ExpenseScreens, TheSummaryFollowsTheKindAndRefusesEmptyAmounts) {
  room.history = {
      eventRecord("$s", kSettingsType, kMe, ExpenseSettings{}.copyWith({.perDiemEnabled = true}).toJson(), 900)};
  install();
  // Joins label and value of each summary row into one string, so order, wording and amounts are
  // compared together.
  const auto rowsOf = [](const ExpenseItemEditorController& editor) {
    QStringList found;
    for (const QVariant& row : editor.summary()) {
      found.append(row.toMap().value(s("label")).toString() + s(" | ") + row.toMap().value(s("value")).toString());
    }
    return found;
  };
  ExpenseItemEditorController receipt;
  receipt.openNew(s("r"), 0);
  // The typed amount is gross and the tax is taken out of it: 119,00 € at 19 % is 100,00 € net
  // plus 19,00 € tax.
  receipt.setGross(s("119,00"));
  EXPECT_EQ(rowsOf(receipt), (QStringList{s("Netto | 100,00 €"), s("MwSt 19 % | 19,00 €"), s("Brutto | 119,00 €")}));
  // Text that is no number counts as no amount, so saving stops with the same hint as for 0. The
  // hint is there as soon as save returns, so no wait is needed.
  receipt.setGross(s("kein Geld"));
  receipt.save();
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Bitte einen Betrag größer als 0 eintragen."));

  ExpenseItemEditorController mileage;
  mileage.openNew(s("r"), 1);
  mileage.setDistance(s("12,46"));
  // The distance is rounded for display only: 12,46 km is shown as 12,5 km, but the amount comes
  // from the typed value, 12,46 × 0,30 € = 3,738 €, rounded to 3,74 €. Multiplying the rounded
  // distance would give 3,75 €.
  EXPECT_EQ(rowsOf(mileage), (QStringList{s("12,5 km × 0,30 € | "), s("Betrag | 3,74 €")}));
  mileage.setDistance(s("0"));
  mileage.save();
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Bitte die gefahrenen Kilometer eintragen."));

  ExpenseItemEditorController perDiem;
  perDiem.openNew(s("r"), 2);
  // Without a provided meal the summary is a single row. The daily rate and the reduction appear
  // as rows of their own once a meal is set.
  EXPECT_EQ(rowsOf(perDiem), (QStringList{s("Betrag | 28,00 €")}));
  // At the default percentages the three meals together use up the full daily rate: 28,00 € less
  // 28,00 € leaves 0,00 €, which saving then refuses like an empty receipt.
  for (const char* meal : {"breakfast", "lunch", "dinner"}) perDiem.setMeal(s(meal), true);
  EXPECT_EQ(rowsOf(perDiem),
            (QStringList{s("Tagessatz | 28,00 €"), s("Kürzung Mahlzeiten | −28,00 €"), s("Betrag | 0,00 €")}));
  perDiem.save();
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Bitte einen Betrag größer als 0 eintragen."));
  // Checked at the end for all three editors: none of the refused saves sent an event to the room.
  EXPECT_TRUE(room.sent.isEmpty());
  EXPECT_EQ(itemDateCardText(QDateTime(QDate(2024, 5, 3), QTime(0, 0))), s("Freitag, 03.05.2024"));
}

TEST_F(ExpenseScreens, PhotosOfANewItemGoAfterItAndARetrySendsNoneTwice) {
  install();
  QTemporaryDir dir;
  const QString path = dir.filePath(s("beleg.jpg"));
  // The picture is wider than the size photos are sent in, so picking it has to scale it down.
  QImage(2400, 1200, QImage::Format_RGB32).save(path, "JPEG");
  ExpenseItemEditorController editor;
  editor.openNew(s("r"), 0);
  editor.setGross(s("119,00"));
  // The same file is picked twice and counts as two photos. Each pick is awaited on its own, since
  // reading and scaling run in the background and photoBusy stays set until they end.
  for (int i = 0; i < 2; ++i) {
    editor.galleryPicked(QUrl::fromLocalFile(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.photoBusy() && editor.pending().size() == i + 1; }, 5000));
  }
  EXPECT_EQ(editor.photoHeading(), s("Belege  (2)"));
  EXPECT_EQ(editor.photos()->rowCountValue(), 2);
  QImage scaled;
  scaled.loadFromData(editor.pending().first().bytes);
  // The longer side is cut to 1600 pixels and the ratio is kept: 2400 × 1200 becomes 1600 × 800.
  EXPECT_EQ(scaled.size(), QSize(1600, 800));

  // The second photo fails: the item is stored, the first photo sent once.
  failPhotosFrom = 1;
  editor.save();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.saving(); }, 5000));
  // The item is stored before its photos, so a failing upload does not cost the user the entered
  // data.
  EXPECT_EQ(store->items().size(), 1);
  EXPECT_EQ(sentPhotos.size(), 1);
  // A sent photo leaves the queue at once while the failed one stays. This is what keeps the retry
  // from sending the first photo again.
  EXPECT_EQ(editor.pending().size(), 1);
  // The expected text is built from an equal error, so the test does not depend on how error
  // messages are worded for the user.
  EXPECT_EQ(ui::SnackBarHost::instance().text(),
            ui::userErrorText(std::make_exception_ptr(DizError(s("Upload fehlgeschlagen")))));

  // The retry updates the item and sends only the rest.
  failPhotosFrom = -1;
  bool saved = false;
  QObject::connect(&editor, &ExpenseItemEditorController::saved, [&] { saved = true; });
  editor.save();
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved; }, 5000));
  // The editor keeps the item's id from the first attempt. With a new id the retry would leave a
  // second item in the store.
  EXPECT_EQ(store->items().size(), 1);
  EXPECT_EQ(sentPhotos.size(), 2);
  const QString itemId = store->items().begin().key();
  // Both photos have to carry the id of the one stored item, also the one sent by the retry; this
  // key is what links a photo to its receipt.
  for (const auto& photo : sentPhotos) EXPECT_EQ(photo.second.value(kReceiptItemKey, ""), itemId.toStdString());
}

TEST_F(ExpenseScreens, TheCameraPathFailsWithAClearTextWithoutACamera) {
  ExpenseScreenParts parts;
  // The camera is a pair of functions, one telling whether there is a camera and one taking the
  // still. This pair reports none, and its capture throws as well.
  parts.camera =
      ReceiptPhotoSource::Camera{[] { return false; }, []() -> QCoro::Task<QImage> { throw DizError(kNoCameraText); }};
  install(parts);
  ExpenseItemEditorController editor;
  editor.openNew(s("r"), 0);
  EXPECT_FALSE(editor.cameraAvailable());
  editor.takePhoto();
  // The user sees the German translation, whereas the error itself carries the untranslated text,
  // as the comparison further down shows.
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Keine Kamera gefunden."));
  EXPECT_TRUE(editor.pending().isEmpty());

  // This machine's own camera layer: none found, the capture fails with the same text.
  const ReceiptPhotoSource::Camera system = ReceiptPhotoSource::systemCamera();
  // With a camera attached the capture below would take a real picture, so that part is skipped.
  // The checks on the replaced camera have already run by then.
  if (system.available()) GTEST_SKIP() << "a camera is attached";
  try {
    runTask(system.capture());
    FAIL() << "a still without a camera";
  } catch (const DizError& error) {
    EXPECT_EQ(error.message(), kNoCameraText);
  }
}

TEST_F(ExpenseScreens, AStillFromTheCameraSeamIsScaledAndQueued) {
  ExpenseScreenParts parts;
  // Hands over a still twice as large as a photo may be, so the test sees that camera pictures
  // take the same scaling as gallery ones: 3200 × 2400 becomes 1600 × 1200.
  parts.camera = ReceiptPhotoSource::Camera{[] { return true; },
                                            []() -> QCoro::Task<QImage> {
                                              QImage still(3200, 2400, QImage::Format_RGB32);
                                              still.fill(Qt::blue);
                                              co_return still;
                                            }};
  install(parts);
  ExpenseItemEditorController editor;
  editor.openNew(s("r"), 0);
  ASSERT_TRUE(editor.cameraAvailable());
  editor.takePhoto();
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.pending().size() == 1; }, 5000));
  QImage image;
  // Naming the format makes decoding fail unless the queued bytes really are JPEG.
  ASSERT_TRUE(image.loadFromData(editor.pending().first().bytes, "JPEG"));
  EXPECT_EQ(image.size(), QSize(1600, 1200));
  EXPECT_EQ(editor.pending().first().mimeType, s("image/jpeg"));
  // A waiting photo is removed by the key of its displayed row, so the rows and the queue have to
  // use the same keys.
  editor.removePending(editor.photos()->rows().first().value(s("key")).toString());
  EXPECT_TRUE(editor.pending().isEmpty());
}

TEST_F(ExpenseScreens, WithReceiptsOffThePhotoSectionIsGone) {
  room.history = {
      eventRecord("$s", kSettingsType, kMe, ExpenseSettings{}.copyWith({.receiptsEnabled = false}).toJson(), 900),
      eventRecord("$i", kItemType, kMe, receiptJson("i", "r", 1190, 1900), 1100),
  };
  install();
  ExpenseItemEditorController editor;
  // Opening a stored item fills the form from the store by item id. Switching receipts off hides
  // the photo section but leaves the amount readable: 1190 cents show as "11,90".
  editor.openStored(s("i"));
  EXPECT_FALSE(editor.receiptsEnabled());
  EXPECT_EQ(editor.grossText(), s("11,90"));
}

TEST_F(ExpenseScreens, TheSettingsDialogsReadTheirNumbers) {
  install();
  ExpenseSettingsController settings;
  EXPECT_EQ(settings.percentText(s("vat_rate")), s("19"));
  // The cases run in order on one working copy, and a refused text leaves the earlier value alone.
  // The tax rate goes from 5,5 to 100 with 100,01 refused in between, so 10000 is left at the end.
  const struct {
    const char* key;
    const char* text;
    bool taken;
  } cases[] = {{"vat_rate", "5,5", true},      {"vat_rate", "100,01", false}, {"vat_rate", "100", true},
               {"breakfast", "12,5", true},    {"lunch", "-1", false},        {"mileage_rate", "0,42", true},
               {"full_day", "1.234,56", true}, {"partial_day", "-1", false},  {"dinner", "x", false}};
  for (const auto& c : cases) {
    // Money and percent fields have separate accept methods, so the key decides which one reads
    // the text.
    const bool money = QStringList{s("mileage_rate"), s("full_day"), s("partial_day")}.contains(s(c.key));
    EXPECT_EQ(money ? settings.acceptMoney(s(c.key), s(c.text)) : settings.acceptPercent(s(c.key), s(c.text)), c.taken)
        << c.key << " " << c.text;
  }
  EXPECT_EQ(settings.working().defaultVatRateBp, 10000);
  // Meal reductions are kept as whole percents, unlike the tax rate with its hundredths, so 12,5
  // rounds up to 13.
  EXPECT_EQ(settings.working().breakfastPct, 13);
  EXPECT_EQ(settings.working().mileageRateCents, 42);
  // In an amount the dot groups thousands and the comma starts the cents: "1.234,56" is 123456
  // cents.
  EXPECT_EQ(settings.working().perDiemFullDayCents, 123456);
  ASSERT_TRUE(settings.acceptPercent(s("vat_rate"), s("5,5")));
  EXPECT_EQ(settings.working().defaultVatRateBp, 550);
  // This dialog writes a rate with a fraction in two decimals, "5,50", while the item editor's
  // field shortens it; a whole rate stays "19".
  EXPECT_EQ(settings.percentText(s("vat_rate")), s("5,50"));
  // The refused "-1" left the default of 14,00 € for a partial day untouched.
  EXPECT_EQ(settings.moneyFieldText(s("partial_day")), s("14,00"));
  // The typed digits are read exactly: 0,285 × 100 is 28,5, which rounds up.
  ASSERT_TRUE(settings.acceptPercent(s("vat_rate"), s("0,285")));
  EXPECT_EQ(settings.working().defaultVatRateBp, 29);
  ASSERT_TRUE(settings.acceptMoney(s("mileage_rate"), s("0,285")));
  EXPECT_EQ(settings.working().mileageRateCents, 29);
  ASSERT_TRUE(settings.acceptPercent(s("dinner"), s("40,5")));
  EXPECT_EQ(settings.working().dinnerPct, 41);
  // Sets the dinner share and the tax rate back after the rounding checks, so the save below
  // stores 5,5 % and not 0,29 %.
  ASSERT_TRUE(settings.acceptPercent(s("dinner"), s("40")));
  ASSERT_TRUE(settings.acceptPercent(s("vat_rate"), s("5,5")));
  // Nothing is stored before "Sichern".
  EXPECT_EQ(store->settings(), ExpenseSettings{});
  settings.setSwitch(s("mileage"), false);
  bool saved = false;
  QObject::connect(&settings, &ExpenseSettingsController::saved, [&] { saved = true; });
  settings.save();
  ASSERT_TRUE(QTest::qWaitFor([&] { return saved; }, 5000));
  EXPECT_FALSE(store->settings().mileageEnabled);
  EXPECT_EQ(store->settings().defaultVatRateBp, 550);
}

TEST_F(ExpenseScreens, WithoutAnExpenseRoomTheFormsStayOpenWithTheFailure) {
  // The lookup finds no room, so each write has to fail. The test builds its own store here
  // because install would give it a room.
  auto lookup = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
  store = std::make_shared<ExpenseReportStore>(lookup, room.parts());
  ExpenseScreenParts parts;
  parts.store = store;
  setExpenseScreenParts(parts);
  ExpenseProfileController profile;
  bool saved = false;
  QObject::connect(&profile, &ExpenseProfileController::saved, [&] { saved = true; });
  profile.save({{s("full_name"), s(" Anna ")}});
  // Saving also ends when it fails, so the test waits for that and then checks that the saved
  // signal, which stands for success, did not come.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !profile.saving(); }, 5000));
  EXPECT_FALSE(saved);
  // Saving on the store directly yields the very error the form ran into, so the shown text can be
  // compared without spelling it out.
  std::exception_ptr failure;
  try {
    runTask(store->saveProfile(ExpenseProfile{}));
  } catch (...) {
    failure = std::current_exception();
  }
  ASSERT_TRUE(failure);
  EXPECT_EQ(ui::SnackBarHost::instance().text(), ui::userErrorText(failure));
  // Texts are trimmed when the form is read: " Anna " becomes "Anna" and an IBAN of spaces becomes
  // empty. The comparison below does not tell an empty QString from a null one.
  const ExpenseProfile typed =
      ExpenseProfileController::profileOf({{s("full_name"), s(" Anna ")}, {s("iban"), s("  ")}});
  EXPECT_EQ(typed.fullName, s("Anna"));
  EXPECT_EQ(typed.iban, QString());
}

// Builds an expense with the amount in cents. The id doubles as description, an empty payer means
// that nobody is named, and no date is set, so a copy has to take its date from the trip.
travel::TravelExpense expense(const char* id, const char* category, qint64 amount, const char* paidBy = "") {
  travel::TravelExpense e;
  e.id = s(id);
  e.tripId = s("trip");
  e.category = s(category);
  e.amount = amount;
  e.desc = s(id);
  e.paidBy = s(paidBy);
  return e;
}

TEST_F(ExpenseScreens, TheImportOffersTripsPreselectsAndCopiesOneAfterAnother) {
  EXPECT_EQ(categoryOfTravelExpense(s("activity")), ExpenseCategory::entertainment);
  EXPECT_EQ(categoryOfTravelExpense(s("transport")), ExpenseCategory::transport);
  EXPECT_EQ(categoryOfTravelExpense(s("accommodation")), ExpenseCategory::accommodation);
  EXPECT_EQ(categoryOfTravelExpense(s("food")), ExpenseCategory::food);
  // A category without a counterpart falls back to "other" instead of failing the import.
  EXPECT_EQ(categoryOfTravelExpense(s("souvenir")), ExpenseCategory::other);
  EXPECT_EQ(payerLocalPart(s("@bernd:example.org")), s("bernd"));

  room.history = {eventRecord("$r", kReportType, kMe, reportJson("r", "Messe", 100), 1000)};
  travel::TravelTrip shared;
  shared.id = s("trip");
  shared.name = s("Köln");
  shared.startDate.time = QDateTime(QDate(2024, 9, 2), QTime(8, 0));
  // A copy of the other trip, so both share the same id and the test picks them by their position
  // in the list.
  travel::TravelTrip empty = shared;
  empty.name = s("Leer");
  ExpenseScreenParts parts;
  // The middle loader throws. The trips of the loaders before and after it still have to arrive,
  // in the order of the loaders.
  parts.tripLoaders = [&] {
    return QList<TripLoader>{
        [empty]() -> QCoro::Task<QList<TripCandidate>> {
          co_return QList<TripCandidate>{{empty, {expense("z1", "food", 0), expense("z2", "food", 0)}, std::nullopt}};
        },
        []() -> QCoro::Task<QList<TripCandidate>> { throw DizError(s("Raum nicht lesbar")); },
        [shared]() -> QCoro::Task<QList<TripCandidate>> {
          co_return QList<TripCandidate>{
              {shared,
               {expense("own", "activity", 1190, "@me:example.org"), expense("nobody", "transport", 2000),
                expense("other", "food", 500, "@bernd:example.org")},
               s("Reiseraum")}};
        }};
  };
  // The full id has to equal the payer's id for an expense to count as the user's own.
  parts.ownUserId = [] { return s("@me:example.org"); };
  install(parts);
  ExpenseReportController report;
  report.setReportId(s("r"));
  bool tripSheet = false;
  QObject::connect(&report, &ExpenseReportController::tripSheetRequested, [&] { tripSheet = true; });
  report.startImport();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tripSheet; }, 5000));
  QStringList lines;
  for (const QVariant& trip : report.trips()) lines.append(trip.toMap().value(s("line")).toString());
  // The line counts all expenses of a trip, also those with amount 0, and names the source room if
  // there is one. The failing loader leaves no line behind.
  EXPECT_EQ(lines, (QStringList{s("2 Ausgaben"), s("3 Ausgaben · Reiseraum")}));

  // The zero-amount trip offers nothing.
  report.chooseTrip(0);
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Diese Reise hat keine erfassten Ausgaben."));

  report.chooseTrip(1);
  const QList<QVariantMap>& rows = report.expenses()->rows();
  ASSERT_EQ(rows.size(), 3);
  // Ticked from the start are the user's own expense and the one without a payer. What somebody
  // else paid is unticked and dimmed and names the payer.
  EXPECT_TRUE(rows.at(0).value(s("chosen")).toBool());
  EXPECT_TRUE(rows.at(1).value(s("chosen")).toBool());
  EXPECT_FALSE(rows.at(2).value(s("chosen")).toBool());
  EXPECT_EQ(rows.at(2).value(s("line")).toString(), s("5,00 € · bezahlt von bernd"));
  EXPECT_TRUE(rows.at(2).value(s("dimmed")).toBool());
  EXPECT_EQ(report.takeOverLabel(), s("2 übernehmen"));
  EXPECT_EQ(report.expenseHint(), s("Vorausgewählt sind die Ausgaben, die du bezahlt hast."));
  report.setExpenseChecked(s("own"), false);
  report.setExpenseChecked(s("nobody"), false);
  EXPECT_EQ(report.checkedCount(), 0);
  report.setExpenseChecked(s("own"), true);
  report.setExpenseChecked(s("nobody"), true);

  // The second add fails: the first stays, no count follows.
  room.failSendAt = room.sendAttempts + 1;
  bool ended = false;
  QObject::connect(&report, &ExpenseReportController::runEnded, [&] { ended = true; });
  // sendAttempts + 1 lets the first send of this run pass and fails the second. The items are sent
  // one after another, so the first one is already stored when the run stops.
  report.takeOver();
  // The end is signalled after a failure too, so it alone does not mean success; the text and the
  // item count below tell which it was.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
  EXPECT_EQ(ui::SnackBarHost::instance().text(),
            ui::userErrorText(std::make_exception_ptr(DizError(s("M_FORBIDDEN")))));
  ASSERT_EQ(store->itemsOf(s("r")).size(), 1);
  const ExpenseItem copied = store->itemsOf(s("r")).first();
  EXPECT_EQ(copied.category, ExpenseCategory::entertainment);
  EXPECT_EQ(copied.grossCents, 1190);
  // The expense has no date of its own, so the copy is dated to the first day of the trip.
  EXPECT_EQ(copied.date.date(), QDate(2024, 9, 2));
  // The travel expense carries no tax rate, so the copy gets the default of 19 %.
  EXPECT_EQ(copied.vatRateBp, 1900);

  ended = false;
  // Turns the failing send off again. The selection has survived the failure, so the next run
  // needs no new choice.
  room.failSendAt = -1;
  report.takeOver();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("2 Positionen übernommen."));
  // The second run copies both ticked expenses again, including the one stored before the failure:
  // 1 + 2 = 3 items.
  EXPECT_EQ(store->itemsOf(s("r")).size(), 3);
}

TEST_F(ExpenseScreens, NoTripAnywhereSaysSo) {
  room.history = {eventRecord("$r", kReportType, kMe, reportJson("r", "Messe", 100), 1000)};
  ExpenseScreenParts parts;
  // With no loader at all the search still ends with runEnded and a hint, so the screen does not
  // wait for a trip sheet.
  parts.tripLoaders = [] { return QList<TripLoader>{}; };
  install(parts);
  ExpenseReportController report;
  report.setReportId(s("r"));
  bool ended = false;
  QObject::connect(&report, &ExpenseReportController::runEnded, [&] { ended = true; });
  report.startImport();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Im Reiseplaner ist noch keine Reise angelegt."));
}

TEST_F(ExpenseScreens, TheExportSavesThePdfAndNamesTheFile) {
  // The image message is linked to the receipt by the item key, which is what makes the export
  // fetch it. The slash in the title is there for the file name check.
  room.history = {
      eventRecord("$r", kReportType, kMe, reportJson("r", "Kundentermin Hamburg/Berlin", 100), 1000),
      eventRecord("$i", kItemType, kMe, receiptJson("i", "r", 11900, 1900), 1100),
      eventRecord("$f", QStringLiteral("m.room.message"), kMe,
                  Json{{"msgtype", "m.image"}, {"body", "b.jpg"}, {"url", "mxc://x/b"}, {kReceiptItemKey, "i"}}, 1200),
  };
  ExpenseScreenParts parts;
  int fetched = 0;
  // Counts the downloads, so the test can tell a fetched photo from one that was left out.
  parts.fetchReceipt = [&fetched](backend::DizMessage) -> QCoro::Task<std::optional<QByteArray>> {
    ++fetched;
    co_return jpegBytes();
  };
  install(parts);
  QTemporaryDir dir;
  ExpenseReportController report;
  report.setReportId(s("r"));
  QString proposed;
  // Holds the save dialog open, so the test can look at the controller in the middle of an export.
  // The dialog refers to locals of this test, so each export has to end before the test returns.
  testing::CoroutineGate gate;
  report.setSaveDialog([&](QString, QString name, QStringList extensions) -> QCoro::Task<std::optional<QString>> {
    proposed = name;
    EXPECT_EQ(extensions, QStringList{s("pdf")});
    co_await gate.wait();
    co_return dir.filePath(name);
  });
  bool ended = false;
  QObject::connect(&report, &ExpenseReportController::runEnded, [&] { ended = true; });
  report.exportPdf();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate.isWaiting(); }, 10000));
  // A second export cannot start while the first runs.
  EXPECT_TRUE(report.exporting());
  // This call has to be ignored: the photo is still fetched just once, and one opening of the gate
  // is enough for the run to end.
  report.exportPdf();
  gate.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
  EXPECT_FALSE(report.exporting());
  EXPECT_EQ(fetched, 1);
  // The slash would split the name into a folder and a file, so it becomes an underscore; the
  // spaces stay.
  EXPECT_EQ(proposed, s("Reisekosten_Kundentermin Hamburg_Berlin.pdf"));
  QFile file(dir.filePath(proposed));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A PDF file starts with this mark, so the check shows that a document was written and not just
  // an empty file.
  EXPECT_TRUE(file.readAll().startsWith("%PDF"));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), s("Gespeichert: Reisekosten_Kundentermin Hamburg_Berlin.pdf"));

  // Photos off: nothing is fetched.
  runTask(store->saveSettings(store->settings().copyWith({.receiptsEnabled = false})));
  ended = false;
  report.exportPdf();
  // The gate closes the second dialog in too, so it has to be awaited and opened once more.
  ASSERT_TRUE(QTest::qWaitFor([&] { return gate.isWaiting(); }, 10000));
  gate.open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
  // The count is still the 1 from the first export, although the photo message is still in the
  // room.
  EXPECT_EQ(fetched, 1);
}

}  // namespace
}  // namespace diz::plugins::expense_report::screens_test
