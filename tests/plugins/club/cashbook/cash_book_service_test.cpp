// The account's cash book service on an installed account whose state the tests fill: year
// closings and the bookings they refuse, the right to reopen, balances from the room's bookings,
// the rights to book and manage, and the invoice import over a scripted channel timeline with the
// screen state's busy flag and snack texts.

#include "plugins/club/cashbook/cash_book_service.h"
#include "backend/base/user_message_error.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "plugins/club/cashbook/cash_book_screen_state.h"
#include "plugins/club/club_texts.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/translation_table.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace diz::club::service_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

// Decodes as UTF-8 because the tests hand in umlauts and the tick sign; a Latin-1 conversion would
// garble them and the text comparisons would fail.
QString s(const char* text) { return QString::fromUtf8(text); }

// The space holds the book configurations, the second room holds the bookings and closings as room
// state, and the third is the channel the invoices are imported from.
const QString kSpace = s("!verein:example.org");
const QString kKasse = s("!kasse:example.org");
const QString kBelege = s("!belege:example.org");

// Turns a thrown exception into its text so a test can compare it in one line. "no failure" stands
// for a normal end, so a missing refusal shows up as a text mismatch. Anything not derived from
// std::exception passes through to the test.
std::string failureOf(QCoro::Task<void> task) {
  try {
    testing::runTask(std::move(task));
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no failure";
}

// Same for tasks with a result, which is dropped: a test that needs the value calls runTask
// itself. For a Task<void> overload resolution prefers the plain function above.
template <typename T>
std::string failureOf(QCoro::Task<T> task) {
  try {
    testing::runTask(std::move(task));
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no failure";
}

// A channel timeline the test writes: its messages, newest first, the older pages it still has,
// and what the import did with it.
struct ScriptedChannel {
  // The door reads this list live, and loadOlder appends to its end. Pages fetched by one import
  // are therefore still there in the next, which lets a test run several imports in a row against
  // one growing timeline.
  QList<backend::DizMessage> newestFirst;
  QList<QList<backend::DizMessage>> olderPages;
  // Counts the fetched pages and is also the index of the next one in olderPages. It is not reset
  // between imports.
  int pagesLoaded = 0;
  int closed = 0;
  // While set, each snapshot throws, which stands for a walk that breaks after the timeline was
  // opened.
  bool failSnapshot = false;
  QSet<QString> failingReactions;
  QStringList reactions;
  QStringList notes;
  // Empty means the account does not know the channel at all, as opposed to knowing it with a
  // membership other than join.
  std::optional<backend::DizRoom> room;

  // Every callback captures this object by pointer. The service keeps using the same
  // ScriptedChannel, so a test changes or reassigns it in place, and it has to stay alive as long
  // as imports run.
  InvoiceDoor door() {
    InvoiceDoor d;
    d.room = [this](const QString&) { return room; };
    d.openTimeline = [this](QString) -> QCoro::Task<InvoiceTimeline> {
      InvoiceTimeline t;
      t.hasOlder = [this] { return pagesLoaded < olderPages.size(); };
      t.loadOlder = [this](int count) -> QCoro::Task<void> {
        // Pins the page size the import asks for.
        EXPECT_EQ(count, 50);
        // olderPages.at needs a valid index, so the import has to ask hasOlder before each call.
        // The page goes to the end because its messages are older than those already listed.
        newestFirst += olderPages.at(pagesLoaded++);
        co_return;
      };
      t.snapshot = [this] {
        // Derived from std::exception so that failureOf can report its text.
        if (failSnapshot) throw std::runtime_error("Fenster kaputt");
        return newestFirst;
      };
      t.close = [this]() -> QCoro::Task<void> {
        ++closed;
        co_return;
      };
      co_return t;
    };
    d.react = [this](QString, QString eventId, QString key) -> QCoro::Task<void> {
      // Throws before anything is recorded, so reactions lists just the ticks that went through.
      if (failingReactions.contains(eventId)) throw std::runtime_error("Reaktion abgelehnt");
      reactions.append(eventId + s(" ") + key);
      co_return;
    };
    d.note = [this](const QString& text) { notes.append(text); };
    return d;
  }
};

// Builds a confirmed file message in the invoice channel. Leaving out the MIME type makes the
// import judge by the file name, and the default time of 10 July 2025 lies outside the closed year
// 2024 the tests use.
backend::DizMessage fileMessage(const char* eventId, const char* fileName, std::optional<QString> mime,
                                QDateTime time = QDateTime(QDate(2025, 7, 10), QTime(12, 0))) {
  backend::DizMessage message;
  message.eventId = s(eventId);
  message.roomId = kBelege;
  message.sendState = backend::DizSendState::synced;
  message.time = time;
  message.body = s(fileName);
  backend::MessageMedia media;
  media.uri = QUrl(s("mxc://example.org/") + s(eventId).mid(1));
  media.fileName = s(fileName);
  media.mimeType = std::move(mime);
  message.media = media;
  return message;
}

class CashBookServiceTest : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    // The refusals are compared as finished German sentences, so the club's texts have to be
    // registered and the language chosen before a test runs.
    for (const ui::TranslationBlock& block : clubTexts()) ui::addTranslations(block);
    ui::setCurrentLanguage(ui::AppLanguage::german);
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    // The plain rooms go in first; levels then puts its own copy of the cash channel over one of
    // them. The other way round the known power level would be lost.
    graph->roomMirror().replaceRooms({space, roomOf(kKasse), roomOf(kBelege)});
    levels(50, 50);
    for (const QString& type : {kCashBookingType, kCashBookClosingType}) noState(kKasse, type);
    // The tests rely on what initial sets: two accounts, one of them with the id "kasse", and a
    // fiscal year that starts in January.
    book = CashBookConfig::initial(s("buch1"), s("Vereinskasse"), kKasse);
    service = &CashBookService::of(*graph);
  }
  // The own level in the cash channel and the level its closings ask for.
  void levels(int own, int closing) {
    // Bookings have no entry under events and so fall under state_default 50, while closings have
    // a level of their own. With levels(50, 100) the account may book but not reopen a year; with
    // levels(0, 50) it may do neither.
    const std::string content = Json{{"users", {{kOwn.toStdString(), own}}},
                                     {"state_default", 50},
                                     {"events", {{kCashBookClosingType.toStdString(), closing}}}}
                                    .dump();
    putState(kKasse, s("m.room.power_levels"), QString(), content.c_str());
    backend::DizRoom kasse = roomOf(kKasse);
    // The mirrored room gets the same level as the state event, so a right comes out the same
    // whichever of the two is read.
    kasse.ownPowerLevel = own;
    kasse.powerLevelKnown = true;
    graph->roomMirror().upsertRooms({kasse});
  }
  // The state key of a closing is the book id, an underscore and the year's label, for example
  // "buch1_2024". The book id keeps several books apart in one channel.
  std::optional<Json> closing(const char* label) {
    return graph->roomStateAccess().readState(kKasse, kCashBookClosingType, book.id + s("_") + s(label));
  }
  // Books through the service rather than writing state, so the checks for rights and open years
  // apply, and a refusal is thrown into the test. The returned booking carries the id the service
  // made.
  CashBooking add(const QDate& date, Buchungsart kind, qint64 cents, const char* account,
                  std::optional<QString> target = std::nullopt) {
    NewCashBooking input;
    input.kind = kind;
    input.amountCents = cents;
    input.date = date;
    input.accountId = s(account);
    input.targetAccountId = std::move(target);
    return testing::runTask(service->addCashBooking(book, input));
  }

  CashBookConfig book;
  CashBookService* service = nullptr;
};

