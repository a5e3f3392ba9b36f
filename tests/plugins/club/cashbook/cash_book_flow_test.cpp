// The cash book end to end on the real native library against the home server of the
// integration tests, two members with the vault on. Anna's account is composed as the app's start
// composes it (the backend installed, the space hooks, the account's plugin services); she makes
// a space with the protected section "Vorstand" holding "Kasse" and "Belege", whose ring Bernd's
// device holds too. Anna creates the book through the board list, both book through their
// accounts' services, Anna imports Bernd's invoice, closes the year and reopens it; every answer
// on Bernd's device comes through ordinary sync, and the server holds only vault envelopes.
// The contributions of a book run on the same two accounts: Anna links her member list and sets
// up the tiers through the page's controllers, Bernd (in English) records a payment with its
// booking through his account's service, a closed year refuses his take-back, the reopened one
// lets it through.

#include "matrix_http.h"
#include "native_account.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "test_text.h"

#include "app/start/plugin_wiring.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/umzug_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/timeline/room_timeline.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "log/debug_log.h"
#include "plugins/boards/board_list_controller.h"
#include "plugins/club/cashbook/cash_book_screen_state.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/contributions/contribution_screens.h"
#include "plugins/club/contributions/contribution_service.h"
#include "plugins/club/members/member_list_service.h"
#include "plugins/framework/account_plugins.h"
#include "shared/local_id.h"
#include "shared/trusted_roots.h"
#include "spaces/account_space_services.h"
#include "spaces/protected_key_check.h"
#include "spaces/section_service.h"
#include "spaces/space_creation.h"
#include "test_catalog.h"
#include "ui/app_language.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace diz::testing::cash_book_flow {
namespace {

// Milliseconds, and only an upper bound: qWaitFor returns as soon as its condition holds, so the
// long limit costs time only when a step fails.
constexpr int kWait = 40000;

// The test server's roots as PEM text. An empty list is a regular answer, and SetUp then clears
// the variable for extra roots.
QList<QString> rootCertificates() {
  QList<QString> roots;
  for (const std::string& pem : TestHomeserver::instance().rootCertificates()) roots.append(q(pem));
  return roots;
}

// Packs the user id, device id and access token of one account into the text that startSyncLoop
// takes. All three come from the same login, so the loop runs as the very device the NativeAccount
// registered.
QString deviceSessionOf(const NativeAccount& account) {
  const Json session{
      {"meta", {{"user_id", account.credentials().userId}, {"device_id", account.credentials().deviceId}}},
      {"tokens", {{"access_token", account.credentials().accessToken}}}};
  return q(session.dump());
}

// Each member gets a graph with its own in-memory secure store and its own preferences file. The
// two devices therefore share neither keys nor settings here, and what Bernd sees of Anna's work
// has to come from the server or be handed over explicitly, as protectedChannels does with the
// rings.
std::shared_ptr<backend::AccountGraph> graphOf(const QString& preferencesFile) {
  backend::AccountGraph::Options options;
  options.homeServer = q(TestHomeserver::instance().baseUrl());
  options.stores.secureStore = std::make_shared<backend::InMemorySecureStore>();
  options.stores.preferences = std::make_shared<backend::PreferencesStore>(preferencesFile);
  options.startSlots.refusedWriteReport = app::pluginWriteFailureHook;
  std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  graph->sessions().setRootCertificates(rootCertificates());
  // Answers the owner question with yes, so no step waits for a person. The lambda captures
  // nothing, which matters for a coroutine: captures live in the closure object and not in the
  // coroutine frame.
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });
  return graph;
}

// Returns void because a failing ASSERT leaves only the function it stands in. Callers wrap the
// call in ASSERT_NO_FATAL_FAILURE, otherwise they would go on with a mirror that never loaded.
void startLoop(backend::AccountGraph& graph, NativeAccount& account) {
  runTask(graph.umzugService().startSyncLoop(account.mirror(), deviceSessionOf(account)), 60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph.roomMirror().isLoaded(); }, kWait));
}

