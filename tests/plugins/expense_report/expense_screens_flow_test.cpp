// The expense screens through the app's composition on the real native core against the local
// servers: Anna opens "Reisekosten" from the tools hub, creates "Messe Köln", adds a receipt of
// 119,00 with a JPEG picked through the file dialog (booked on her storage; replaced in the
// editor, the first photo's message is redacted and its file released), imports two of a shared
// trip's three expenses (Bernd's one is offered unchecked), marks the report submitted, exports
// the PDF through the save dialog (a path where no file can be written fails in the step
// "Teilen", logged and shown) and switches mileage off in the settings; the master data open
// from the menu. Bernd, on a device of his own, writes a trip expense in the trip's budget; Anna's
// import offers it unchecked as his, and each dialog of the report opens on the way. Anna's second
// device opens the reports from the favourites rail, lists the first device's report with its
// total, and its settings' mileage switch reaches the first device's report screen.

#include "app_state.h"
#include "backend/account_data/account_data_store.h"
#include "backend/services/crypto_service.h"
#include "backend/timeline/room_timeline.h"
#include "bridge/operations.h"
#include "dev_log_capture.h"
#include "member_devices.h"
#include "plugin_flow_fixture.h"

#include "plugins/expense_report/expense_report_screens.h"
#include "plugins/expense_report/expense_report_store.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/favorites/plugin_favorites.h"
#include "plugins/travel/travel_room_store.h"
#include "run_task.h"
#include "shots.h"
#include "ui/snack_bar.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace diz::app::expense_screens_flow {
namespace {

using diz::testing::runTask;
namespace er = plugins::expense_report;

class ExpenseScreensFlow : public PluginScreensFlow {
 protected:
  void SetUp() override {
    // The storage bookings go through the process's shared HTTP client, which trusts the local
    // servers' certificate through the development setting, read once per process.
    ASSERT_TRUE(caFolder.isValid());
    qputenv("VYNORA_CA_FILE", QByteArray::fromStdString(servers.writeCaFile(caFolder.path().toStdString())));
    PluginScreensFlow::SetUp();
  }
  QString snackText() const { return ui::SnackBarHost::instance().text(); }
  // A screenshot once the router view's page change has come to its end.
  void settledShot(const char* name) {
    if (m_view) EXPECT_TRUE(QTest::qWaitFor([this] { return !m_view->property("busy").toBool(); }, kWait));
    saveShot(m_window, QString::fromLatin1(name));
  }
  // The tools hub's tile of the expense reports; the business tools sit in the section
  // "productivity", opened when it is closed.
  QQuickItem* hubTile() {
    Router::instance().go(QStringLiteral("/solo-plugins"));
    if (!QTest::qWaitFor([&] { return find("toolTile_expense_report") != nullptr; }, 3000)) {
      tap(shown("toolSectionHeader_productivity"));
    }
    return shown("toolTile_expense_report");
  }
  // The report list opened from the tools hub.
  void openFromHub() {
    ASSERT_NE(hubTile(), nullptr);
    // The hub builds its sections again while the account fills: a tile that went before the
    // click is looked up anew.
    ::testing::AssertionResult clicked = ::testing::AssertionFailure() << "no tile";
    for (int attempt = 0; attempt < 10 && !clicked; ++attempt) {
      clicked = diz::testing::clickThrough(m_window, shown("toolTile_expense_report"), Qt::LeftButton, kWait);
    }
    ASSERT_TRUE(clicked);
    ASSERT_NE(shown("expenseReportListScreen"), nullptr);
  }
  // On the import's expense sheet: the one expense offered, unchecked with its `line`, checked and
  // taken over.
  void takeTheOneUncheckedOffer(er::ExpenseReportController* report, const QString& line) {
    ASSERT_NE(shown("expenseImportTake"), nullptr);
    const QList<QVariantMap> offered = report->expenses()->rows();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_FALSE(offered.first().value(QStringLiteral("chosen")).toBool());
    EXPECT_EQ(offered.first().value(QStringLiteral("line")).toString(), line);
    const QByteArray choice =
        (QStringLiteral("expenseChoice_") + offered.first().value(QStringLiteral("key")).toString()).toUtf8();
    tap(shown(choice.constData()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("expenseImportTake")->isEnabled(); }, kWait));
    tap(find("expenseImportTake"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackText() == QStringLiteral("1 Position übernommen."); }, kWait))
        << snackText().toStdString();
  }

  QTemporaryDir caFolder;
};