TEST_F(CashBookServiceTest, AClosedYearRefusesBookingsAndOnlyAManagerReopensIt) {
  // Any day of the year serves to find the period; with a January start, 1 June 2024 gives the
  // year labelled "2024".
  const CashBookPeriod year2024 = book.fiscalYearOf({2024, 6, 1});
  EXPECT_FALSE(service->isYearClosed(book, year2024)) << "no closing";
  // The closing counts by being there, not by its content, so even one without span or author
  // closes the year.
  putState(kKasse, kCashBookClosingType, s("buch1_2024"), "{}");
  EXPECT_TRUE(service->isYearClosed(book, year2024)) << "an empty closing counts as closed";
  // Matrix room state can be overwritten but not removed, so a deleted entry stays as this marker
  // and readers have to treat it as absent.
  putState(kKasse, kCashBookClosingType, s("buch1_2024"), R"({"deleted": true})");
  EXPECT_FALSE(service->isYearClosed(book, year2024)) << "a tombstone";

  // Fixes the moment written as "wann". It is 3 July 2024, before the fiscal year ends, so closing
  // does not require the year to be over.
  service->setClock([] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(1'720'000'000'000)); });
  testing::runTask(service->closeYear(book, year2024));
  ASSERT_TRUE(closing("2024"));
  // Comparing the dumped text pins the date formats and rules out extra keys. "bis" is the first
  // day after the year, not its last. "wann" goes through the same local-time helper, so the
  // expectation holds in any time zone.
  EXPECT_EQ(closing("2024")->dump(),
            (Json{{"buch_id", "buch1"},
                  {"jahr", "2024"},
                  {"von", "2024-01-01T00:00:00.000"},
                  {"bis", "2025-01-01T00:00:00.000"},
                  {"wann",
                   localIsoDateTime(std::chrono::system_clock::time_point(std::chrono::milliseconds(1'720'000'000'000)))
                       .toStdString()},
                  {"wer", kOwn.toStdString()}})
                .dump());
  EXPECT_TRUE(service->isYearClosed(book, year2024));

  NewCashBooking late;
  // The last day inside the closed span; the step to 1 January 2025 further down is the first day
  // outside it.
  late.date = QDate(2024, 12, 31);
  late.accountId = s("kasse");
  late.amountCents = 100;
  EXPECT_EQ(failureOf(service->addCashBooking(book, late)),
            "Das Geschäftsjahr 2024 ist abgeschlossen. Korrekturen gehören als Storno ins laufende Jahr.");
  EXPECT_TRUE(service->loadBookings(book).isEmpty()) << "nothing written";
  late.date = QDate(2025, 1, 1);
  const CashBooking written = testing::runTask(service->addCashBooking(book, late));
  EXPECT_EQ(service->loadBookings(book), QList<CashBooking>{written});
  EXPECT_EQ(written.bookId, book.id);
  // The id is made anew for each booking, so just its form is checked: lowercase letters or
  // digits, an underscore and four hex digits.
  EXPECT_TRUE(QRegularExpression(s("^[0-9a-z]+_[0-9a-f]{4}$")).match(written.id).hasMatch())
      << written.id.toStdString();

  // The closing asks for level 100 here: a manager of level 50 may not reopen.
  levels(50, 100);
  EXPECT_EQ(failureOf(service->reopenYear(book, year2024)),
            "Den Abschluss aufheben darf nur, wer das Kassenbuch verwaltet.");
  EXPECT_TRUE(service->isYearClosed(book, year2024)) << "nothing written";
  levels(100, 100);
  testing::runTask(service->reopenYear(book, year2024));
  // Reopening writes the deletion marker over the closing; the state key itself remains.
  EXPECT_EQ(closing("2024"), Json({{"deleted", true}}));
  EXPECT_FALSE(service->isYearClosed(book, year2024));
}