// Turns the outcome of a task into text that can be compared with the exact message a member would
// read. Success gives "no failure", so an action that was wrongly allowed shows up as a readable
// mismatch.
std::string failureOf(QCoro::Task<void> task) {
  try {
    runTask(std::move(task), 30000);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no failure";
}

// The same for tasks that yield a booking. The overload is chosen by the task's result type, and
// the booking itself is dropped because only the refusal is of interest.
std::string failureOf(QCoro::Task<club::CashBooking> task) {
  try {
    runTask(std::move(task), 30000);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no failure";
}

// The amount is in cents and positive for both kinds; the kind decides the direction. An ausgabe
// of 2000 on "bank" later shows as a balance of -2000. The account is given by its id, the
// category by its name.
club::NewCashBooking bookingOf(club::Buchungsart kind, qint64 cents, const QDate& date, const char* account,
                               const char* category) {
  club::NewCashBooking input;
  input.kind = kind;
  input.amountCents = cents;
  input.date = date;
  input.accountId = QString::fromUtf8(account);
  input.category = QString::fromUtf8(category);
  return input;
}

// GoogleTest builds a new fixture for each test, so the folder, the catalog and both graphs start
// empty. The installed backend, the key check, the language and the certificate variable belong to
// the whole process, which is why SetUp and TearDown set them explicitly.
class CashBookFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    log::DebugLog::instance().clear();
    // The expected messages are compared in German. The contributions test switches to English for
    // a moment, and setting the language here keeps an aborted run from passing it on to the next
    // test.
    ui::setCurrentLanguage(ui::AppLanguage::german);
    app::registerAppCatalog(*catalog);
    // Static, so the folder lives until the process ends and the path in the environment variable
    // stays valid from one test to the next. The fixture's own dir would vanish with its test.
    static const QTemporaryDir caDir;
    const QString caFile = caDir.filePath(QStringLiteral("ca.pem"));
    if (rootCertificates().isEmpty()) {
      // Without own roots a value inherited from the environment must go too, or it would still
      // point to some other file.
      qunsetenv(shared::TrustedRoots::kExtraCaVariable);
    } else {
      // The first test that has roots writes the file, later ones find it. The QFile closes at the
      // end of this block, so its content is on disk before the variable names it. The added
      // newline keeps the end line of one certificate apart from the begin line of the next.
      if (!QFile::exists(caFile)) {
        QFile file(caFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QString& pem : rootCertificates()) file.write(pem.toUtf8() + '\n');
      }
      qputenv(shared::TrustedRoots::kExtraCaVariable, caFile.toUtf8());
    }
  }
  // GoogleTest runs this even after a fatal failure in SetUp or in the test, so either graph may
  // be null or have no sync loop yet. The loops are stopped before the graphs they work on are
  // released.
  void TearDown() override {
    for (backend::AccountGraph* graph : {a.get(), b.get()}) {
      if (graph && graph->mirrorService().syncLoop()) {
        runTask(
            graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
            30000);
      }
    }
    // The check is shared by the process; an empty one takes back the stub from startBoth.
    rooms::setProtectedKeyCheck({});
    b.reset();
    a.reset();
    backend::DizBackend::uninstall();
  }
  // Asks the server directly, past both mirrors, and so shows the content as stored there and not
  // as a device opens it. Any status but 200 gives a null Json, which lets polling conditions
  // treat a missing event as "not yet". The state key is escaped because closing keys contain a
  // slash, as in "_2025/2026".
  Json serverState(const NativeAccount& reader, const QString& roomId, const std::string& type,
                   const std::string& stateKey = {}) const {
    const HttpAnswer answer = MatrixHttp(TestHomeserver::instance())
                                  .call("GET",
                                        "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) +
                                            "/state/" + type + "/" + MatrixHttp::escape(stateKey),
                                        nullptr, reader.token());
    return answer.status == 200 ? answer.json() : Json();
  }
  // The room id is escaped, but what goes into the path as it stands, so it has to be a plain
  // segment such as "join" or "invite".
  void roomCall(const NativeAccount& account, const QString& roomId, const std::string& what, const Json& body) const {
    MatrixHttp(TestHomeserver::instance())
        .callOk("POST", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/" + what, body,
                account.token());
  }
  // Writes under the empty state key and replaces the whole content. Whoever wants to change one
  // field has to read the event first, change it and send all of it back, as the tests do with the
  // power levels.
  void putState(const NativeAccount& account, const QString& roomId, const std::string& type, const Json& content) {
    MatrixHttp(TestHomeserver::instance())
        .callOk("PUT", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/state/" + type + "/",
                content, account.token());
  }
  // A file message as a client that sends no MIME type writes it.
  void postFile(const NativeAccount& account, const QString& roomId, const char* name) {
    // Matrix treats a repeated transaction id from the same device as a resend of the same
    // message. The counter runs on across calls, so two files never collapse into one event.
    static int txn = 0;
    const std::string fileName = name;
    const std::string id = std::to_string(++txn);
    // Nothing is uploaded; the url is made up from the counter. This fits the later expectation
    // that the invoice is fetched without a recognised amount.
    MatrixHttp(TestHomeserver::instance())
        .callOk(
            "PUT",
            "/_matrix/client/v3/rooms/" + MatrixHttp::escape(roomId.toStdString()) + "/send/m.room.message/kasse-" + id,
            Json{{"msgtype", "m.file"}, {"body", fileName}, {"url", "mxc://example.org/" + id}}, account.token());
  }
  // Judges by shape only and decrypts nothing: both envelope fields must be there and the plain
  // fields "name" and "buch_id" must not. A null Json and a tombstone of just "deleted" both give
  // false, so callers that accept a tombstone have to say so.
  static bool isEnvelope(const Json& content) {
    return content.is_object() && content.contains("ct") && content.contains("iv") && !content.contains("name") &&
           !content.contains("buch_id");
  }

  // Both accounts composed and syncing, Anna's installed as the app's.
  void startBoth(NativeAccount& anna, NativeAccount& bernd) {
    a = graphOf(dir.filePath(QStringLiteral("anna.json")));
    // The rooms functions and the page controllers take no graph, so they act through the
    // installed backend, which is Anna's. Bernd's graph is never installed; he acts through
    // services taken from his graph or through plain HTTP calls.
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(a));
    rooms::installSpaceHooks();
    rooms::setProtectedKeyCheck([]() -> QCoro::Task<bool> { co_return true; });
    ASSERT_NO_FATAL_FAILURE(startLoop(*a, anna));
    // Comes after startLoop, so the plugin services start on a mirror that is already loaded. The
    // same holds for Bernd below.
    plugins::startAccountPlugins(*a, testing::withCatalog(catalog));
    b = graphOf(dir.filePath(QStringLiteral("bernd.json")));
    ASSERT_NO_FATAL_FAILURE(startLoop(*b, bernd));
    plugins::startAccountPlugins(*b, testing::withCatalog(catalog));
  }
  // Anna's space "Verein" with the protected section "Vorstand" holding the named channels, Bernd
  // in the space and in each channel, his device holding the space's and the section's rings.
  void protectedChannels(const NativeAccount& anna, const NativeAccount& bernd, const QStringList& names,
                         QString& space, QStringList& channels) {
    space = runTask(rooms::createSpace(QStringLiteral("Verein"), std::nullopt), 60000);
    // The space's ring is loaded and handed to Bernd further down, so the vault has to be on
    // before anything else is built in the space.
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->vaultRingStore().isVaultEnabled(space); }, kWait));
    // Bernd joins the space without an invite, while each channel below gets an invite from Anna
    // first.
    roomCall(bernd, space, "join", Json::object());
    const rooms::SpaceSection section =
        runTask(rooms::createSection(space, QStringLiteral("Vorstand"), true, {QStringLiteral("moderator")}), 30000);
    for (const QString& name : names) channels.append(runTask(rooms::createChannel(name, space), 60000));
    for (const QString& channel : channels) {
      // The channel must have reached Anna's own view of the space before it is assigned to the
      // section.
      ASSERT_TRUE(QTest::qWaitFor([&] { return a->roomsFacade().roomsInSpace(space).contains(channel); }, kWait));
      runTask(rooms::assignChannelToSection(space, channel, section.id), 30000);
    }
    // Runs after the loop because it takes the complete channel list: every channel is in the
    // section by then.
    ASSERT_TRUE(runTask(rooms::setUpSectionRing(section.id, channels, space), 30000));
    const QString sectionRing = backend::composeRingId(space, section.id);
    for (const QString& channel : channels) {
      // The ring named in the channel is read from the server before Bernd is let in. While the
      // event is missing, serverState gives null, and looking up "ring" in that yields null again,
      // which simply counts as unequal.
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return serverState(anna, channel, "com.diz.vault")["ring"] == sectionRing.toStdString(); }, kWait));
      roomCall(anna, channel, "invite", Json{{"user_id", bernd.credentials().userId}});
      roomCall(bernd, channel, "join", Json::object());
    }
    // Stands in for the key exchange between devices: both rings are read from Anna's store and
    // merged into Bernd's. Without them he would receive envelopes he cannot open. The space's
    // ring goes by the space id itself, the section's by the composed id.
    for (const QString& ringId : {space, sectionRing}) {
      const std::optional<backend::VaultKeyRing> ring = runTask(a->vaultRingStore().loadRing(ringId), 30000);
      ASSERT_TRUE(ring) << ringId.toStdString();
      runTask(b->vaultRingStore().mergeRing(ringId, *ring), 30000);
    }
  }

  // Declared before the graphs and therefore destroyed after them, so the folder of their
  // preferences files outlives both.
  QTemporaryDir dir;
  std::shared_ptr<plugins::PluginCatalog> catalog = std::make_shared<plugins::PluginCatalog>();
  std::shared_ptr<backend::AccountGraph> a;
  std::shared_ptr<backend::AccountGraph> b;
};

