// The expense reports end to end on the real native library against the home server of the
// integration tests (a real one through VYNORA_TEST_HOMESERVER), with ordinary sync and the
// app's composition of the families. Anna's first use finds no pointer: an encrypted room
// "Reisekosten" is made and named; she writes a report with a receipt, a mileage item and a per
// diem and attaches a JPEG photo; the sums follow the mileage switch; her superseded report
// versions are redacted without a reason and the server holds only ciphertext; Bernd, invited
// into her room, sends a photo tagged with her item and a version of her report, and neither
// counts; the PDF reads as it should. On a second device Anna's store finds the same room
// through the pointer and makes none. Sign-out frees the store.

#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "test_text.h"

#include "app/start/plugin_wiring.h"
#include "backend/account_data/account_data_store.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/umzug_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/timeline/room_timeline.h"
#include "bridge/operations.h"
#include "plugins/expense_report/expense_report_pdf.h"
#include "plugins/expense_report/expense_report_store.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/personal_rooms.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace diz::testing::expense_flow {
namespace {

using plugins::expense_report::ExpenseItem;
using plugins::expense_report::ExpenseItemKind;
using plugins::expense_report::ExpenseReport;
using plugins::expense_report::ExpenseReportStore;
namespace er = plugins::expense_report;

constexpr int kWait = 60000;

QString deviceSessionOf(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

std::shared_ptr<backend::AccountGraph> graphOf(const QString& preferencesFile) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  graph->sessions().setRootCertificates(roots);
  return graph;
}

void startLoop(backend::AccountGraph& graph, NativeAccount& account) {
  runTask(graph.umzugService().startSyncLoop(account.mirror(), deviceSessionOf(account)), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));
}

QByteArray jpegPhoto() {
  QImage image(320, 240, QImage::Format_RGB32);
  image.fill(QColor(0xC0, 0x60, 0x20));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes;
}

std::vector<Json> stored(const NativeAccount& member, const QString& roomId, const std::string& type) {
  std::vector<Json> found;
  for (const Json& event : RoomPair::serverEvents(member, roomId)) {
    if (event.value("type", "") == type) found.push_back(event);
  }
  return found;
}

class ExpenseReportFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    plugins::registerBuiltins(*catalog, nullptr);
    app::registerAppFamilies(families);
  }
  void TearDown() override {
    for (backend::AccountGraph* graph : {a.get(), second.get()}) {
      if (!graph) continue;
      plugins::endAccountPlugins(*graph);
      if (graph->mirrorService().syncLoop()) {
        runTask(
            graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
            30000);
      }
    }
    second.reset();
    a.reset();
    backend::DizBackend::uninstall();
  }
  std::shared_ptr<backend::AccountGraph> composed(NativeAccount& account, const char* preferences) {
    std::shared_ptr<backend::AccountGraph> graph = graphOf(dir.filePath(QString::fromLatin1(preferences)));
    startLoop(*graph, account);
    plugins::AccountPlugins::Options options;
    options.roomStores = families.roomStores();
    options.catalog = catalog;
    plugins::startAccountPlugins(*graph, std::move(options));
    return graph;
  }

  std::shared_ptr<plugins::PluginCatalog> catalog = std::make_shared<plugins::PluginCatalog>();
  plugins::FamilyRegistry families{*catalog};
  QTemporaryDir dir;
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> second;
};