TEST_F(ExpenseScreensFlow, AReportIsFilledImportedSubmittedAndExportedFromTheHub) {
  // Against a real home server the room's creation cannot be held and its requests not counted:
  // the one room and the one pointer are then read from the account.
  const bool fake = !diz::testing::TestHomeserver::externalNamed();
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-reise", "bernd-reise", bernd));
  const QString berndsName = bernd.userId.section(QLatin1Char(':'), 0, 0).mid(1);
  QTemporaryDir folder;
  const QString photoPath = folder.filePath(QStringLiteral("beleg.jpg"));
  QImage photo(800, 600, QImage::Format_RGB32);
  photo.fill(Qt::darkGreen);
  ASSERT_TRUE(photo.save(photoPath, "JPEG"));

  // The shared trip "Köln" in a travel room: paid by Anna, by nobody and by Bernd.
  QString travelRoom;
  ASSERT_NO_FATAL_FAILURE(chatWithTool("Reisegruppe", bernd, QStringLiteral("travel"), travelRoom));
  const std::shared_ptr<plugins::travel::TravelRoomStore> trips =
      plugins::travel::TravelRoomStore::of(*graph, travelRoom);
  runTask(trips->ensureLoaded(), kWait);
  const QDateTime tripStart(QDate(2026, 3, 9), QTime(8, 0));
  const plugins::travel::TravelTrip trip =
      runTask(trips->createTrip(QStringLiteral("Köln"), QStringLiteral("Köln"), plugins::RecordTime{tripStart, 0},
                                plugins::RecordTime{tripStart.addDays(2), 0}),
              kWait);
  runTask(trips->addExpense(trip.id, QStringLiteral("transport"), 4500, QStringLiteral("Bahn")), kWait);
  plugins::travel::TravelExpense nobody =
      runTask(trips->addExpense(trip.id, QStringLiteral("activity"), 1200, QStringLiteral("Messeeintritt")), kWait);
  nobody.paidBy.clear();
  runTask(trips->updateExpense(nobody), kWait);
  plugins::travel::TravelExpense paidByBernd =
      runTask(trips->addExpense(trip.id, QStringLiteral("food"), 3000, QStringLiteral("Abendessen")), kWait);
  paidByBernd.paidBy = bernd.userId;
  runTask(trips->updateExpense(paidByBernd), kWait);

  // "Reisekosten" from the tools hub on Anna's fresh account. The server holds the room's
  // creation a while, so the list's load, the master data's "Sichern" and "Abrechnung anlegen"
  // all wait for the one lookup: one room "Reisekosten", one pointer.
  const std::string createRoomPath = "/_matrix/client/v3/createRoom";
  const int roomsBefore = fake ? servers.homeserver().requestCount("POST", createRoomPath) : 0;
  if (fake) servers.homeserver().stallNext(createRoomPath, std::chrono::seconds(5));
  ASSERT_NO_FATAL_FAILURE(openFromHub());
  QQuickItem* listScreen = shown("expenseReportListScreen");
  ASSERT_NE(listScreen, nullptr);
  auto* list = listScreen->property("controller").value<er::ExpenseReportListController*>();
  ASSERT_NE(list, nullptr);
  // The master data while the room is being made: "Sichern", and back at once.
  tap(shown("expenseReportListMenu"));
  tap(shown("expenseReportProfileEntry"));
  QQuickItem* profileForm = shown("expenseProfileForm");
  ASSERT_NE(profileForm, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("expenseProfileField_full_name"), QStringLiteral(" Anna Reise ")));
  saveShot(m_window, QStringLiteral("expense-profile"));
  tap(find("expenseProfileSave"));
  // Held by the server, the save leaves the form open: back at once. Otherwise the saved form
  // closes by itself.
  if (fake) tap(findItem(profileForm, QStringLiteral("backArrow")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("expenseProfileForm"); }, kWait));
  ASSERT_NE(shown("expenseReportListScreen"), nullptr);
  // "Abrechnung anlegen": the report opens once it is stored.
  tap(shown("expenseReportAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("expenseReportTitleField"), QStringLiteral("Messe Köln")));
  ASSERT_NO_FATAL_FAILURE(type(find("expenseReportDestinationField"), QStringLiteral("Köln")));
  tap(find("expenseReportDialogConfirm"));
  er::ExpenseReportStore& store = *er::ExpenseReportStore::of(*graph);
  ASSERT_TRUE(QTest::qWaitFor([&] { return store.profile().fullName == QStringLiteral("Anna Reise"); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->loading(); }, kWait));
  ASSERT_EQ(list->errorText(), QString());
  ASSERT_FALSE(store.roomId().isEmpty());
  if (fake) {
    EXPECT_EQ(servers.homeserver().requestCount("POST", createRoomPath), roomsBefore + 1);
    int pointers = 0;
    for (const std::string& target : servers.homeserver().requestTargets("PUT", "/_matrix/client/v3/user/")) {
      if (target.find("/account_data/com.diz.expense_room") != std::string::npos) ++pointers;
    }
    EXPECT_EQ(pointers, 1);
  } else {
    int named = 0;
    for (const backend::DizRoom& room : graph->roomsFacade().allRooms()) {
      if (room.name == QStringLiteral("Reisekosten")) ++named;
    }
    EXPECT_EQ(named, 1);
    const std::optional<Json> pointer =
        runTask(graph->accountDataStore().load(QStringLiteral("com.diz.expense_room")), kWait);
    ASSERT_TRUE(pointer.has_value());
    EXPECT_EQ(pointer->value("room_id", std::string()), store.roomId().toStdString());
  }
  EXPECT_EQ(graph->roomsFacade().room(store.roomId()).value_or(backend::DizRoom{}).name, QStringLiteral("Reisekosten"));
  QQuickItem* reportScreen = shown("expenseReportScreen");
  ASSERT_NE(reportScreen, nullptr);
  auto* report = reportScreen->property("controller").value<er::ExpenseReportController*>();
  ASSERT_NE(report, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return report->exists(); }, kWait));
  // The page and its controller go when it is left; the report is known by its id.
  const QString reportId = report->reportId();
  EXPECT_EQ(textOf(find("expenseReportTitle")), QStringLiteral("Messe Köln"));

  // "Position" → "Beleg": 119,00 with its summary, a JPEG from the file dialog, "Sichern".
  tap(shown("expenseReportAddPosition"));
  tap(shown("expenseKind_0"));
  QQuickItem* editorPage = shown("expenseItemEditor");
  ASSERT_NE(editorPage, nullptr);
  auto* editor = editorPage->property("controller").value<er::ExpenseItemEditorController*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("expenseItemGross"), QStringLiteral("119,00")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return visibleTexts("expenseSummaryValue") ==
               QStringList{QStringLiteral("100,00 €"), QStringLiteral("19,00 €"), QStringLiteral("119,00 €")};
      },
      kWait))
      << visibleTexts("expenseSummaryValue").join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(visibleTexts("expenseSummaryLabel"),
            (QStringList{QStringLiteral("Netto"), QStringLiteral("MwSt 19 %"), QStringLiteral("Brutto")}));
  EXPECT_FALSE(find("expenseItemCamera")->isEnabled());
  // The platform's file dialog answers with the picked file; what the screen does with it runs.
  tap(shown("expenseItemGallery"));
  ASSERT_NE(editorPage->findChild<QObject*>(QStringLiteral("expenseItemGalleryDialog")), nullptr);
  editor->galleryPicked(QUrl::fromLocalFile(photoPath));
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->pending().size() == 1 && !editor->photoBusy(); }, kWait))
      << snackText().toStdString();
  EXPECT_EQ(textOf(find("expenseItemPhotoHeading")), QStringLiteral("Belege  (1)"));
  saveShot(m_window, QStringLiteral("expense-editor"));
  tap(find("expenseItemSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return report->items()->rowCountValue() == 1; }, kWait));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleTexts("expenseItemPhotos") == QStringList{QStringLiteral("1")}; }, kWait));
  EXPECT_EQ(visibleTexts("expenseItemAmount"), QStringList{QStringLiteral("119,00 €")});

  // The photo's size is booked on Anna. Reopened, the editor takes a second photo and the first is
  // removed: its message is redacted and its stored file released. The storage calls go to the
  // home server's host: against a real one, which has no such calls, they are not looked at.
  if (fake) {
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !servers.appServer().requests("POST", "/_diz/storage/report").empty(); }, kWait));
    const nlohmann::json booked =
        nlohmann::json::parse(servers.appServer().requests("POST", "/_diz/storage/report").back().body);
    EXPECT_EQ(booked.value("subject_type", std::string()), "user") << booked.dump();
    EXPECT_GT(booked.value("bytes", 0), 0) << booked.dump();
  }
  er::ExpenseReportStore& receipts = *er::ExpenseReportStore::of(*graph);
  const QString receiptItem = report->items()->rowAt(0).value(QStringLiteral("key")).toString();
  // The photo as the server holds it: while it is only sent, it goes by its local id, which the
  // server's event id replaces (against a real server that may come after the editor reopened).
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<backend::DizMessage> now = receipts.receiptsFor(receiptItem);
        return now.size() == 1 && now.first().isConfirmed();
      },
      kWait));
  const backend::DizMessage first = receipts.receiptsFor(receiptItem).first();
  ASSERT_TRUE(first.media);
  tap(shown((QStringLiteral("expenseItemRow_") + receiptItem).toUtf8().constData()));
  editorPage = shown("expenseItemEditor");
  ASSERT_NE(editorPage, nullptr);
  editor = editorPage->property("controller").value<er::ExpenseItemEditorController*>();
  ASSERT_NE(editor, nullptr);
  QQuickItem* firstCell = shown((QStringLiteral("expensePhoto_") + first.eventId).toUtf8().constData());
  ASSERT_NE(firstCell, nullptr);
  // A stored position takes a picked photo at once.
  editor->galleryPicked(QUrl::fromLocalFile(photoPath));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return receipts.receiptsFor(receiptItem).size() == 2 && !editor->photoBusy(); }, kWait));
  tap(findItem(firstCell, QStringLiteral("expensePhotoRemove")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<backend::DizMessage> now = receipts.receiptsFor(receiptItem);
        return now.size() == 1 && now.first().eventId != first.eventId;
      },
      kWait));
  const std::string mediaId = first.media->uri.path().section(QLatin1Char('/'), -1).toStdString();
  ASSERT_FALSE(mediaId.empty());
  const auto released = [&] {
    for (const auto& request : servers.appServer().requests("POST", "/_diz/storage/remove")) {
      if (request.body.find(mediaId) != std::string::npos) return true;
    }
    return false;
  };
  if (fake) ASSERT_TRUE(QTest::qWaitFor(released, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizMessage& m : receipts.timeline()->messageSnapshot()) {
          if (m.eventId == first.eventId) return m.isRedacted;
        }
        return false;
      },
      kWait));
  tap(find("expenseItemSave"));
  ASSERT_NE(shown("expenseReportScreen"), nullptr);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleTexts("expenseItemPhotos") == QStringList{QStringLiteral("1")}; }, kWait));

  // A trip with the private car: 12,5 km at the rate the settings gave it.
  tap(shown("expenseReportAddPosition"));
  tap(shown("expenseKind_1"));
  QQuickItem* mileagePage = shown("expenseItemEditor");
  ASSERT_NE(mileagePage, nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("expenseItemFrom"), QStringLiteral("Bonn")));
  ASSERT_NO_FATAL_FAILURE(type(find("expenseItemTo"), QStringLiteral("Köln")));
  ASSERT_NO_FATAL_FAILURE(type(find("expenseItemKm"), QStringLiteral("12,5")));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleTexts("expenseSummaryValue").contains(QStringLiteral("3,75 €")); }, kWait))
      << visibleTexts("expenseSummaryValue").join(QStringLiteral(" | ")).toStdString();
  tap(find("expenseItemSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return report->items()->rowCountValue() == 2; }, kWait));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleTexts("expenseItemTitle").contains(QStringLiteral("Bonn → Köln")); }, kWait))
      << visibleTexts("expenseItemTitle").join(QStringLiteral(" | ")).toStdString();
  // The row's second line names distance and rate; the position holds the distance in metres.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const QString& line : visibleTexts("expenseItemLine")) {
          if (line.endsWith(QStringLiteral(" · 12,5 km × 0,30 €"))) return true;
        }
        return false;
      },
      kWait))
      << visibleTexts("expenseItemLine").join(QStringLiteral(" | ")).toStdString();
  bool metres = false;
  for (const er::ExpenseItem& item : er::ExpenseReportStore::of(*graph)->itemsOf(reportId)) {
    if (item.kind == er::ExpenseItemKind::mileage) metres = item.toJson().value("km_meters", 0) == 12500;
  }
  EXPECT_TRUE(metres);

  // "Aus Reise übernehmen": the shared trip, Anna's and nobody's expense preselected.
  tap(shown("expenseReportMenu"));
  tap(shown("expenseReportMenu_import"));
  QQuickItem* tripRow = shown("expenseTrip_0");
  ASSERT_NE(tripRow, nullptr);
  EXPECT_EQ(visibleTexts("expenseTripLine"), QStringList{QStringLiteral("3 Ausgaben · Reisegruppe")});
  saveShot(m_window, QStringLiteral("expense-trip-sheet"));
  tap(tripRow);
  ASSERT_NE(shown("expenseImportTake"), nullptr);
  const QList<QVariantMap> offered = report->expenses()->rows();
  ASSERT_EQ(offered.size(), 3);
  EXPECT_TRUE(offered.at(0).value(QStringLiteral("chosen")).toBool());
  EXPECT_TRUE(offered.at(1).value(QStringLiteral("chosen")).toBool());
  EXPECT_FALSE(offered.at(2).value(QStringLiteral("chosen")).toBool());
  EXPECT_EQ(offered.at(2).value(QStringLiteral("line")).toString(),
            QStringLiteral("30,00 € · bezahlt von ") + berndsName);
  const QByteArray bernds =
      (QStringLiteral("expenseChoice_") + offered.at(2).value(QStringLiteral("key")).toString()).toUtf8();
  ASSERT_NE(shown(bernds.constData()), nullptr);
  EXPECT_EQ(textOf(find("expenseImportTake")), QStringLiteral("2 übernehmen"));
  saveShot(m_window, QStringLiteral("expense-import-sheet"));
  tap(find("expenseImportTake"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return snackText() == QStringLiteral("2 Positionen übernommen."); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return report->items()->rowCountValue() == 4; }, kWait));
  for (const er::ExpenseItem& item : store.itemsOf(reportId)) {
    if (item.description == QStringLiteral("Bahn") || item.description == QStringLiteral("Messeeintritt")) {
      EXPECT_EQ(item.date.date(), tripStart.date());
    }
  }
  saveShot(m_window, QStringLiteral("expense-report"));

  // Submitted: the banner, no "Position".
  tap(shown("expenseReportMenu"));
  tap(shown("expenseReportMenu_submit"));
  ASSERT_NE(shown("expenseReportSubmittedBanner"), nullptr);
  EXPECT_FALSE(find("expenseReportAddPosition")->isVisible());

  // The export through the save dialog: a path where no file can be written fails in the step
  // "Teilen", logged and shown; a writable one is saved.
  QString proposed;
  QObject::connect(report, &er::ExpenseReportController::saveDialogRequested,
                   [&](const QString&, const QString& name) { proposed = name; });
  // Below a plain file no folder can be made, whatever rights the test runs with.
  const QString closed = photoPath + QStringLiteral("/Messe.pdf");
  {
    const backend::testing::DevLogCapture log;
    bool ended = false;
    const QMetaObject::Connection endSeen =
        QObject::connect(report, &er::ExpenseReportController::runEnded, [&] { ended = true; });
    tap(shown("expenseReportExport"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !proposed.isEmpty(); }, kWait));
    report->answerSaveDialog(QUrl::fromLocalFile(closed));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kWait));
    QObject::disconnect(endSeen);
    QStringList failures;
    for (const QString& line : log.lines()) {
      if (line.contains(QStringLiteral("PDF-Export fehlgeschlagen bei \"Teilen\": "))) failures << line;
    }
    EXPECT_EQ(failures.size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(snackText().isEmpty());
    EXPECT_FALSE(snackText().startsWith(QStringLiteral("Gespeichert")));
  }
  EXPECT_FALSE(QFile::exists(closed));
  const QString pdfPath = folder.filePath(QStringLiteral("Messe.pdf"));
  proposed.clear();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !report->exporting(); }, kWait));
  tap(shown("expenseReportExport"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !proposed.isEmpty(); }, kWait));
  EXPECT_EQ(proposed, QStringLiteral("Reisekosten_Messe K_ln.pdf"));
  report->answerSaveDialog(QUrl::fromLocalFile(pdfPath));
  ASSERT_TRUE(QTest::qWaitFor([&] { return snackText() == QStringLiteral("Gespeichert: Messe.pdf"); }, kWait))
      << snackText().toStdString();
  QFile pdf(pdfPath);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
  if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdfPath, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(QStringLiteral("Erstattungsbetrag")));
    EXPECT_TRUE(content.contains(QStringLiteral("Anlage: Belege")));
  }

  // Back on the list: the card; the settings switch mileage off.
  ASSERT_TRUE(Router::instance().back());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("expenseReportCardLine") == QStringList{QStringLiteral("4 Positionen · 179,75 €")}; },
      kWait))
      << visibleTexts("expenseReportCardLine").join(QStringLiteral(" | ")).toStdString();
  saveShot(m_window, QStringLiteral("expense-list"));

  // A second report "Hamburg": a mileage position, and from the shared trip "Hamburg" (an expense
  // of 0 € and one of 20 € paid by Bernd) only the 20 € one is offered, unchecked.
  const QDateTime hamburgStart(QDate(2026, 4, 14), QTime(9, 0));
  const plugins::travel::TravelTrip hamburg =
      runTask(trips->createTrip(QStringLiteral("Hamburg"), QStringLiteral("Hamburg"),
                                plugins::RecordTime{hamburgStart, 0}, plugins::RecordTime{hamburgStart.addDays(1), 0}),
              kWait);
  runTask(trips->addExpense(hamburg.id, QStringLiteral("food"), 0, QStringLiteral("Kaffee")), kWait);
  plugins::travel::TravelExpense taxi =
      runTask(trips->addExpense(hamburg.id, QStringLiteral("transport"), 2000, QStringLiteral("Taxi")), kWait);
  taxi.paidBy = bernd.userId;
  runTask(trips->updateExpense(taxi), kWait);
  tap(shown("expenseReportAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("expenseReportTitleField"), QStringLiteral("Hamburg")));
  tap(find("expenseReportDialogConfirm"));
  reportScreen = shown("expenseReportScreen");
  ASSERT_NE(reportScreen, nullptr);
  report = reportScreen->property("controller").value<er::ExpenseReportController*>();
  ASSERT_NE(report, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return report->exists(); }, kWait));
  const QString secondId = report->reportId();
  tap(shown("expenseReportAddPosition"));
  tap(shown("expenseKind_1"));
  ASSERT_NE(shown("expenseItemEditor"), nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("expenseItemFrom"), QStringLiteral("Köln")));
  ASSERT_NO_FATAL_FAILURE(type(find("expenseItemTo"), QStringLiteral("Hamburg")));
  ASSERT_NO_FATAL_FAILURE(type(find("expenseItemKm"), QStringLiteral("420")));
  tap(find("expenseItemSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return report->items()->rowCountValue() == 1; }, kWait));
  tap(shown("expenseReportMenu"));
  tap(shown("expenseReportMenu_import"));
  ASSERT_NE(shown("expenseTrip_0"), nullptr);
  QQuickItem* hamburgRow = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (int i = 0; i < 2 && !hamburgRow; ++i) {
          QQuickItem* row = find((QStringLiteral("expenseTrip_") + QString::number(i)).toUtf8().constData());
          if (row &&
              textOf(findItem(row, QStringLiteral("expenseTripLine"))) == QStringLiteral("2 Ausgaben · Reisegruppe")) {
            hamburgRow = row;
          }
        }
        return hamburgRow != nullptr;
      },
      kWait))
      << visibleTexts("expenseTripLine").join(QStringLiteral(" | ")).toStdString();
  tap(hamburgRow);
  ASSERT_NO_FATAL_FAILURE(takeTheOneUncheckedOffer(report, QStringLiteral("20,00 € · bezahlt von ") + berndsName));
  ASSERT_TRUE(QTest::qWaitFor([&] { return report->items()->rowCountValue() == 2; }, kWait));
  QStringList secondItems;
  for (const er::ExpenseItem& item : store.itemsOf(secondId)) {
    secondItems.append(item.id);
    if (item.description == QStringLiteral("Taxi")) EXPECT_EQ(item.date.date(), hamburgStart.date());
  }
  ASSERT_EQ(secondItems.size(), 2);
  ASSERT_TRUE(Router::instance().back());
  ASSERT_NE(shown("expenseReportListScreen"), nullptr);

  // The settings: each number through its dialog, per-diem days on, mileage off.
  tap(shown("expenseReportListMenu"));
  tap(shown("expenseReportSettingsEntry"));
  ASSERT_NE(shown("expenseSettingsScreen"), nullptr);
  const auto enterValue = [&](const char* tile, const QString& typed, const QString& shows) {
    tap(shown(tile));
    ASSERT_NE(shown("expenseValueField"), nullptr);
    diz::testing::pressKey(m_window, Qt::Key_A, Qt::ControlModifier);
    diz::testing::typeKeys(m_window, typed);
    tap(find("expenseValueAccept"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return textOf(findItem(find(tile), QStringLiteral("expenseSettingValue"))) == shows; }, kWait))
        << tile << ": " << textOf(findItem(find(tile), QStringLiteral("expenseSettingValue"))).toStdString();
  };
  ASSERT_NO_FATAL_FAILURE(enterValue("expenseSettingVatRate", QStringLiteral("7,5"), QStringLiteral("7,5 %")));
  ASSERT_NO_FATAL_FAILURE(enterValue("expenseSettingMileageRate", QStringLiteral("0,42"), QStringLiteral("0,42 €")));
  ASSERT_NO_FATAL_FAILURE(enterValue("expenseSettingMileageRate", QStringLiteral("0,3"), QStringLiteral("0,30 €")));
  tap(findItem(shown("expenseSettingPerDiem"), QStringLiteral("expenseSettingSwitch")));
  ASSERT_NE(shown("expenseSettingBreakfast"), nullptr);
  ASSERT_NO_FATAL_FAILURE(enterValue("expenseSettingBreakfast", QStringLiteral("33,3"), QStringLiteral("33 %")));
  QQuickItem* mileage = shown("expenseSettingMileage");
  tap(findItem(mileage, QStringLiteral("expenseSettingSwitch")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("expenseSettingMileageRate")->isVisible(); }, kWait));
  saveShot(m_window, QStringLiteral("expense-settings"));
  tap(find("expenseSettingsSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store.settings().mileageEnabled; }, kWait));
  EXPECT_EQ(store.settings().defaultVatRateBp, 750);
  EXPECT_EQ(store.settings().breakfastPct, 33);
  EXPECT_EQ(store.settings().mileageRateCents, 30);
  EXPECT_TRUE(store.settings().perDiemEnabled);
  ASSERT_NE(shown("expenseReportListScreen"), nullptr);
  // The list and the report redraw without the mileage positions.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QStringList lines = visibleTexts("expenseReportCardLine");
        return lines.contains(QStringLiteral("3 Positionen · 176,00 €")) &&
               lines.contains(QStringLiteral("1 Position · 20,00 €"));
      },
      kWait))
      << visibleTexts("expenseReportCardLine").join(QStringLiteral(" | ")).toStdString();
  const QByteArray card = (QStringLiteral("expenseReportCard_") + reportId).toUtf8();
  tap(shown(card.constData()));
  QQuickItem* reopened = shown("expenseReportScreen");
  ASSERT_NE(reopened, nullptr);
  auto* again = reopened->property("controller").value<er::ExpenseReportController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return again->items()->rowCountValue() == 3; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("expenseItemTitle").size() == 3; }, kWait));
  EXPECT_FALSE(visibleTexts("expenseItemTitle").contains(QStringLiteral("Bonn → Köln")));
  ASSERT_TRUE(Router::instance().back());
  ASSERT_NE(shown("expenseReportListScreen"), nullptr);

  // A per-diem day with all three meals provided leaves nothing to pay: refused, the editor stays.
  const QByteArray secondCard = (QStringLiteral("expenseReportCard_") + secondId).toUtf8();
  tap(shown(secondCard.constData()));
  ASSERT_NE(shown("expenseReportScreen"), nullptr);
  tap(shown("expenseReportAddPosition"));
  ASSERT_NE(shown("expenseKind_0"), nullptr);
  EXPECT_TRUE(!find("expenseKind_1") || !find("expenseKind_1")->isVisible());
  tap(shown("expenseKind_2"));
  QQuickItem* perDiemPage = shown("expenseItemEditor");
  ASSERT_NE(perDiemPage, nullptr);
  for (const char* meal : {"expenseMeal_breakfast", "expenseMeal_lunch", "expenseMeal_dinner"}) tap(shown(meal));
  ui::SnackBarHost::instance().show(QString());
  tap(find("expenseItemSave"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return snackText() == QStringLiteral("Bitte einen Betrag größer als 0 eintragen."); }, kWait))
      << snackText().toStdString();
  EXPECT_NE(shown("expenseItemEditor"), nullptr);
  EXPECT_EQ(store.itemsOf(secondId).size(), 2);
  saveShot(m_window, QStringLiteral("expense-per-diem-refused"));
  tap(findItem(perDiemPage, QStringLiteral("backArrow")));
  ASSERT_NE(shown("expenseReportScreen"), nullptr);
  ASSERT_TRUE(Router::instance().back());
  ASSERT_NE(shown("expenseReportListScreen"), nullptr);

  // "Hamburg" deleted from the list with its hidden mileage position: a tombstone for each
  // position, then the report's.
  ASSERT_TRUE(diz::testing::holdThrough(m_window, shown(secondCard.constData()), [&] {
    QObject* dialog = m_window->findChild<QObject*>(QStringLiteral("expenseReportDeleteDialog"));
    return dialog && dialog->property("opened").toBool();
  }));
  tap(shown("expenseReportDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store.report(secondId).has_value(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find(secondCard.constData()); }, kWait));
  // The room's tombstones, newest first as the timeline holds them.
  QStringList order;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        order.clear();
        for (const backend::DizMessage& message : store.timeline()->messageSnapshot()) {
          const Json& content = *message.content;
          const auto deleted = content.is_object() ? content.find("deleted") : content.end();
          if (deleted == content.end() || !deleted->is_boolean() || !deleted->get<bool>()) continue;
          const char* key = message.eventType == er::kItemType ? "item_id" : "report_id";
          if (message.eventType != er::kItemType && message.eventType != er::kReportType) continue;
          order.append(QString::fromStdString(content.value(key, std::string())));
        }
        return order.size() == 3;
      },
      kWait))
      << order.join(QStringLiteral(" ")).toStdString();
  EXPECT_EQ(order.first(), secondId);
  EXPECT_TRUE(order.contains(secondItems.at(0)) && order.contains(secondItems.at(1)));
  saveShot(m_window, QStringLiteral("expense-list-after-delete"));
}