TEST_F(CashBookServiceTest, AClosingStillHoldsItsSpanAfterTheFiscalStartMoved) {
  // This closing carries its own span, and that span is what must keep the days locked once the
  // fiscal year is cut differently.
  putState(kKasse, kCashBookClosingType, s("buch1_2024"),
           R"({"buch_id": "buch1", "jahr": "2024", "von": "2024-01-01T00:00:00.000",
               "bis": "2025-01-01T00:00:00.000", "wann": "2025-01-03T10:00:00.000", "wer": "@ich:example.org"})");
  // Another book's closing on the same channel and a tombstone count for nothing.
  putState(
      kKasse, kCashBookClosingType, s("buch2_2025"),
      R"({"buch_id": "buch2", "jahr": "2025", "von": "2025-01-01T00:00:00.000", "bis": "2026-01-01T00:00:00.000"})");
  // With a July start, 1 August 2024 belongs to the year "2024/2025". No closing has that label,
  // so looking up the label finds nothing, and ensureYearOpen has to compare the day with the
  // stored spans.
  book.yearStartMonth = 7;
  const QDate inOldSpan(2024, 8, 1);
  EXPECT_FALSE(service->isYearClosed(book, book.fiscalYearOf(inOldSpan))) << "the label 2024/2025 has no closing";
  // Checks the exception type; the call is repeated below because the macro does not hand out the
  // message.
  EXPECT_THROW(service->ensureYearOpen(book, inOldSpan), backend::UserMessageError);
  try {
    service->ensureYearOpen(book, inOldSpan);
  } catch (const backend::UserMessageError& e) {
    EXPECT_EQ(e.message(), s("Das Geschäftsjahr 2024 ist abgeschlossen. Korrekturen gehören als Storno ins laufende "
                             "Jahr."));
  }
  // The day equals the exclusive end of the 2024 span. It also lies inside the span of the other
  // book's closing, so this passes just when closings are filtered by book id.
  EXPECT_NO_THROW(service->ensureYearOpen(book, QDate(2025, 1, 1)));
  EXPECT_NO_THROW(service->ensureYearOpen(book, QDate(2023, 12, 31)));
}

TEST_F(CashBookServiceTest, BalancesTotalsAndTheDrawReadTheRoomsBookings) {
  // The amounts are opening balances in cents. The bank ends at 10000 + 5000 - 2000 - 3000 = 10000
  // and the cash box at 0 + 3000 + 400 = 3400, or 3000 without the booking of 2025.
  book.accounts = {{s("bank"), s("Girokonto"), 10000}, {s("kasse"), s("Barkasse"), 0}};
  add({2024, 3, 1}, Buchungsart::einnahme, 5000, "bank");
  add({2024, 3, 2}, Buchungsart::ausgabe, 2000, "bank");
  add({2024, 3, 3}, Buchungsart::umbuchung, 3000, "bank", s("kasse"));
  add({2025, 1, 1}, Buchungsart::einnahme, 400, "kasse");
  // The book has no account "sparbuch". The booking therefore enters no balance, yet it still
  // counts as a booking and in the result of the year.
  add({2024, 5, 1}, Buchungsart::einnahme, 999, "sparbuch");
  // Another book's booking in the same channel and a broken one of this book.
  putState(kKasse, kCashBookingType, s("fremd"), R"({"buch_id": "buch2", "konto_id": "bank", "betrag_cent": 7})");
  // The amount is a string instead of a number, so the entry is skipped and must not disturb the
  // sums.
  putState(kKasse, kCashBookingType, s("kaputt"), R"({"buch_id": "buch1", "betrag_cent": "7"})");

  const CashBookPeriod year2024 = book.fiscalYearOf({2024, 1, 1});
  EXPECT_EQ(service->accountBalance(book, book.accounts.at(0)), 10000);
  EXPECT_EQ(service->accountBalance(book, book.accounts.at(1)), 3400);
  EXPECT_EQ(service->accountBalance(book, book.accounts.at(1), year2024), 3000);
  EXPECT_EQ(service->totalBalance(book), 13400);
  EXPECT_EQ(service->totalBalance(book, year2024), 13000);
  const QList<CashBooking> inYear = service->bookingsInYear(book, year2024);
  EXPECT_EQ(inYear.size(), 4);
  // 5000 - 2000 + 999 = 3999. The transfer of 3000 moves money between accounts and is neither
  // income nor expense.
  EXPECT_EQ(CashBookService::yearResult(figuresOf(inYear)), 3999);

  const CashBookDraw draw = service->drawFigures(book, year2024);
  EXPECT_EQ(draw.yearBookings, inYear);
  // The balances come in the order of the book's accounts, so callers can match them by index.
  EXPECT_EQ(draw.balances, (QList<qint64>{10000, 3000}));
  EXPECT_EQ(draw.total, 13000);
  EXPECT_EQ(draw.yearResult, 3999);
  // The screen's header: the balances over every booking of the book, the year's rows and result.
  const CashBookDraw everyYear = service->drawFigures(book, year2024, true);
  EXPECT_EQ(everyYear.yearBookings, inYear);
  EXPECT_EQ(everyYear.balances, (QList<qint64>{service->accountBalance(book, book.accounts.at(0)),
                                               service->accountBalance(book, book.accounts.at(1))}));
  EXPECT_EQ(everyYear.total, service->totalBalance(book));
  EXPECT_EQ(everyYear.yearResult, 3999);

  CashBookConfig empty = book;
  // Without accounts there is nothing to sum, although the bookings are still in the channel.
  empty.accounts.clear();
  EXPECT_EQ(service->totalBalance(empty), 0);
}