TEST_F(ExpenseReportFlow, AnnasReportsInHerOwnRoom) {
  NativeAccount anna = NativeAccount::registerNew("anna-reise");
  NativeAccount bernd = NativeAccount::registerNew("bernd-reise");
  anna.openMirror();
  a = composed(anna, "anna.json");
  backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  // The personal tool's store is the account's, reached through its composition.
  const std::shared_ptr<ExpenseReportStore> store = ExpenseReportStore::of(*a);
  EXPECT_EQ(ExpenseReportStore::of(*a), store);
  EXPECT_FALSE(a->accountDataStore().read(plugins::kExpenseRoomType));
  runTask(store->ensureLoaded(), kWait);
  const QString room = store->roomId();
  ASSERT_FALSE(room.isEmpty());
  EXPECT_TRUE(store->isHistoryComplete());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<Json> pointer = a->accountDataStore().read(plugins::kExpenseRoomType);
        return pointer && pointer->value("room_id", "") == room.toStdString();
      },
      kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> made = a->roomsFacade().room(room);
        return made && made->name == plugins::kExpenseRoomName && made->isEncrypted;
      },
      kWait));
  // Her room keys go into the key backup, which her next device opens with the recovery key.
  const bridge::BackupSetupResult backup = runTask(bridge::nativeSetUpKeyBackup(anna.mirror(), std::nullopt), kWait);
  ASSERT_FALSE(backup.recoveryKey.isEmpty());

  runTask(store->saveSettings(store->settings().copyWith({.perDiemEnabled = true})), kWait);
  const ExpenseReport report =
      runTask(store->createReport(QStringLiteral("Messe Köln"), QStringLiteral("Messe"), QStringLiteral("Köln"),
                                  QDateTime(QDate(2024, 5, 3), QTime(0, 0)), QDateTime(QDate(2024, 5, 4), QTime(0, 0))),
              kWait);
  ExpenseItem receipt = store->newItem(report.id, ExpenseItemKind::receipt);
  receipt.grossCents = 11900;
  receipt.description = QStringLiteral("Hotel");
  ExpenseItem ride = store->newItem(report.id, ExpenseItemKind::mileage);
  ride.km = 123.4;
  ride.fromLocation = QStringLiteral("Bonn");
  ride.toLocation = QStringLiteral("Köln");
  const ExpenseItem day = store->newItem(report.id, ExpenseItemKind::perDiem);
  for (const ExpenseItem& item : {receipt, ride, day}) runTask(store->addItem(item), kWait);
  const QByteArray photo = jpegPhoto();
  runTask(store->attachReceipt(receipt.id, er::PendingReceiptPhoto::of(photo, QStringLiteral("beleg.jpg"))), kWait);
  ASSERT_TRUE(QTest::qWaitFor([&] { return store->receiptsFor(receipt.id).size() == 1; }, kWait));

  // The sums: 119,00 + 37,02 + 28,00; the mileage switch takes the ride out and brings it back.
  EXPECT_EQ(store->totalsOf(report.id).total, 18402);
  runTask(store->saveSettings(store->settings().copyWith({.mileageEnabled = false})), kWait);
  EXPECT_EQ(store->visibleItemsOf(report.id).size(), 2);
  EXPECT_EQ(store->totalsOf(report.id).total, 14700);
  runTask(store->saveSettings(store->settings().copyWith({.mileageEnabled = true})), kWait);
  EXPECT_EQ(store->visibleItemsOf(report.id).size(), 3);
  EXPECT_EQ(store->totalsOf(report.id).total, 18402);

  // Two changes: the superseded versions (of the report and of the settings) are redacted, by
  // Anna and without a reason, until one live version of each is left.
  runTask(store->updateReport(report.copyWith({.title = QStringLiteral("Messe Köln 2024")})), kWait);
  runTask(store->updateReport(store->report(report.id)->copyWith({.submitted = true})), kWait);
  const auto liveVersions = [&](const QString& type) {
    int live = 0;
    for (const backend::DizMessage& m : store->timeline()->messageSnapshot())
      live += m.eventType == type && !m.isRedacted ? 1 : 0;
    return live;
  };
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return liveVersions(er::kReportType) == 1 && liveVersions(er::kSettingsType) == 1; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored(anna, room, "m.room.redaction").size() >= 4; }, kWait));
  for (const Json& redaction : stored(anna, room, "m.room.redaction")) {
    EXPECT_FALSE(redaction.at("content").contains("reason")) << redaction.dump();
    EXPECT_EQ(redaction.at("sender"), anna.credentials().userId);
  }
  EXPECT_EQ(store->report(report.id)->title, QStringLiteral("Messe Köln 2024"));
  EXPECT_TRUE(store->report(report.id)->submitted);
  // The server keeps only ciphertext of the records.
  for (const char* type : {"com.diz.expense.report", "com.diz.expense.item", "com.diz.expense.settings"})
    EXPECT_TRUE(stored(anna, room, type).empty()) << type;
  EXPECT_FALSE(stored(anna, room, "m.room.encrypted").empty());

  // Bernd in Anna's room: his photo and his report version never count on her devices.
  MatrixHttp http(TestHomeserver::instance());
  const std::string path = "/_matrix/client/v3/rooms/" + MatrixHttp::escape(room.toStdString());
  runTask(a->roomsFacade().inviteUser(room, bernd.userId()), kWait);
  http.callOk("POST", path + "/join", Json::object(), bernd.token());
  Json foreignPhoto{{"msgtype", "m.image"},
                    {"body", "fremd.jpg"},
                    {"url", "mxc://fake.test/fremd"},
                    {er::kReceiptItemKey, receipt.id.toStdString()}};
  ExpenseReport forged = *store->report(report.id);
  forged.title = QStringLiteral("Gefälscht");
  forged.updatedAt += 100000;
  const std::string photoEvent =
      http.callOk("PUT", path + "/send/m.room.message/fremd1", foreignPhoto, bernd.token()).at("event_id");
  const std::string reportEvent =
      http.callOk("PUT", path + "/send/com.diz.expense.report/fremd2", forged.toJson(), bernd.token()).at("event_id");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        int seen = 0;
        for (const backend::DizMessage& m : store->timeline()->messageSnapshot()) {
          if (m.eventId == q(photoEvent) || m.eventId == q(reportEvent)) ++seen;
        }
        return seen == 2;
      },
      kWait));
  store->rebuild();
  EXPECT_EQ(store->report(report.id)->title, QStringLiteral("Messe Köln 2024"));
  EXPECT_EQ(store->receiptsFor(receipt.id).size(), 1);

  // The PDF of the report with its photo in the appendix.
  if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
    QList<QPair<ExpenseItem, QByteArray>> photos;
    for (const auto& pair : store->receiptsOfReport(report.id)) photos.append({pair.second, photo});
    ASSERT_EQ(photos.size(), 1);
    const auto document =
        er::buildExpenseReportPdf(store->visibleItemsOf(report.id), store->profile(), photos, *store->report(report.id),
                                  store->settings(), shared::loadPdfFonts(), store->totalsOf(report.id));
    const QString file = dir.filePath(QStringLiteral("bericht.pdf"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(shared::renderPdf(*document));
    out.close();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    ASSERT_GE(pages.size(), 2);
    const QString first = pages.at(0).normalized(QString::NormalizationForm_KC).simplified();
    for (const char* expected :
         {"Reisekostenabrechnung", "darin 19 % MwSt auf 100,00 €", "Erstattungsbetrag 184,02 €", "Seite 1 von 2"})
      EXPECT_TRUE(first.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(pages.at(1).contains(QStringLiteral("Anlage: Belege")));
    EXPECT_FALSE(pages.at(1).contains(QStringLiteral("Seite")));
  }

  // A second device opens the key backup; the pointer names the same room, no second one is made,
  // and the store folds the same report, items, settings and photo.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return runTask(bridge::nativeBackupState(anna.mirror())) == bridge::DizSicherungsStand::eingerichtet; },
      kWait));
  NativeAccount device = anna.signInAgain();
  device.openMirror();
  EXPECT_GE(runTask(bridge::nativeRestoreKeyBackup(device.mirror(), backup.recoveryKey), kWait), 1u);
  second = composed(device, "anna-neu.json");
  const std::shared_ptr<ExpenseReportStore> again = ExpenseReportStore::of(*second);
  EXPECT_EQ(runTask(again->ensureRoom(), kWait), room);
  runTask(again->ensureLoaded(), kWait);
  EXPECT_EQ(again->roomId(), room);
  const std::optional<Json> pointer = second->accountDataStore().read(plugins::kExpenseRoomType);
  ASSERT_TRUE(pointer);
  EXPECT_EQ(pointer->value("room_id", ""), room.toStdString());
  int expenseRooms = 0;
  for (const backend::DizRoom& known : second->roomsFacade().allRooms())
    expenseRooms += known.name == plugins::kExpenseRoomName ? 1 : 0;
  EXPECT_EQ(expenseRooms, 1);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        again->rebuild();
        return again->report(report.id) && again->itemsOf(report.id).size() == 3 &&
               again->receiptsFor(receipt.id).size() == 1;
      },
      kWait))
      << "items " << again->itemsOf(report.id).size() << ", undecryptable "
      << std::count_if(again->timeline()->messageSnapshot().cbegin(), again->timeline()->messageSnapshot().cend(),
                       [](const backend::DizMessage& m) { return m.isUndecryptable; });
  EXPECT_EQ(again->report(report.id), store->report(report.id));
  EXPECT_EQ(again->itemsOf(report.id), store->itemsOf(report.id));
  EXPECT_EQ(again->settings(), store->settings());
  EXPECT_EQ(again->totalsOf(report.id).total, 18402);
  EXPECT_EQ(again->receiptsFor(receipt.id).first().eventId, store->receiptsFor(receipt.id).first().eventId);
  // Bernd's versions count on this device neither.
  EXPECT_EQ(again->report(report.id)->title, QStringLiteral("Messe Köln 2024"));

  // Sign-out frees the store with the account's timeline stores.
  plugins::endAccountPlugins(*a);
  EXPECT_FALSE(plugins::AccountTimelineStores::find(*a));
  EXPECT_FALSE(store->timeline());
  EXPECT_FALSE(store->isHistoryComplete());
}

}  // namespace
}  // namespace diz::testing::expense_flow