TEST_F(CashBookFlow, TwoMembersKeepOneBookThroughSyncWithImportClosingAndReopening) {
  NativeAccount anna = NativeAccount::registerNew("anna-kasse");
  NativeAccount bernd = NativeAccount::registerNew("bernd-kasse");
  anna.openMirror();
  bernd.openMirror();

  ASSERT_NO_FATAL_FAILURE(startBoth(anna, bernd));

  // 1. The space, the protected section "Vorstand" with "Kasse" and "Belege", Bernd in both.
  QString space;
  QStringList channels;
  ASSERT_NO_FATAL_FAILURE(
      protectedChannels(anna, bernd, {QStringLiteral("Kasse"), QStringLiteral("Belege")}, space, channels));
  const QString kasse = channels.at(0);
  const QString belege = channels.at(1);
  // Level 50 lets Bernd write bookings, while the closing is raised to 100 and stays out of his
  // reach. The refusal of his reopening in step 5 rests on this difference.
  Json levels = serverState(anna, kasse, "m.room.power_levels");
  levels["users"][bernd.credentials().userId] = 50;
  levels["events"]["com.diz.kasse.abschluss"] = 100;
  putState(anna, kasse, "m.room.power_levels", levels);
  // Waits for Bernd's own view of the levels, both what he may write and what he may not, since
  // his service works with what his device knows.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return b->roomsFacade().room(kasse) && b->roomsFacade().room(belege) &&
               b->roomStateAccess().canWriteState(kasse, club::kCashBookingType) &&
               !b->roomStateAccess().canWriteState(kasse, club::kCashBookClosingType) &&
               a->roomsFacade().isAdmin(space);
      },
      kWait));

  // 2. Anna creates the book through the board list of "kassenbuch" and moves the fiscal start.
  boardlists::BoardListController annas;
  annas.setSpaceId(space);
  annas.setPluginId(QStringLiteral("kassenbuch"));
  ASSERT_TRUE(annas.canManage());
  // A QCoro task starts running when it is called, so the first question is already open on the
  // next line. Each answer carries the coroutine on to its next question, and runTask waits only
  // for the rest, after the place was given.
  QCoro::Task<void> create = annas.runCreate();
  ASSERT_EQ(annas.dialog(), QStringLiteral("name"));
  annas.answer(QStringLiteral("Vereinskasse"));
  ASSERT_EQ(annas.dialog(), QStringLiteral("place"));
  annas.answer(kasse);
  runTask(std::move(create), 60000);
  ASSERT_EQ(annas.boards().size(), 1);
  const QString bookId = annas.boards().first().toMap().value(QStringLiteral("id")).toString();
  club::CashBookService& annasBooks = club::CashBookService::of(*a);
  const std::optional<club::CashBookConfig> created = annasBooks.findBoard(space, bookId);
  ASSERT_TRUE(created);
  // Only the field set here changes; copyWith takes the others over from the created book. The
  // list controller is left out on purpose for step 4, where it saves after this change.
  club::CashBookConfig::Changes july;
  july.yearStartMonth = 7;
  runTask(annasBooks.saveConfig(space, created->copyWith(july)), 30000);

  club::CashBookService& berndsBooks = club::CashBookService::of(*b);
  // Waiting for the month and not just for one book matters: the book can arrive first as created
  // and get its July start with a later event.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<club::CashBookConfig> books = berndsBooks.loadBoards(space);
        return books.size() == 1 && books.first().yearStartMonth == 7;
      },
      kWait));
  const club::CashBookConfig berndsBook = berndsBooks.loadBoards(space).first();
  EXPECT_EQ(berndsBook.name, QStringLiteral("Vereinskasse"));
  EXPECT_EQ(berndsBook.targetId, kasse);
  // The dialog asked only for a name and a place, so the two accounts and seven categories are
  // those a new book brings along.
  ASSERT_EQ(berndsBook.accounts.size(), 2);
  EXPECT_EQ(berndsBook.accounts.at(0).id, QStringLiteral("kasse"));
  EXPECT_EQ(berndsBook.accounts.at(1).id, QStringLiteral("bank"));
  EXPECT_EQ(berndsBook.categories.size(), 7);

  // 3. One booking each; the same figures on both devices.
  club::CashBookConfig book = *annasBooks.findBoard(space, bookId);
  runTask(annasBooks.addCashBooking(
              book, bookingOf(club::Buchungsart::einnahme, 5000, QDate(2025, 7, 3), "kasse", "Spenden")),
          30000);
  runTask(berndsBooks.addCashBooking(berndsBook,
                                     bookingOf(club::Buchungsart::ausgabe, 2000, QDate(2025, 8, 1), "bank", "Miete")),
          30000);
  // With July as first month, 3 July 2025 lies in the year from 1 July 2025 to 30 June 2026, hence
  // the double label. The bookings of 1 August and 31 December 2025 fall into the same year.
  const club::CashBookPeriod year = book.fiscalYearOf(QDate(2025, 7, 3));
  EXPECT_EQ(year.label(), QStringLiteral("2025/2026"));
  // Both services have to reach the same figures from two bookings made on different devices: 5000
  // in on "kasse", 2000 out on "bank", so 5000 - 2000 = 3000 as total and as result of the year.
  // The sums by category stay positive for expenses too.
  for (club::CashBookService* service : {&annasBooks, &berndsBooks}) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->loadBookings(book).size() == 2; }, kWait));
    EXPECT_EQ(service->accountBalance(book, book.accounts.at(0)), 5000);
    EXPECT_EQ(service->accountBalance(book, book.accounts.at(1)), -2000);
    EXPECT_EQ(service->totalBalance(book), 3000);
    const QList<club::BookingFigures> figures = club::figuresOf(service->bookingsInYear(book, year));
    EXPECT_EQ(club::CashBookService::yearResult(figures), 3000);
    EXPECT_EQ(club::sumByCategory(figures, club::Buchungsart::einnahme),
              (QList<QPair<QString, qint64>>{{QStringLiteral("Spenden"), 5000}}));
    EXPECT_EQ(club::sumByCategory(figures, club::Buchungsart::ausgabe),
              (QList<QPair<QString, qint64>>{{QStringLiteral("Miete"), 2000}}));
  }

  // 4. Bernd's files in "Belege"; Anna names it as invoice channel through the list and fetches.
  postFile(bernd, belege, "Rechnung_07.PDF");
  postFile(bernd, belege, "notiz.txt");
  QCoro::Task<void> choose = annas.runInvoiceSource(bookId);
  ASSERT_EQ(annas.dialog(), QStringLiteral("place"));
  annas.answer(belege);
  runTask(std::move(choose), 30000);
  // The config is a value, so the earlier copy knows nothing of the invoice channel. It is read
  // again before the screen is built on it.
  book = *annasBooks.findBoard(space, bookId);
  ASSERT_EQ(book.invoiceChannel, belege);
  EXPECT_EQ(book.yearStartMonth, 7) << "the list, opened before the fiscal start moved, saves only its own change";
  const std::string written = a->roomStateAccess().readState(space, club::kCashBookConfigType, bookId)->dump();
  EXPECT_LT(written.find("\"beleg_kanal\""), written.find("\"waehrung\"")) << written;

  club::CashBookScreenState screen(annasBooks, book);
  QStringList snacks;
  QObject::connect(&screen, &club::CashBookScreenState::snack, [&snacks](const QString& text) { snacks.append(text); });
  const QString fetched =
      QStringLiteral("1 Rechnungen geholt, davon 0 mit erkanntem Betrag. Sie stehen als ungeprüft im Buch.");
  // Fetches anew in each round, because Bernd's files reach Anna's device at some point through
  // sync and earlier rounds may report something else. Only "Rechnung_07.PDF" counts, in spite of
  // its capital suffix; "notiz.txt" is passed over, so the message says 1. Each fetch has to emit
  // a snack, since last() needs a filled list.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        runTask(screen.fetchInvoices(), 60000);
        return snacks.last() == fetched;
      },
      kWait))
      << snacks.join(QLatin1Char('\n')).toStdString();
  // Imported bookings are told apart by the unchecked flag; the two entered by hand do not carry
  // it. With no recognised amount the import books 0 cents and takes the file name as purpose.
  QList<club::CashBooking> imported;
  for (const club::CashBooking& booking : annasBooks.loadBookings(book)) {
    if (booking.unchecked) imported.append(booking);
  }
  ASSERT_EQ(imported.size(), 1);
  EXPECT_EQ(imported.first().amountCents, 0);
  EXPECT_EQ(imported.first().accountId, QStringLiteral("kasse"));
  EXPECT_EQ(imported.first().purpose, QStringLiteral("Rechnung_07.PDF"));
  EXPECT_TRUE(imported.first().receipt && imported.first().receipt->startsWith(QStringLiteral("mxc://")));
  EXPECT_EQ(imported.first().receiptRoom, belege);
  ASSERT_TRUE(imported.first().receiptEvent);
  const QString invoiceEvent = *imported.first().receiptEvent;

  std::shared_ptr<backend::RoomTimeline> berndsTimeline = runTask(b->roomsFacade().openTimeline(belege), 30000);
  // True once Anna's tick on exactly this invoice shows in Bernd's timeline. Reading it on his
  // side proves that the mark went through the room and is not just a note on Anna's device.
  const auto ticked = [&] {
    for (const backend::DizMessage& message : berndsTimeline->messageSnapshot()) {
      if (message.eventId != invoiceEvent) continue;
      for (const backend::ReactionEntry& entry : message.reactions.value(QStringLiteral("✅"))) {
        if (entry.userId == anna.userId()) return true;
      }
    }
    return false;
  };
  ASSERT_TRUE(QTest::qWaitFor(ticked, kWait));
  runTask(berndsTimeline->close(), 30000);
  // The same channel once more: the invoice already fetched must not come in a second time.
  runTask(screen.fetchInvoices(), 60000);
  EXPECT_EQ(snacks.last(), QStringLiteral("Keine neuen Rechnungen im Kanal."));

  // 5. Anna closes 2025/2026: Bernd's late booking is refused, and so is his reopening.
  runTask(annasBooks.closeYear(book, year), 30000);
  // Until the closing arrives through sync, Bernd's device still takes the year for open, and the
  // refusals below would test nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return berndsBooks.isYearClosed(book, year); }, kWait));
  EXPECT_TRUE(isEnvelope(
      serverState(anna, kasse, "com.diz.kasse.abschluss", (bookId + QStringLiteral("_2025/2026")).toStdString())));
  const qsizetype berndsCount = berndsBooks.loadBookings(book).size();
  // 31 December 2025 lies inside the closed year. The same input is refused now and accepted after
  // the reopening, so the closing alone makes the difference.
  const club::NewCashBooking late =
      bookingOf(club::Buchungsart::ausgabe, 1500, QDate(2025, 12, 31), "bank", "Material");
  EXPECT_EQ(failureOf(berndsBooks.addCashBooking(book, late)),
            "Das Geschäftsjahr 2025/2026 ist abgeschlossen. Korrekturen gehören als Storno ins laufende Jahr.");
  EXPECT_EQ(berndsBooks.loadBookings(book).size(), berndsCount);
  EXPECT_EQ(failureOf(berndsBooks.reopenYear(book, year)),
            "Den Abschluss aufheben darf nur, wer das Kassenbuch verwaltet.");
  runTask(annasBooks.reopenYear(book, year), 30000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !berndsBooks.isYearClosed(book, year); }, kWait));
  const club::CashBooking corrected = runTask(berndsBooks.addCashBooking(book, late), 30000);
  // Looks for the booking by its id, because Anna's list holds the earlier bookings and the
  // imported one as well.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QList<club::CashBooking> bookings = annasBooks.loadBookings(book);
        return std::any_of(bookings.begin(), bookings.end(),
                           [&](const club::CashBooking& entry) { return entry.id == corrected.id; });
      },
      kWait));

  // 6. The server holds the config, the bookings and the closing only as vault envelopes.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Polls until the writes have reached the server. The closing only has to be an object
        // here, since a reopened one may be a tombstone, which isEnvelope rejects; its exact form
        // is checked at the end.
        return isEnvelope(serverState(anna, space, "com.diz.kasse.config", bookId.toStdString())) &&
               isEnvelope(serverState(anna, kasse, "com.diz.kasse.buchung", corrected.id.toStdString())) &&
               serverState(anna, kasse, "com.diz.kasse.abschluss",
                           (bookId + QStringLiteral("_2025/2026")).toStdString())
                   .is_object();
      },
      kWait));
  // Goes through all bookings, so the imported one and both hand-entered ones are checked along
  // with the corrected one.
  for (const club::CashBooking& booking : annasBooks.loadBookings(book)) {
    EXPECT_TRUE(isEnvelope(serverState(anna, kasse, "com.diz.kasse.buchung", booking.id.toStdString())))
        << serverState(anna, kasse, "com.diz.kasse.buchung", booking.id.toStdString()).dump();
  }
  EXPECT_TRUE(isEnvelope(serverState(anna, space, "com.diz.kasse.config", bookId.toStdString())));
  const Json closed =
      serverState(anna, kasse, "com.diz.kasse.abschluss", (bookId + QStringLiteral("_2025/2026")).toStdString());
  EXPECT_TRUE(isEnvelope(closed) || closed == Json({{"deleted", true}}))
      << "the reopened closing: its tombstone, or its envelope: " << closed.dump();
}