TEST_F(CashBookServiceTest, AnUnchangedReadGivesTheBookingsItMadeAndAChangedOneShowsEachChange) {
  const auto booking = [this](const char* id, const QDate& date, qint64 cents) {
    CashBooking made;
    made.id = s(id);
    made.bookId = book.id;
    made.date = date;
    made.amountCents = cents;
    made.accountId = s("bank");
    return made;
  };
  const CashBooking first = booking("b1", {2024, 3, 1}, 5000);
  const CashBooking second = booking("b2", {2024, 3, 2}, 2000);
  putState(kKasse, kCashBookingType, first.id, first.toJson().dump().c_str());
  putState(kKasse, kCashBookingType, second.id, second.toJson().dump().c_str());
  putState(kKasse, kCashBookingType, s("kaputt"), R"({"buch_id": "buch1", "betrag_cent": "7"})");
  const QList<CashBooking> once = service->loadBookings(book);
  // The later date comes first, and the broken entry is left out.
  ASSERT_EQ(once, (QList<CashBooking>{second, first}));
  // Equal content would not prove a reuse. Sharing one buffer does, because a newly decoded list
  // would have a buffer of its own.
  EXPECT_TRUE(service->loadBookings(book).isSharedWith(once)) << "the same read is not decoded again";

  CashBooking changed = first;
  changed.amountCents = 5100;
  struct Step {
    const char* name;
    QString key;
    QByteArray content;
    // An empty list here means that no expected bookings are spelled out; such a step is checked
    // just against the reading from scratch.
    QList<CashBooking> bookings;
  };
  const Step steps[] = {
      {"one booking changed", first.id, QByteArray::fromStdString(changed.toJson().dump()), {second, changed}},
      {"the broken one mended", s("kaputt"), R"({"buch_id": "buch1", "datum": "2024-3-3", "betrag_cent": 7})", {}},
      {"one deleted", second.id, R"({"deleted": true})", {}},
  };
  // The steps build on each other, since the state stays from one to the next. At the end b1 is
  // changed, b2 deleted and the broken entry readable, which leaves two bookings.
  for (const Step& step : steps) {
    putState(kKasse, kCashBookingType, step.key, step.content.constData());
    const QList<CashBooking> read = service->loadBookings(book);
    if (!step.bookings.isEmpty()) EXPECT_EQ(read, step.bookings) << step.name;
    // Guards the reuse of decoded bookings: after a change to any entry the result must equal a
    // full reading of the current state, or a stale booking would survive.
    EXPECT_EQ(read, readBookings(graph->roomStateAccess().readStates(kKasse, kCashBookingType), book.id))
        << step.name << ": the same as a reading from scratch";
  }
  EXPECT_EQ(service->loadBookings(book).size(), 2) << "the mended one and the changed one";
  // Another book of the same channel has bookings of its own.
  CashBookConfig other = book;
  other.id = s("buch2");
  // Whatever the service keeps from a reading has to be told apart by book, not by channel alone,
  // or this book would get the bookings of the other.
  EXPECT_TRUE(service->loadBookings(other).isEmpty());
}

TEST_F(CashBookServiceTest, TheRightsToBookAndToManageFollowThePowerLevels) {
  EXPECT_TRUE(service->canBook(book));
  levels(0, 50);
  EXPECT_FALSE(service->canBook(book));
  // Managing is asked of the space, not of the cash channel, and the mirrored space has no known
  // power level yet.
  EXPECT_FALSE(service->canManage(kSpace));
  backend::DizRoom space = roomOf(kSpace);
  space.isSpace = true;
  space.ownPowerLevel = 50;
  space.powerLevelKnown = true;
  // The level on the mirrored room is enough here; no power level state is put for the space.
  graph->roomMirror().replaceRooms({space, roomOf(kKasse), roomOf(kBelege)});
  EXPECT_TRUE(service->canManage(kSpace));
}