// Anna and Bernd each on a device of his own.
class ExpenseMembersFlow : public MemberDevices<ExpenseScreensFlow> {
 protected:
  void leaveScreens() override {
    Router::instance().go(QStringLiteral("/"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !find("tripDetailScreen") && !find("expenseReportScreen"); }, kWait));
  }
  // The first visible item of that name, also inside an open popup, once there is one.
  QQuickItem* visibleOne(const char* name) {
    QQuickItem* content = m_window->contentItem();
    QQuickItem* root = content->parentItem() ? content->parentItem() : content;
    QQuickItem* item = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* candidate : findItems(root, QString::fromLatin1(name))) {
            if (candidate->isVisible()) item = candidate;
          }
          return item != nullptr;
        },
        kWait))
        << name;
    return item;
  }
  // The report screen on top, once its report is stored; null without one.
  er::ExpenseReportController* shownReport() {
    QQuickItem* screen = shown("expenseReportScreen");
    auto* report = screen ? screen->property("controller").value<er::ExpenseReportController*>() : nullptr;
    if (report) EXPECT_TRUE(QTest::qWaitFor([&] { return report->exists(); }, kWait));
    return report;
  }
  // The date picker a button opened, left through "Abbrechen".
  void pickerOpenedAndCancelled(QQuickItem* opener) {
    tap(opener);
    ASSERT_NE(visibleOne("datePickerGrid"), nullptr);
    tap(visibleOne("datePickerCancel"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !find("datePickerGrid") || !find("datePickerGrid")->isVisible(); }, kWait));
  }
};