TEST_F(CashBookFlow, TwoMembersKeepTheContributionsOfABookThroughSync) {
  NativeAccount anna = NativeAccount::registerNew("anna-beitrag");
  NativeAccount bernd = NativeAccount::registerNew("bernd-beitrag");
  anna.openMirror();
  bernd.openMirror();

  ASSERT_NO_FATAL_FAILURE(startBoth(anna, bernd));

  // 1. "Kasse" in the protected section "Vorstand", both holding its ring; Bernd at level 50.
  QString space;
  QStringList channels;
  ASSERT_NO_FATAL_FAILURE(protectedChannels(anna, bernd, {QStringLiteral("Kasse")}, space, channels));
  const QString kasse = channels.at(0);
  // Only Bernd's level changes here. The closing type keeps its default, as this test never lets
  // him try to reopen a year.
  Json levels = serverState(anna, kasse, "m.room.power_levels");
  levels["users"][bernd.credentials().userId] = 50;
  putState(anna, kasse, "m.room.power_levels", levels);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return b->roomsFacade().room(kasse) &&
               b->roomStateAccess().canWriteState(kasse, club::kContributionPaymentType) &&
               a->roomsFacade().isAdmin(space);
      },
      kWait));

  // The book "Vereinskasse" (calendar years, pro rata) and the list "Mitglieder 2026" with two members.
  club::CashBookService& annasBooks = club::CashBookService::of(*a);
  // The book is saved straight through the service, without the dialogs. This local copy stays as
  // it was made and never learns of the linked member list; later steps use its id and its fiscal
  // year and load the book anew for the rest.
  club::CashBookConfig made =
      club::CashBookConfig::initial(shared::generateSharedRandomId(), QStringLiteral("Vereinskasse"), kasse);
  made.proRata = true;
  runTask(annasBooks.saveConfig(space, made), 30000);
  club::MemberListService& annasLists = club::MemberListService::of(*a);
  const club::MemberList list = runTask(annasLists.createBoard(space, QStringLiteral("Mitglieder 2026"), kasse), 30000);
  // Only names are given and no joining date, so the pro rata rule has nothing to shorten and the
  // full yearly amount is due.
  const club::MemberValues max =
      runTask(annasLists.createEntry(list, {{QStringLiteral("nachname"), QStringLiteral("Muster")},
                                            {QStringLiteral("vorname"), QStringLiteral("Max")}}),
              30000);
  const club::MemberValues erika =
      runTask(annasLists.createEntry(list, {{QStringLiteral("nachname"), QStringLiteral("Beispiel")},
                                            {QStringLiteral("vorname"), QStringLiteral("Erika")}}),
              30000);

  // 2. Anna's page: no list, then the list linked; no tier yet.
  club::ContributionsController page;
  page.setSpaceId(space);
  page.setBookId(made.id);
  ASSERT_TRUE(page.known());
  EXPECT_FALSE(page.hasList());
  EXPECT_TRUE(page.canManage());
  const QVariantList choices = page.linkChoices();
  ASSERT_EQ(choices.size(), 1);
  EXPECT_EQ(choices.first().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Mitglieder 2026"));
  // The call returns before the write is done, so the test waits for both: no write pending and
  // the list visible on the page.
  page.link(list.id);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.pending() == 0 && page.hasList(); }, kWait));
  EXPECT_FALSE(page.hasTiers());

  // 3. The tiers "Aktiv" (5 monthly) and "Passiv" (no amount, confirmed), then the assignments.
  club::ContributionTiersController tiers;
  tiers.setSpaceId(space);
  tiers.setBookId(made.id);
  ASSERT_TRUE(tiers.mayEdit());
  // An empty first argument makes a new tier, and an empty answer means it was accepted. A tier
  // without an amount is first turned down with "free" and passes only when the last argument
  // confirms it.
  EXPECT_EQ(tiers.saveTier(QString(), QStringLiteral("Aktiv"), QStringLiteral("5"), 3, false), QString());
  EXPECT_EQ(tiers.saveTier(QString(), QStringLiteral("Passiv"), QString(), 0, false), QStringLiteral("free"));
  EXPECT_EQ(tiers.saveTier(QString(), QStringLiteral("Passiv"), QString(), 0, true), QString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return tiers.pending() == 0 && tiers.tiers()->rowCountValue() == 2; }, kWait));
  // The row keys are the tier ids. They serve for the assignments here and as state keys on the
  // server at the end.
  const QString aktiv = tiers.tiers()->rows().at(0).value(QStringLiteral("key")).toString();
  const QString passiv = tiers.tiers()->rows().at(1).value(QStringLiteral("key")).toString();
  // The tiers were made through another controller, so the page reads them in before it assigns
  // them.
  page.reload();
  page.assign(max.id, aktiv);
  page.assign(erika.id, passiv);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.pending() == 0; }, kWait));
  page.reload();
  // Max owes 5,00 € in each of 12 months, so 60,00 €, and Erika's tier adds nothing. She has
  // nothing open and is not listed, which leaves Max as the only row.
  EXPECT_EQ(page.sumText(), QStringLiteral("Soll 60,00 € · gezahlt 0,00 €"));
  ASSERT_EQ(page.rows()->rowCountValue(), 1);
  EXPECT_EQ(page.rows()->rows().first().value(QStringLiteral("key")).toString(), max.id);

  // 4. Bernd, in English, records 30,00 € for Max with the booking, once his sync brings the book.
  club::ContributionService& berndsDues = club::ContributionService::of(*b);
  club::CashBookService& berndsBooks = club::CashBookService::of(*b);
  // Taken from the service's today, so the test does not depend on the year it runs in.
  const club::CashBookPeriod year = made.fiscalYearOf(berndsDues.today());
  // The link, the tier and the assignment travel as separate events in any order. Dues of 6000
  // cents on Bernd's device show that all of them have arrived.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<club::CashBookConfig> seen = berndsBooks.findBoard(space, made.id);
        return seen && seen->memberListId == list.id && berndsDues.duesOf(*seen, max.id, year).soll == 6000;
      },
      kWait));
  const club::CashBookConfig book = *berndsBooks.findBoard(space, made.id);
  // English is on only while the payment is recorded. The booking must still get the category
  // "Mitgliedsbeiträge", because the name is stored in the shared book and must not follow the
  // language of whoever writes it.
  ui::setCurrentLanguage(ui::AppLanguage::english);
  const club::ContributionPayment payment = runTask(berndsDues.recordPaymentOf(book, max.id, 3000, true), 30000);
  ui::setCurrentLanguage(ui::AppLanguage::german);
  ASSERT_TRUE(payment.bookingId);
  const QList<club::CashBooking> berndsBookings = berndsBooks.loadBookings(book);
  // No wait is needed: Bernd's own device wrote the booking along with the payment.
  ASSERT_EQ(berndsBookings.size(), 1);
  EXPECT_EQ(berndsBookings.first().kind, club::Buchungsart::einnahme);
  EXPECT_EQ(berndsBookings.first().amountCents, 3000);
  EXPECT_EQ(berndsBookings.first().category, QStringLiteral("Mitgliedsbeiträge"));
  EXPECT_EQ(berndsBookings.first().memberId, max.id);

  // Anna's page, after her sync.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // With the filter off, Max is found whatever he still owes. The reload in each round
        // brings in what has been synced since the last one.
        page.setOpenOnly(false);
        page.reload();
        for (const QVariantMap& row : page.rows()->rows()) {
          if (row.value(QStringLiteral("key")).toString() == max.id) {
            return row.value(QStringLiteral("subtitle")).toString() == QStringLiteral("Soll 60,00 € · gezahlt 30,00 €");
          }
        }
        return false;
      },
      kWait));
  for (const QVariantMap& row : page.rows()->rows()) {
    if (row.value(QStringLiteral("key")).toString() == max.id) {
      // 60,00 € due less 30,00 € paid leaves 30,00 €.
      EXPECT_EQ(row.value(QStringLiteral("difference")).toString(), QStringLiteral("30,00 €"));
    }
  }
  // The booking comes with its own sync, perhaps after the payment.
  ASSERT_TRUE(QTest::qWaitFor([&] { return annasBooks.loadBookings(book).size() == 1; }, kWait));
  EXPECT_EQ(annasBooks.loadBookings(book).first().id, *payment.bookingId);

  // 5. Anna closes the year: Bernd's take-back is refused, payment and booking stay.
  runTask(annasBooks.closeYear(book, year), 30000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return berndsBooks.isYearClosed(book, year); }, kWait));
  // The label is put in from year, as it follows today's date. The two checks after it show that
  // the refusal leaves both halves in place, neither the payment nor its booking alone.
  EXPECT_EQ(failureOf(berndsDues.takeBackPayment(book, payment)),
            "Das Geschäftsjahr " + year.label().toStdString() +
                " ist abgeschlossen. Korrekturen gehören als Storno ins laufende Jahr.");
  EXPECT_EQ(berndsDues.loadPayments(book, max.id), QList<club::ContributionPayment>{payment});
  EXPECT_EQ(berndsBooks.loadBookings(book).size(), 1);

  // 6. Reopened: Bernd takes it back, and both are tombstones, on the server only as envelopes.
  runTask(annasBooks.reopenYear(book, year), 30000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !berndsBooks.isYearClosed(book, year); }, kWait));
  runTask(berndsDues.takeBackPayment(book, payment), 30000);
  club::ContributionService& annasDues = club::ContributionService::of(*a);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // Read through Anna's device the content is already opened, so the tombstone can be
        // compared exactly. Payment and booking have to be gone together; the loading functions
        // below then leave both out.
        return a->roomStateAccess().readState(kasse, club::kContributionPaymentType, payment.id) ==
                   Json({{"deleted", true}}) &&
               a->roomStateAccess().readState(kasse, club::kCashBookingType, *payment.bookingId) ==
                   Json({{"deleted", true}});
      },
      kWait));
  EXPECT_TRUE(annasDues.loadPayments(book, max.id).isEmpty());
  EXPECT_TRUE(annasBooks.loadBookings(book).isEmpty());
  const std::string paymentKey = payment.id.toStdString();
  const std::string bookingKey = payment.bookingId->toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // A tombstone stays a tombstone or goes sealed like the rest.
        const auto sealedOrTombstone = [](const Json& content) {
          return isEnvelope(content) || content == Json({{"deleted", true}});
        };
        // A missing event comes back as null, which is neither envelope nor tombstone, so the wait
        // goes on. On a timeout the last contents are printed.
        return sealedOrTombstone(serverState(anna, kasse, "com.diz.beitrag.zahlung", paymentKey)) &&
               sealedOrTombstone(serverState(anna, kasse, "com.diz.kasse.buchung", bookingKey));
      },
      kWait))
      << serverState(anna, kasse, "com.diz.beitrag.zahlung", paymentKey).dump() << " "
      << serverState(anna, kasse, "com.diz.kasse.buchung", bookingKey).dump();
  // Tiers and assignments were never deleted, so here only an envelope will do. An assignment's
  // state key joins the book id and the member id with an underscore.
  for (const QString& tierId : {aktiv, passiv}) {
    EXPECT_TRUE(isEnvelope(serverState(anna, kasse, "com.diz.beitrag.stufe", tierId.toStdString())));
  }
  for (const club::MemberValues& member : {max, erika}) {
    EXPECT_TRUE(isEnvelope(serverState(anna, kasse, "com.diz.beitrag.zuordnung",
                                       (made.id + QStringLiteral("_") + member.id).toStdString())));
  }
}

}  // namespace
}  // namespace diz::testing::cash_book_flow