TEST_F(CashBookServiceTest, TheBoardListReadsBooksThroughTheBookReaderAndSavesOnlyItsOwnChanges) {
  CashBookConfig stored = book;
  // These two changes, the July start and a third account, are the ones the outdated copy must not
  // undo later.
  stored.yearStartMonth = 7;
  stored.accounts.append({s("sparbuch"), s("Sparbuch"), 0});
  testing::runTask(service->saveConfig(kSpace, stored));
  // The target is a number instead of a room id, so the book reader drops the entry.
  putState(kSpace, kCashBookConfigType, s("kaputt"), R"({"name": "Kaputt", "ziel_id": 5})");
  putState(kSpace, kCashBookConfigType, s("alt"), R"({"name": "Ältere Kasse", "ziel_id": "!kasse:example.org"})");

  // The list's copy of the book from before the fiscal start moved, with its own two changes.
  const QList<plugins::PluginBoard> listed = service->plugins::BoardService::loadBoards(kSpace);
  QStringList names;
  for (const plugins::PluginBoard& board : listed) names.append(board.name);
  // Ä sorts behind V by code point; a locale-aware order would put it first.
  EXPECT_EQ(names, (QStringList{s("Vereinskasse"), s("Ältere Kasse")})) << "by name, the broken entry skipped";
  plugins::PluginBoard stale = listed.first();
  // These values contradict the stored book and stand for what an old copy still holds. Saving has
  // to keep the stored fiscal start and accounts and take over just the name and the invoice
  // channel.
  stale.extra["jahr_monat"] = 1;
  stale.extra["konten"] = Json::array();
  stale.extra["beleg_kanal"] = kBelege.toStdString();
  stale.name = s("Kasse des Vereins");
  testing::runTask(service->saveBoard(kSpace, stale));

  const CashBookConfig saved = *service->findBoard(kSpace, book.id);
  EXPECT_EQ(saved.name, s("Kasse des Vereins"));
  EXPECT_EQ(saved.invoiceChannel, kBelege);
  EXPECT_EQ(saved.yearStartMonth, 7);
  EXPECT_EQ(saved.accounts.size(), 3);
  // What lies in the room must be the same text the book writes for itself, so saving by way of
  // the board form leaves nothing behind that the book would not write.
  EXPECT_EQ(graph->roomStateAccess().readState(kSpace, kCashBookConfigType, book.id)->dump(), saved.toJson().dump());

  testing::runTask(service->renameBoard(kSpace, service->plugins::BoardService::findBoard(kSpace, book.id).value(),
                                        s("Vereinskasse")));
  EXPECT_EQ(service->findBoard(kSpace, book.id)->name, s("Vereinskasse"));
  testing::runTask(service->deleteBoard(kSpace, *service->findBoard(kSpace, book.id)));
  EXPECT_EQ(graph->roomStateAccess().readState(kSpace, kCashBookConfigType, book.id), Json({{"deleted", true}}));
  EXPECT_FALSE(service->findBoard(kSpace, book.id));
}

TEST_F(CashBookServiceTest, ChangesAndDeletionsOfBookingsAskForAnOpenYearOnBothDays) {
  const CashBooking stored = add({2024, 12, 30}, Buchungsart::ausgabe, 1250, "kasse");
  const QString refused =
      s("Das Geschäftsjahr 2024 ist abgeschlossen. Korrekturen gehören als Storno ins laufende Jahr.");
  // Reads the raw state rather than the service's bookings, so a refused write would be noticed
  // even if the service kept an older list.
  const auto storedJson = [this, &stored] {
    return graph->roomStateAccess().readState(kKasse, kCashBookingType, stored.id).value_or(Json()).dump();
  };

  CashBooking::Edit edit;
  edit.kind = Buchungsart::einnahme;
  edit.amountCents = 3000;
  edit.date = QDate(2025, 1, 2);
  edit.accountId = s("bank");
  edit.purpose = s("Spende");
  // The copy keeps the id and with it the state key, so the update overwrites the entry instead of
  // adding a second booking.
  const CashBooking moved = stored.copyWith(edit);
  testing::runTask(service->updateBooking(book, moved));
  EXPECT_EQ(service->loadBookings(book), QList<CashBooking>{moved});
  EXPECT_EQ(storedJson(), moved.toJson().dump());

  // 2024 closed: no booking moves into it, and none moves out of it.
  putState(kKasse, kCashBookClosingType, s("buch1_2024"), "{}");
  edit.date = QDate(2024, 6, 1);
  EXPECT_EQ(failureOf(service->updateBooking(book, stored.copyWith(edit))), refused.toStdString());
  EXPECT_EQ(storedJson(), moved.toJson().dump()) << "nothing written";
  // A booking another member wrote into 2024 before the closing.
  CashBooking inClosedYear;
  inClosedYear.id = s("alt");
  inClosedYear.bookId = book.id;
  inClosedYear.date = QDate(2024, 2, 1);
  inClosedYear.accountId = s("kasse");
  inClosedYear.amountCents = 100;
  // Put straight into the state because the service would refuse to book into the closed year.
  putState(kKasse, kCashBookingType, inClosedYear.id, inClosedYear.toJson().dump().c_str());
  // The reverse case: the new day is open and the stored one is closed. Checking just the new day
  // would let a booking slip out of a closed year and change its result.
  edit.date = QDate(2025, 3, 1);
  EXPECT_EQ(failureOf(service->updateBooking(book, inClosedYear.copyWith(edit))), refused.toStdString())
      << "the stored day lies in the closed year";
  // The deletion asks for the stored day, not the one the caller holds.
  EXPECT_EQ(failureOf(service->deleteBooking(book, inClosedYear)), refused.toStdString());
  EXPECT_EQ(service->loadBookings(book).size(), 2);

  // The moved booking lies in the open year 2025 and may go. The one of 2024 remains, which
  // accounts for the count of one below.
  testing::runTask(service->deleteBooking(book, moved));
  EXPECT_EQ(graph->roomStateAccess().readState(kKasse, kCashBookingType, moved.id), Json({{"deleted", true}}));
  EXPECT_EQ(service->loadBookings(book).size(), 1);
}