// Bernd writes his expense of the trip "Hamburg" on his own screens, the trip's budget and its
// expense sheet; Anna's import offers only that one (her own of 0 € is left out), unchecked and
// "bezahlt von" Bernd, and takes it over dated on the trip's start. On the way every dialog of the
// report opens once: "Neue Abrechnung" with its date picker, "Angaben bearbeiten" with its picker,
// the kind sheet, the editor's date card and "Anderer Satz", and "Position löschen"; the flow's
// fixture fails on any QML or Qt warning.
TEST_F(ExpenseMembersFlow, BerndsTripExpenseFromHisBudgetIsOfferedUncheckedAndEveryReportDialogOpens) {
  namespace tv = plugins::travel;
  Device annas = makeDevice("anna-geraet");
  Device bernds = makeDevice("bernd-geraet");
  ASSERT_NO_FATAL_FAILURE(signInOn(bernds, "bernd-beleg"));
  ASSERT_NO_FATAL_FAILURE(signInOn(annas, "anna-beleg"));
  showRouterView(480, 900);

  // Anna's trip "Hamburg" in a chat with Bernd that has the travel planner, with her coffee of 0 €.
  QString travelRoom;
  ASSERT_NO_FATAL_FAILURE(
      chatWithTool("Messegruppe", Member{bernds.token, bernds.userId}, QStringLiteral("travel"), travelRoom));
  const QDateTime tripStart(QDate(2026, 4, 14), QTime(9, 0));
  QString tripId;
  {
    const std::shared_ptr<tv::TravelRoomStore> trips = tv::TravelRoomStore::of(*graph, travelRoom);
    runTask(trips->ensureLoaded(), kWait);
    tripId = runTask(trips->createTrip(QStringLiteral("Hamburg"), QStringLiteral("Hamburg"),
                                       plugins::RecordTime{tripStart, 0}, plugins::RecordTime{tripStart.addDays(1), 0}),
                     kWait)
                 .id;
    runTask(trips->addExpense(tripId, QStringLiteral("food"), 0, QStringLiteral("Kaffee")), kWait);
  }

  // Bernd's device: the chat's planner, the trip, "Budget", his taxi of 20,00.
  ASSERT_NO_FATAL_FAILURE(resumeOn(bernds));
  ASSERT_NO_FATAL_FAILURE(openChat(travelRoom, QStringLiteral("travel")));
  QQuickItem* planner = nullptr;
  ASSERT_NO_FATAL_FAILURE(openTool("travelPlannerScreen", planner));
  const QByteArray card = (QStringLiteral("tripCard_") + tripId).toUtf8();
  tap(shown(card.constData()));
  ASSERT_NE(shown("tripDetailScreen"), nullptr);
  tap(shown("tripTab_4"));
  tap(visibleOne("tripExpenseAdd"));
  ASSERT_NO_FATAL_FAILURE(type(visibleOne("expenseDescField"), QStringLiteral("Taxi")));
  ASSERT_NO_FATAL_FAILURE(type(visibleOne("expenseAmountField"), QStringLiteral("20,00")));
  saveShot(m_window, QStringLiteral("expense-member-trip-expense"));
  tap(visibleOne("expenseSave"));
  const std::shared_ptr<tv::TravelRoomStore> berndsTrips = tv::TravelRoomStore::of(*graph, travelRoom);
  ASSERT_TRUE(QTest::qWaitFor([&] { return berndsTrips->expensesOfTrip(tripId).size() == 2; }, kWait));
  for (const tv::TravelExpense& expense : berndsTrips->expensesOfTrip(tripId)) {
    if (expense.desc == QStringLiteral("Taxi")) {
      EXPECT_EQ(expense.amount, 2000);
      EXPECT_EQ(expense.paidBy, bernds.userId) << "paid by the member who wrote it";
    }
  }

  // Anna's device: her store of the chat knows Bernd's expense after its sync.
  ASSERT_NO_FATAL_FAILURE(resumeOn(annas));
  {
    const std::shared_ptr<tv::TravelRoomStore> trips = tv::TravelRoomStore::of(*graph, travelRoom);
    runTask(trips->ensureLoaded(), kWait);
    ASSERT_TRUE(QTest::qWaitFor([&] { return trips->expensesOfTrip(tripId).size() == 2; }, kWait));
  }

  // "Reisekosten" from the hub; "Neue Abrechnung" with its date picker.
  ASSERT_NO_FATAL_FAILURE(openFromHub());
  tap(shown("expenseReportAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("expenseReportTitleField"), QStringLiteral("Hamburg")));
  ASSERT_NO_FATAL_FAILURE(pickerOpenedAndCancelled(visibleOne("expenseReportFrom")));
  tap(visibleOne("expenseReportDialogConfirm"));
  er::ExpenseReportController* report = shownReport();
  ASSERT_NE(report, nullptr);
  const QString reportId = report->reportId();

  // "Angaben bearbeiten" with the end's picker, left unchanged.
  tap(shown("expenseReportMenu"));
  tap(shown("expenseReportMenu_edit"));
  ASSERT_NO_FATAL_FAILURE(pickerOpenedAndCancelled(visibleOne("expenseReportTo")));
  saveShot(m_window, QStringLiteral("expense-report-details"));
  tap(visibleOne("expenseReportDialogCancel"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("expenseReportTitleField"); }, kWait));

  // A receipt at "Anderer Satz" 7,5 %, its date card's picker opened on the way; then deleted.
  tap(shown("expenseReportAddPosition"));
  tap(shown("expenseKind_0"));
  ASSERT_NE(shown("expenseItemEditor"), nullptr);
  ASSERT_NO_FATAL_FAILURE(pickerOpenedAndCancelled(shown("expenseItemDate")));
  tap(shown("expenseItemOtherVat"));
  ASSERT_NE(visibleOne("expenseValueField"), nullptr);
  saveShot(m_window, QStringLiteral("expense-dialog-other-rate"));
  tap(visibleOne("expenseValueField"));
  diz::testing::pressKey(m_window, Qt::Key_A, Qt::ControlModifier);
  diz::testing::typeKeys(m_window, QStringLiteral("7,5"));
  tap(visibleOne("expenseValueAccept"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !find("expenseValueField") || !find("expenseValueField")->isVisible(); }, kWait));
  ASSERT_NO_FATAL_FAILURE(type(shown("expenseItemGross"), QStringLiteral("10,75")));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("expenseSummaryLabel").contains(QStringLiteral("MwSt 7,5 %")); }, kWait))
      << visibleTexts("expenseSummaryLabel").join(QStringLiteral(" | ")).toStdString();
  tap(find("expenseItemSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return report->items()->rowCountValue() == 1; }, kWait));
  er::ExpenseReportStore& store = *er::ExpenseReportStore::of(*graph);
  ASSERT_EQ(store.itemsOf(reportId).size(), 1);
  EXPECT_EQ(store.itemsOf(reportId).first().vatRateBp, 750);
  const QByteArray row = (QStringLiteral("expenseItemRow_") + store.itemsOf(reportId).first().id).toUtf8();
  ASSERT_TRUE(diz::testing::holdThrough(m_window, shown(row.constData()), [&] {
    QObject* dialog = m_window->findChild<QObject*>(QStringLiteral("expenseItemDeleteDialog"));
    return dialog && dialog->property("opened").toBool();
  }));
  saveShot(m_window, QStringLiteral("expense-dialog-delete-position"));
  tap(shown("expenseItemDeleteConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store.itemsOf(reportId).isEmpty(); }, kWait));

  // "Aus Reise übernehmen": only Bernd's taxi, unchecked, paid by him; taken over on the start.
  tap(shown("expenseReportMenu"));
  tap(shown("expenseReportMenu_import"));
  QQuickItem* tripRow = shown("expenseTrip_0");
  ASSERT_NE(tripRow, nullptr);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("expenseTripLine") == QStringList{QStringLiteral("2 Ausgaben · Messegruppe")}; },
      kWait))
      << visibleTexts("expenseTripLine").join(QStringLiteral(" | ")).toStdString();
  tap(tripRow);
  const QString berndsName = bernds.userId.section(QLatin1Char(':'), 0, 0).mid(1);
  ASSERT_NO_FATAL_FAILURE(takeTheOneUncheckedOffer(report, QStringLiteral("20,00 € · bezahlt von ") + berndsName));
  ASSERT_TRUE(QTest::qWaitFor([&] { return store.itemsOf(reportId).size() == 1; }, kWait));
  const er::ExpenseItem taken = store.itemsOf(reportId).first();
  EXPECT_EQ(taken.description, QStringLiteral("Taxi"));
  EXPECT_EQ(taken.date.date(), tripStart.date());
  saveShot(m_window, QStringLiteral("expense-member-taken-over"));
}