TEST_F(CashBookServiceTest, AReceiptPhotoGoesIntoTheBooksChannelAndItsUploadIsBooked) {
  struct Report {
    QString roomId;
    QString eventId;
    qint64 bytes;
  };
  QList<Report> reports;
  // The callback records each reported upload by reference, so the list has to outlive the sends
  // that follow.
  service->setUploadReport([&reports](QString roomId, QString eventId, qint64 bytes) -> QCoro::Task<void> {
    reports.append({roomId, eventId, bytes});
    co_return;
  });
  const backend::OutgoingAttachment photo{QByteArray(2048, 'j'), s("beleg.jpg"), s("image/jpeg")};

  // The double's answer has to be scripted before the call that consumes it; the event id given
  // here is the one the service must return and report.
  backend::testing::theDouble().script(36, backend::testing::okValue(s("$beleg")));
  EXPECT_EQ(testing::runTask(service->sendReceiptPhoto(book, photo)), s("$beleg"));
  const QList<int> sends = backend::testing::callsOf(36);
  ASSERT_EQ(sends.size(), 1);
  const QByteArray sent = backend::testing::theDouble().callArgs(sends.first());
  EXPECT_TRUE(sent.contains(kKasse.toUtf8())) << "into the book's channel";
  EXPECT_TRUE(sent.contains(photo.bytes));
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports.first().roomId, kKasse);
  EXPECT_EQ(reports.first().eventId, s("$beleg"));
  EXPECT_EQ(reports.first().bytes, 2048);

  backend::testing::theDouble().script(36, backend::testing::errorFrame(s("zu groß")));
  EXPECT_NE(failureOf(service->sendReceiptPhoto(book, photo)), "no failure") << "a failed send propagates";
  // The upload is reported after the send has succeeded. Reporting earlier would count bytes for a
  // message that was never posted.
  EXPECT_EQ(reports.size(), 1) << "nothing booked for a failed send";
}

class InvoiceImport : public CashBookServiceTest {
 protected:
  void SetUp() override {
    CashBookServiceTest::SetUp();
    // The import asks the door for the room and demands joined membership, so the default setup
    // meets every precondition and each test breaks just what it needs.
    channel.room = roomOf(kBelege);
    channel.room->membership = backend::DizMembership::join;
    service->setInvoiceDoor(channel.door());
    book.invoiceChannel = kBelege;
  }
  QStringList bookedEvents(const CashBookConfig& of) {
    QStringList events;
    // A booking without a receipt event shows as "-" instead of vanishing, so a stray one makes
    // the comparison fail. Sorting keeps the result independent of the booking order.
    for (const CashBooking& booking : service->loadBookings(of)) events.append(booking.receiptEvent.value_or(s("-")));
    events.sort();
    return events;
  }
  ScriptedChannel channel;
};