// Anna on two devices of hers, both signed in before her first report. The first fills "Messe
// Köln" with a receipt, a trip by car and a second receipt on its screens; the second marks the
// expense reports as a favourite in the hub, opens them from the favourites rail beside the chat
// list, lists "Messe Köln" with "3 Positionen" and the first device's total, and switches mileage
// off in its settings. Back on the first device its report screen shows the report without the
// trip by car, and its list the lower total.
TEST_F(ExpenseMembersFlow, ASecondDeviceOpensTheReportsFromTheRailAndItsSettingsReachTheFirst) {
  Device first = makeDevice("anna-laptop");
  Device second = makeDevice("anna-tablet");
  // The tablet signs in first and makes her signing identity with the key backup; the laptop
  // opens the backup with its recovery key, as the app's restore does, and so is signed by her
  // identity: each device hands the other the keys of what it sends.
  ASSERT_NO_FATAL_FAILURE(signInOn(second, "anna-zwei"));
  QString recoveryKey;
  {
    backend::CryptoService& crypto = graph->cryptoService();
    const std::optional<bridge::DizSpiegel> here = graph->mirrorService().handle();
    ASSERT_TRUE(here.has_value());
    if (!runTask(crypto.signingStand(), kWait).heldHere) {
      try {
        runTask(bridge::nativeCreateSigningIdentity(*here), kWait);
      } catch (const bridge::NativeError& error) {
        ASSERT_TRUE(error.message().contains(QStringLiteral("verlangt eine Bestätigung")))
            << error.message().toStdString();
        runTask(bridge::nativeRenewSigningKeyWithToken(*here, QString::fromLatin1(kPassword)), kWait);
      }
    }
    recoveryKey = runTask(crypto.renewBackup(std::nullopt), kWait);
    ASSERT_FALSE(recoveryKey.isEmpty());
  }
  ASSERT_NO_FATAL_FAILURE(signInOn(first, "anna-zwei", false));
  runTask(graph->cryptoService().restoreBackup(recoveryKey), kWait);
  ASSERT_NE(first.userId, QString());
  ASSERT_EQ(second.userId, first.userId);
  showRouterView(480, 900);

  // The first device: "Messe Köln" and its three positions, each through the editor.
  ASSERT_NO_FATAL_FAILURE(resumeOn(first));
  ASSERT_NO_FATAL_FAILURE(openFromHub());
  tap(shown("expenseReportAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("expenseReportTitleField"), QStringLiteral("Messe Köln")));
  ASSERT_NO_FATAL_FAILURE(type(find("expenseReportDestinationField"), QStringLiteral("Köln")));
  tap(visibleOne("expenseReportDialogConfirm"));
  er::ExpenseReportController* report = shownReport();
  ASSERT_NE(report, nullptr);
  const QString reportId = report->reportId();
  const auto addPosition = [&](const char* kind, const QList<QPair<const char*, QString>>& fields) {
    tap(shown("expenseReportAddPosition"));
    tap(shown(kind));
    ASSERT_NE(shown("expenseItemEditor"), nullptr);
    for (const auto& field : fields) ASSERT_NO_FATAL_FAILURE(type(shown(field.first), field.second));
    const int before = report->items()->rowCountValue();
    tap(find("expenseItemSave"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return report->items()->rowCountValue() == before + 1; }, kWait)) << kind;
    ASSERT_NE(shown("expenseReportScreen"), nullptr);
  };
  ASSERT_NO_FATAL_FAILURE(addPosition("expenseKind_0", {{"expenseItemGross", QStringLiteral("119,00")}}));
  ASSERT_NO_FATAL_FAILURE(addPosition("expenseKind_1", {{"expenseItemFrom", QStringLiteral("Bonn")},
                                                        {"expenseItemTo", QStringLiteral("Köln")},
                                                        {"expenseItemKm", QStringLiteral("12,5")}}));
  ASSERT_NO_FATAL_FAILURE(addPosition("expenseKind_0", {{"expenseItemGross", QStringLiteral("30,00")}}));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleTexts("expenseItemTitle").contains(QStringLiteral("Bonn → Köln")); }, kWait))
      << visibleTexts("expenseItemTitle").join(QStringLiteral(" | ")).toStdString();
  settledShot("expense-first-device-report");
  ASSERT_TRUE(Router::instance().back());
  const QString bothKinds = QStringLiteral("3 Positionen · 152,75 €");
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("expenseReportCardLine") == QStringList{bothKinds}; }, kWait))
      << visibleTexts("expenseReportCardLine").join(QStringLiteral(" | ")).toStdString();

  // The second device: the expense reports marked as a favourite through the hub's long press.
  ASSERT_NO_FATAL_FAILURE(resumeOn(second));
  plugins::PluginFavorites& favorites = plugins::AccountPlugins::find(*graph)->favorites();
  ASSERT_NE(hubTile(), nullptr);
  // The hub builds its sections again while the account fills: a tile that went during the press
  // is looked up anew.
  const auto sheetOpen = [&] { return find("favoriteChoiceAction") && find("favoriteChoiceAction")->isVisible(); };
  ::testing::AssertionResult held = ::testing::AssertionFailure() << "no tile";
  for (int attempt = 0; attempt < 5 && !held; ++attempt) {
    held = diz::testing::holdThrough(m_window, shown("toolTile_expense_report"), sheetOpen, 10000);
  }
  ASSERT_TRUE(held);
  EXPECT_EQ(textOf(find("favoriteChoiceLabel")), QStringLiteral("Zu Favoriten hinzufügen"));
  tap(find("favoriteChoiceAction"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return favorites.isFavorite(er::kExpenseReportKey); }, kWait));
  // The rail beside the chat list opens the report list.
  Router::instance().go(QStringLiteral("/"));
  QQuickItem* railButton = shown("favoritesRailButton_expense_report");
  ASSERT_NE(railButton, nullptr);
  settledShot("expense-favourites-rail");
  tap(railButton);
  ASSERT_NE(shown("expenseReportListScreen"), nullptr);
  const QByteArray card = (QStringLiteral("expenseReportCard_") + reportId).toUtf8();
  ASSERT_NE(shown(card.constData()), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("expenseReportCardLine") == QStringList{bothKinds}; }, kWait))
      << visibleTexts("expenseReportCardLine").join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(textOf(findItem(find(card.constData()), QStringLiteral("expenseReportCardTitle"))),
            QStringLiteral("Messe Köln"));
  settledShot("expense-second-device-list");
  // "Einstellungen": mileage off, "Sichern".
  tap(shown("expenseReportListMenu"));
  tap(shown("expenseReportSettingsEntry"));
  ASSERT_NE(shown("expenseSettingsScreen"), nullptr);
  tap(findItem(shown("expenseSettingMileage"), QStringLiteral("expenseSettingSwitch")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("expenseSettingMileageRate")->isVisible(); }, kWait));
  tap(find("expenseSettingsSave"));
  er::ExpenseReportStore& seconds = *er::ExpenseReportStore::of(*graph);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !seconds.settings().mileageEnabled; }, kWait));
  ASSERT_NE(shown("expenseReportListScreen"), nullptr);
  const QString receiptsOnly = QStringLiteral("2 Positionen · 149,00 €");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleTexts("expenseReportCardLine") == QStringList{receiptsOnly}; }, kWait))
      << visibleTexts("expenseReportCardLine").join(QStringLiteral(" | ")).toStdString();

  // The first device again: its report screen without the trip by car, its list the new total.
  ASSERT_NO_FATAL_FAILURE(resumeOn(first));
  ASSERT_NO_FATAL_FAILURE(openFromHub());
  tap(shown(card.constData()));
  report = shownReport();
  ASSERT_NE(report, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !er::ExpenseReportStore::of(*graph)->settings().mileageEnabled; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return report->items()->rowCountValue() == 2; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("expenseItemTitle").size() == 2; }, kWait));
  EXPECT_FALSE(visibleTexts("expenseItemTitle").contains(QStringLiteral("Bonn → Köln")));
  EXPECT_EQ(visibleTexts("expenseItemAmount"), (QStringList{QStringLiteral("119,00 €"), QStringLiteral("30,00 €")}));
  settledShot("expense-first-device-after-settings");
  ASSERT_TRUE(Router::instance().back());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return visibleTexts("expenseReportCardLine") == QStringList{receiptsOnly}; }, kWait))
      << visibleTexts("expenseReportCardLine").join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace diz::app::expense_screens_flow