TEST_F(InvoiceImport, ThePreconditionsRefuseWithTheirTextsAndWriteNothing) {
  struct Case {
    const char* text;
    // Changes a copy of the book or the shared channel so that exactly one precondition fails.
    std::function<void(CashBookConfig&, ScriptedChannel&)> make;
  };
  const std::vector<Case> cases{
      {"Für dieses Kassenbuch ist kein Rechnungskanal gesetzt.",
       [](CashBookConfig& b, auto&) { b.invoiceChannel.reset(); }},
      {"Für dieses Kassenbuch ist kein Rechnungskanal gesetzt.",
       [](CashBookConfig& b, auto&) { b.invoiceChannel = s(""); }},
      {"Ohne Konto lässt sich nichts buchen.", [](CashBookConfig& b, auto&) { b.accounts.clear(); }},
      {"Dafür fehlt das Recht.", [this](CashBookConfig&, auto&) { levels(0, 50); }},
      {"Du bist nicht im Rechnungskanal. Tritt ihm bei — ohne Mitgliedschaft sind die Rechnungen für dieses Gerät "
       "nicht lesbar.",
       [](CashBookConfig&, ScriptedChannel& c) { c.room.reset(); }},
      {"Du bist nicht im Rechnungskanal. Tritt ihm bei — ohne Mitgliedschaft sind die Rechnungen für dieses Gerät "
       "nicht lesbar.",
       [](CashBookConfig&, ScriptedChannel& c) { c.room->membership = backend::DizMembership::invite; }},
  };
  // One bookable invoice is waiting, so an import that ran past a failed precondition would leave
  // a booking for the final check.
  channel.newestFirst = {fileMessage("$a", "a.pdf", std::nullopt)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CashBookConfig changed = book;
    ScriptedChannel saved = channel;
    c.make(changed, channel);
    EXPECT_EQ(failureOf(service->fetchInvoices(changed)), c.text);
    EXPECT_EQ(channel.closed, 0) << "no timeline opened";
    // Assigned back in place because the door points at this very object. The levels are restored
    // as well, since the case of the missing right lowers them for all that follow.
    channel = saved;
    levels(50, 50);
  }
  EXPECT_TRUE(service->loadBookings(book).isEmpty());
}

TEST_F(InvoiceImport, InvoicesAreBookedOnceOldestFirstWithTheirReceiptsAndTicks) {
  // Messages still being sent or failed carry a local id. Booking one would tie the receipt to an
  // id that changes on confirmation, and the same invoice would be booked again.
  backend::DizMessage sending = fileMessage("~local1", "unterwegs.pdf", s("application/pdf"));
  sending.sendState = backend::DizSendState::sending;
  backend::DizMessage failed = fileMessage("~local2", "gescheitert.pdf", s("application/pdf"));
  failed.sendState = backend::DizSendState::error;
  backend::DizMessage redacted = fileMessage("$weg", "weg.pdf", s("application/pdf"));
  redacted.isRedacted = true;
  backend::DizMessage undecryptable = fileMessage("$zu", "zu.pdf", s("application/pdf"));
  // An event that could not be decrypted offers no file, so there is nothing to book yet.
  undecryptable.media.reset();
  channel.newestFirst = {
      fileMessage("$neu", "Rechnung_07.PDF", std::nullopt, QDateTime(QDate(2025, 7, 3), QTime(23, 59))),
      fileMessage("$txt", "notiz.txt", std::nullopt),
      sending,
      failed,
      redacted,
      undecryptable};
  // Lies on an older page, so it is found just by paging back. The MIME type in capitals with a
  // trailing space must not keep it out.
  channel.olderPages = {{fileMessage("$alt", "alt.jpg", s("IMAGE/JPEG "))}};
  channel.failingReactions = {s("$alt")};

  const InvoiceFetchResult result = testing::runTask(service->fetchInvoices(book));
  // The photo and the PDF are booked; the text file, the two unconfirmed messages, the redacted
  // one and the one without media are passed over.
  EXPECT_EQ(result.booked, 2);
  EXPECT_EQ(result.recognised, 0);
  EXPECT_TRUE(result.errors.isEmpty());
  EXPECT_EQ(channel.pagesLoaded, 1) << "paged while older history was there";
  EXPECT_EQ(channel.closed, 1);
  EXPECT_EQ(channel.reactions, QStringList{s("$neu ✅")});
  EXPECT_EQ(channel.notes, QStringList{s("Kassenbuch: Haken an $alt: Reaktion abgelehnt")})
      << "a failed tick only noted; the booking stays";
  EXPECT_EQ(bookedEvents(book), (QStringList{s("$alt"), s("$neu")}));

  const QList<CashBooking> bookings = service->loadBookings(book);
  const auto imported =
      std::find_if(bookings.begin(), bookings.end(), [](const CashBooking& b) { return b.receiptEvent == s("$neu"); });
  ASSERT_NE(imported, bookings.end());
  // Without a recognised amount the invoice goes in as an expense of 0 cents, marked unchecked.
  // Room and event of the receipt are stored with it, and the event is what the test uses to find
  // the booking.
  EXPECT_EQ(imported->toJson().dump(), (Json{{"buch_id", "buch1"},
                                             {"datum", "2025-07-03"},
                                             {"konto_id", "kasse"},
                                             {"betrag_cent", 0},
                                             {"art", "ausgabe"},
                                             {"kategorie", ""},
                                             {"zweck", "Rechnung_07.PDF"},
                                             {"beleg", "mxc://example.org/neu"},
                                             {"beleg_raum", kBelege.toStdString()},
                                             {"beleg_event", "$neu"},
                                             {"ungeprueft", true}})
                                           .dump());

  // A second run books nothing; the sent message is booked once it is confirmed.
  EXPECT_TRUE(testing::runTask(service->fetchInvoices(book)).isEmpty());
  // Index 2 is the message that was being sent. It now has a confirmed event id, as after a
  // successful send.
  channel.newestFirst.replace(2, fileMessage("$jetzt", "unterwegs.pdf", s("application/pdf")));
  EXPECT_EQ(testing::runTask(service->fetchInvoices(book)).booked, 1);
  EXPECT_EQ(channel.closed, 3);

  // A second book on the same channel imports on its own.
  CashBookConfig second = CashBookConfig::initial(s("buch2"), s("Jugend"), kKasse);
  second.invoiceChannel = kBelege;
  // Both books store their bookings in the same room, yet the second gets all three invoices: what
  // counts as already booked is decided per book.
  EXPECT_EQ(testing::runTask(service->fetchInvoices(second)).booked, 3);
  EXPECT_EQ(bookedEvents(second), (QStringList{s("$alt"), s("$jetzt"), s("$neu")}));
}

TEST_F(InvoiceImport, AtMostSixOlderPagesAreWalkedAndTheTimelineClosesOnEveryPath) {
  // Eight pages with one invoice each against a limit of six: "$p0" to "$p5" are booked and the
  // last two pages stay unread.
  for (int page = 0; page < 8; ++page) {
    const std::string id = "$p" + std::to_string(page);
    channel.olderPages.append({fileMessage(id.c_str(), "r.pdf", std::nullopt)});
  }
  EXPECT_EQ(testing::runTask(service->fetchInvoices(book)).booked, 6);
  EXPECT_EQ(channel.pagesLoaded, 6);
  EXPECT_EQ(channel.closed, 1);

  channel.failSnapshot = true;
  EXPECT_EQ(failureOf(service->fetchInvoices(book)), "Fenster kaputt");
  // Closing must also happen when the walk throws, while the original error still reaches the
  // caller.
  EXPECT_EQ(channel.closed, 2) << "closed when the walk failed";
}

TEST_F(InvoiceImport, InvoicesOfAClosedYearFailAloneAndTheScreenSaysSo) {
  // The closing has no span, so the label in its state key is what closes the year.
  putState(kKasse, kCashBookClosingType, s("buch1_2024"), R"({"buch_id": "buch1", "jahr": "2024"})");
  ui::setCurrentLanguage(ui::AppLanguage::german);
  CashBookScreenState screen(*service, book);
  QStringList snacks;
  QObject::connect(&screen, &CashBookScreenState::snack, [&snacks](const QString& text) { snacks.append(text); });
  QSignalSpy busy(&screen, &CashBookScreenState::fetchingChanged);

  // Listed newest first, December before November. The import works from the oldest on, so
  // alt2.pdf fails first and is the one the message names.
  channel.newestFirst = {fileMessage("$alt1", "alt1.pdf", std::nullopt, QDateTime(QDate(2024, 12, 1), QTime(9, 0))),
                         fileMessage("$alt2", "alt2.pdf", std::nullopt, QDateTime(QDate(2024, 11, 1), QTime(9, 0)))};
  testing::runTask(screen.fetchInvoices());
  // The flag changes exactly twice even though both bookings fail, so the screen does not stay
  // busy.
  EXPECT_EQ(busy.count(), 2) << "set, then cleared";
  EXPECT_FALSE(screen.fetching());
  EXPECT_TRUE(service->loadBookings(book).isEmpty());
  const QString closed =
      s("Das Geschäftsjahr 2024 ist abgeschlossen. Korrekturen gehören als Storno ins laufende Jahr.");
  // Several failures make one message with their number and the first cause; the details of each
  // go into the notes.
  ASSERT_EQ(snacks.size(), 1);
  EXPECT_EQ(snacks.last(), s("2 Rechnungen nicht gebucht: alt2.pdf: ") + closed) << "the oldest first";
  EXPECT_EQ(channel.notes.first(), s("Kassenbuch: Beleg $alt2: ") + closed);

  // A run that books some names the failed ones after them.
  channel.newestFirst.prepend(fileMessage("$neu", "neu.pdf", std::nullopt));
  testing::runTask(screen.fetchInvoices());
  EXPECT_EQ(snacks.last(), s("1 Rechnungen geholt, davon 0 mit erkanntem Betrag. Sie stehen als ungeprüft im Buch. "
                             "2 Rechnungen nicht gebucht: alt2.pdf: ") +
                               closed);

  channel.newestFirst = {};
  testing::runTask(screen.fetchInvoices());
  EXPECT_EQ(snacks.last(), s("Keine neuen Rechnungen im Kanal."));

  ui::setCurrentLanguage(ui::AppLanguage::english);
  // The refusal arrives as a snack in the language set at that moment, not as an exception out of
  // the screen state.
  book.invoiceChannel.reset();
  CashBookScreenState unset(*service, book);
  QObject::connect(&unset, &CashBookScreenState::snack, [&snacks](const QString& text) { snacks.append(text); });
  testing::runTask(unset.fetchInvoices());
  EXPECT_EQ(snacks.last(), s("No invoice channel is set for this cash book."));
  // With an empty error list the sentence about invoices that were not booked is left out.
  EXPECT_EQ(CashBookScreenState::resultText({3, 0, {}}),
            s("3 invoices fetched, 0 of them with a recognised amount. They are in the book as unchecked."));
  // The language is global to the process, so it is set back for the tests that follow.
  ui::setCurrentLanguage(ui::AppLanguage::german);
}

}  // namespace
}  // namespace diz::club::service_test
