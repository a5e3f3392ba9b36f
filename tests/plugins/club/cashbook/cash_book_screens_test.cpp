// The cash book's screen controllers on an installed account whose state the tests fill: the
// book screen's controls by role and closing, fiscal years stepped back and forth, the chips'
// filters, the rows' texts and the model's changes, the annual report; the booking editor's start,
// checks, copy rules, scan and its one send of a photo; the settings sheet's texts, the account
// deletion's outcomes, the categories and its writes over the stored book.

#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "plugins/club/cashbook/cash_book_accounts.h"
#include "plugins/club/cashbook/cash_book_screen.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/cashbook/cash_booking_editor.h"
#include "plugins/club/club_texts.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/translation_table.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace diz::club::screens_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

QString s(const char* text) { return QString::fromUtf8(text); }

const QString kSpace = s("!verein:example.org");
const QString kKasse = s("!kasse:example.org");
// Row amounts of expenses carry the typographic minus U+2212, while balances, totals and opening
// balances use the plain hyphen, so the two kinds of text are compared with different signs in
// these tests.
const QString kMinus = QString(QChar(0x2212));

// Base fixture for the three suites here: one space, one channel and one stored book. Tests change
// the member "book" and call saveBook() to store it. A controller that is already open sees the
// change after reload(), so altering the member alone tests nothing.
class CashBookScreens : public chatlist::testing::ChatListAccountTest {
 protected:
  // The base fixture comes first because the graph it sets up is used by every later step. Rights
  // are in place before saveBook(), which stores the book through the service and not by writing
  // state directly.
  void SetUp() override {
    ChatListAccountTest::SetUp();
    for (const ui::TranslationBlock& block : clubTexts()) ui::addTranslations(block);
    ui::setCurrentLanguage(ui::AppLanguage::german);
    rights(50, 50);
    for (const QString& type : {kCashBookingType, kCashBookClosingType}) noState(kKasse, type);
    book = CashBookConfig::initial(s("buch1"), s("Vereinskasse"), kKasse);
    // "bank" starts with 10000 cents (100,00 €) and "kasse" with 0. The expected totals further
    // down include this opening sum, and the order matters too: the editor takes the first account
    // as source and the second as target.
    book.accounts = {{s("bank"), s("Girokonto"), 10000}, {s("kasse"), s("Barkasse"), 0}};
    book.categories = {s("Porto"), s("Miete")};
    service = &CashBookService::of(*graph);
    saveBook();
    // Every text shown is collected, so a test can check a snack after it has gone again. The
    // signal also comes when the bar is not showing, hence the check. The lambda holds this
    // fixture, but its context object is the singleton, so the connection does not end with the
    // test.
    QObject::connect(&ui::SnackBarHost::instance(), &ui::SnackBarHost::changed, &ui::SnackBarHost::instance(), [this] {
      if (ui::SnackBarHost::instance().showing()) snacks.append(ui::SnackBarHost::instance().text());
    });
  }
  // Cuts the snack connection before the fixture goes, otherwise a later snack would append to a
  // destroyed list. The null receiver removes every connection to this signal, not just the
  // fixture's own.
  void TearDown() override {
    QObject::disconnect(&ui::SnackBarHost::instance(), &ui::SnackBarHost::changed, nullptr, nullptr);
    ChatListAccountTest::TearDown();
  }
  // The own level in the space (managing) and in the channel (booking, which asks for 50).
  void rights(int inSpace, int inChannel) {
    // The two levels are set in the room mirror, and the channel's level additionally in its power
    // level state. A test can change one source without the other, as the closing test does when
    // it raises the level needed for a closing.
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    space.ownPowerLevel = inSpace;
    space.powerLevelKnown = true;
    backend::DizRoom kasse = roomOf(kKasse);
    kasse.ownPowerLevel = inChannel;
    kasse.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({space, kasse});
    // With "events" empty, each state type falls back to "state_default", so 50 is enough to write
    // bookings and closings and 0 is not.
    const std::string content =
        Json{{"users", {{kOwn.toStdString(), inChannel}}}, {"state_default", 50}, {"events", Json::object()}}.dump();
    putState(kKasse, s("m.room.power_levels"), QString(), content.c_str());
  }
  // The book's settings are stored under the space, while its bookings and closings are state of
  // the channel. runTask runs the coroutine to its end, so the book is stored when this returns.
  void saveBook() { testing::runTask(service->saveConfig(kSpace, book)); }
  // Writes the booking straight into the channel's state and not through the service, so a test
  // can fill years that are closed or long past. The booking id is the state key: a second put
  // with the same id replaces the first, which the redraw test uses to change an amount.
  CashBooking put(const char* id, const QDate& date, Buchungsart kind, qint64 cents, const char* account,
                  std::optional<QString> target = std::nullopt, const char* purpose = "", const char* category = "") {
    CashBooking booking;
    booking.id = s(id);
    booking.bookId = book.id;
    booking.date = date;
    booking.kind = kind;
    booking.amountCents = cents;
    booking.accountId = s(account);
    booking.targetAccountId = std::move(target);
    booking.purpose = s(purpose);
    booking.category = s(category);
    putState(kKasse, kCashBookingType, booking.id, booking.toJson().dump().c_str());
    return booking;
  }
  // Reads back through the service, so a booking marked as deleted gives nullopt. Callers that
  // dereference the result directly rely on the booking being there.
  std::optional<CashBooking> stored(const QString& id) {
    for (const CashBooking& booking : service->loadBookings(book)) {
      if (booking.id == id) return booking;
    }
    return std::nullopt;
  }
  static QStringList keysOf(const plugins::KeyedRowModel& model) {
    QStringList keys;
    for (const QVariantMap& row : model.rows()) keys.append(row.value(QStringLiteral("key")).toString());
    return keys;
  }
  static QStringList menuOf(const CashBookController& screen) {
    QStringList values;
    for (const QVariant& entry : screen.menuEntries())
      values.append(entry.toMap().value(QStringLiteral("value")).toString());
    return values;
  }
  // Fixes the date before the ids are set, so the fiscal year shown at first follows from the
  // given day and not from the real clock.
  void open(CashBookController& screen, const QDate& today) {
    screen.setToday([today] { return today; });
    screen.setSpaceId(kSpace);
    screen.setBookId(book.id);
  }

  CashBookConfig book;
  CashBookService* service = nullptr;
  QStringList snacks;
};

// Runs the same book through five combinations of level in the space, level in the channel and
// closed year. Managing depends on the space, booking on the channel, and a closed year takes away
// editing from managers and bookers alike while the menu stays the same.
TEST_F(CashBookScreens, TheControlsFollowTheRightsToBookAndManageAndAClosedYear) {
  struct Case {
    const char* name;
    int inSpace;
    int inChannel;
    bool closed;
    bool editable;
    // The menu's values, in order.
    const char* menu;
    const char* label;
  };
  const std::vector<Case> cases{
      {"manager and booker", 50, 50, false, true, "konten abschluss schliessen", "2024"},
      {"booker only", 0, 50, false, true, "abschluss", "2024"},
      {"reader only", 0, 0, false, false, "abschluss", "2024"},
      {"manager, year closed", 50, 50, true, false, "konten abschluss schliessen", "2024 · abgeschlossen"},
      {"booker, year closed", 0, 50, true, false, "abschluss", "2024 · abgeschlossen"},
  };
  // The import needs an invoice channel as well as the right to book. Setting it here is what lets
  // showFetch() be compared with the same expected value as editable() in the table.
  book.invoiceChannel = s("!belege:example.org");
  saveBook();
  put("b1", {2024, 3, 1}, Buchungsart::einnahme, 500, "bank");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rights(c.inSpace, c.inChannel);
    if (c.closed) {
      // The state key is the book id, an underscore and the year's label. An empty object already
      // counts as closed, and a content with "deleted" true counts as open again. Both branches
      // write the state because the cases share one account and would otherwise inherit the year
      // of the case before.
      putState(kKasse, kCashBookClosingType, s("buch1_2024"), "{}");
    } else {
      putState(kKasse, kCashBookClosingType, s("buch1_2024"), R"({"deleted": true})");
    }
    CashBookController screen;
    open(screen, {2024, 6, 1});
    ASSERT_TRUE(screen.known());
    EXPECT_EQ(screen.channelId(), kKasse) << "the vault gate's room";
    EXPECT_EQ(screen.closed(), c.closed);
    EXPECT_EQ(screen.editable(), c.editable);
    EXPECT_EQ(screen.showFetch(), c.editable) << "the import only where one may book in an open year";
    EXPECT_EQ(screen.mayEdit(s("b1")), c.editable) << "rows react only while editable";
    EXPECT_EQ(screen.canManage(), c.inSpace >= 50);
    EXPECT_EQ(menuOf(screen).join(QLatin1Char(' ')), s(c.menu));
    EXPECT_EQ(screen.yearLabel(), s(c.label));
    if (c.inSpace >= 50) {
      // The entry keeps its value "schliessen" in both states and changes its label, so the table
      // expects the same menu for open and closed years.
      EXPECT_EQ(screen.menuEntries().last().toMap().value(QStringLiteral("label")).toString(),
                c.closed ? s("Abschluss aufheben") : s("Geschäftsjahr abschliessen"));
    }
  }

  // Without an invoice channel there is nothing to fetch.
  book.invoiceChannel.reset();
  saveBook();
  rights(50, 50);
  putState(kKasse, kCashBookClosingType, s("buch1_2024"), R"({"deleted": true})");
  CashBookController screen;
  open(screen, {2024, 6, 1});
  EXPECT_TRUE(screen.editable());
  EXPECT_FALSE(screen.showFetch());

  // A gone book shows only its notice.
  testing::runTask(service->deleteBoard(kSpace, book));
  // The controller still holds the book it read earlier; the deletion shows after this reload.
  screen.reload();
  EXPECT_FALSE(screen.known());
  EXPECT_TRUE(screen.menuEntries().isEmpty());
  EXPECT_EQ(screen.bookings()->rowCountValue(), 0);
}

// A period runs from its start to an end that no longer belongs to it: with a start of 1 July, 1
// March 2025 lies in the year from 1 July 2024 to 1 July 2025, labelled "2024/2025".
TEST_F(CashBookScreens, FiscalYearsStepBackAndForthAndKeepTheShownPeriodWhenTheStartMoves) {
  book.yearStartMonth = 7;
  saveBook();
  CashBookController screen;
  open(screen, {2025, 3, 1});
  EXPECT_EQ(screen.yearLabel(), s("2024/2025"));
  screen.previousYear();
  EXPECT_EQ(screen.yearLabel(), s("2023/2024"));
  EXPECT_EQ(screen.resultLabel(), s("Ergebnis 2023/2024"));
  screen.nextYear();
  EXPECT_EQ(screen.yearLabel(), s("2024/2025"));
  EXPECT_EQ(screen.shownYear()->start, QDate(2024, 7, 1));

  // The start moves to 1 October while 2024/2025 is shown: the shown period stays.
  book.yearStartMonth = 10;
  saveBook();
  screen.reload();
  EXPECT_EQ(screen.shownYear()->start, QDate(2024, 7, 1));
  EXPECT_EQ(screen.shownYear()->end, QDate(2025, 7, 1));
  // Back computes with the new start, forth continues from the shown period's end.
  screen.previousYear();
  // With years starting on 1 October, the shown start 1 July 2024 lies in the year that begins on
  // 1 October 2023, and the one before that begins on 1 October 2022.
  EXPECT_EQ(screen.shownYear()->start, QDate(2022, 10, 1));
  // This controller opens while the start is still 1 October and shows 1 October 2024 to 1 October
  // 2025. The move back to July then keeps that period, and the next year begins at its end, 1
  // October 2025, not on 1 July 2025.
  CashBookController other;
  open(other, {2025, 3, 1});
  book.yearStartMonth = 7;
  saveBook();
  other.reload();
  other.nextYear();
  EXPECT_EQ(other.shownYear()->start, QDate(2025, 10, 1)) << "from the end of 2024/2025 with the start of 1 October";
}

TEST_F(CashBookScreens, TheChipsFilterTheYearsRowsAndTheModelChangesOnlyTheRowsThatDiffer) {
  book.accounts.append({s("spar"), s("Sparbuch"), 0});
  saveBook();
  // The two transfers tell the account filter's two sides apart: "t1" appears under "kasse" and
  // "t2" under "spar" solely through their target account. "old" lies in 2023, so it is missing
  // from the rows of 2024 but still counts in the balances.
  put("t1", {2024, 5, 1}, Buchungsart::umbuchung, 3000, "bank", s("kasse"), "Bargeld");
  put("t2", {2024, 5, 2}, Buchungsart::umbuchung, 1000, "bank", s("spar"), "Sparen");
  put("e1", {2024, 5, 3}, Buchungsart::ausgabe, 1234, "kasse", std::nullopt, "Briefmarken", "Porto");
  put("i1", {2024, 5, 4}, Buchungsart::einnahme, 5000, "bank", std::nullopt, "Spende");
  put("old", {2023, 5, 4}, Buchungsart::einnahme, 700, "bank");
  CashBookController screen;
  open(screen, {2024, 6, 1});
  EXPECT_EQ(keysOf(*screen.bookings()), (QStringList{s("i1"), s("e1"), s("t2"), s("t1")})) << "newest first";
  EXPECT_EQ(keysOf(*screen.chips()), (QStringList{s("alles"), s("einnahme"), s("ausgabe"), s("umbuchung"),
                                                  s("konto:bank"), s("konto:kasse"), s("konto:spar")}));

  struct Step {
    const char* chip;
    QStringList shown;
    QStringList selected;
  };
  // The steps run one after the other on the same screen. Kind and account are two separate
  // choices that combine: "umbuchung" with "konto:kasse" leaves "t1". Choosing a chip again keeps
  // it selected, a second account replaces the first, and "alles" drops both choices. "einnahme"
  // with "konto:spar" matches nothing and gives the filter's own empty text.
  const std::vector<Step> steps{
      {"konto:kasse", {s("e1"), s("t1")}, {s("konto:kasse")}},
      {"umbuchung", {s("t1")}, {s("umbuchung"), s("konto:kasse")}},
      {"umbuchung", {s("t1")}, {s("umbuchung"), s("konto:kasse")}},
      {"konto:spar", {s("t2")}, {s("umbuchung"), s("konto:spar")}},
      {"einnahme", {}, {s("einnahme"), s("konto:spar")}},
      {"alles", {s("i1"), s("e1"), s("t2"), s("t1")}, {s("alles")}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.chip);
    screen.selectChip(s(step.chip));
    EXPECT_EQ(keysOf(*screen.bookings()), step.shown);
    QStringList selected;
    for (const QVariantMap& chip : screen.chips()->rows()) {
      if (chip.value(QStringLiteral("selected")).toBool())
        selected.append(chip.value(QStringLiteral("key")).toString());
    }
    EXPECT_EQ(selected, step.selected);
    EXPECT_EQ(screen.emptyText(), step.shown.isEmpty() ? s("Nichts passt zum Filter.") : QString());
  }
  // From all rows to the account "kasse": two rows go, none is sent again.
  screen.selectChip(s("konto:kasse"));
  // The first number counts rows put in, the second rows taken out. "i1" and "t2" leave, while
  // "e1" and "t1" stay as they are; going back to "alles" brings the two in again.
  EXPECT_EQ(screen.bookings()->lastChanges(), (plugins::KeyedRowModel::Changes{0, 2, 0, 0}));
  screen.selectChip(s("alles"));
  EXPECT_EQ(screen.bookings()->lastChanges(), (plugins::KeyedRowModel::Changes{2, 0, 0, 0}));

  // Balances count every year, the result only the shown one.
  EXPECT_EQ(screen.accounts().at(0).toMap().value(QStringLiteral("balance")).toString(), s("117,00 €"));
  EXPECT_EQ(screen.accounts().at(1).toMap().value(QStringLiteral("balance")).toString(), s("17,66 €"));
  // 117,00 + 17,66 + 10,00 on the savings account. Transfers cancel out in the total and do not
  // enter the result, which is 50,00 − 12,34 = 37,66 for 2024.
  EXPECT_EQ(screen.totalText(), s("144,66 €"));
  EXPECT_EQ(screen.resultText(), s("37,66 €"));
  EXPECT_FALSE(screen.resultNegative());
  screen.previousYear();
  EXPECT_EQ(screen.totalText(), s("144,66 €")) << "the same whichever year is shown";
  EXPECT_EQ(screen.resultText(), s("7,00 €"));
  screen.previousYear();
  // With no filter set, an empty year has a different text than a filter without matches, so the
  // reader knows whether bookings are hidden or absent.
  EXPECT_EQ(screen.emptyText(), s("In diesem Geschäftsjahr wurde noch nichts gebucht."));
}

// Guards against a reload that rebuilds the whole list. The steps build on each other on one open
// screen, and lastChanges() is read after each reload, so their order must be kept.
TEST_F(CashBookScreens, ARedrawSendsOnlyTheRowsOfChangedBookingsAndRenamedAccounts) {
  put("e1", {2024, 5, 3}, Buchungsart::ausgabe, 1234, "kasse", std::nullopt, "Briefmarken", "Porto");
  put("i1", {2024, 5, 4}, Buchungsart::einnahme, 5000, "bank", std::nullopt, "Spende");
  put("i2", {2024, 5, 5}, Buchungsart::einnahme, 200, "bank", std::nullopt, "Kuchen");
  CashBookController screen;
  open(screen, {2024, 6, 1});
  ASSERT_EQ(keysOf(*screen.bookings()), (QStringList{s("i2"), s("i1"), s("e1")}));
  // Gives an empty map for an unknown key, so a missing row shows as a failed text comparison and
  // not as an access past the end.
  const auto rowOf = [&screen](const char* key) {
    const QList<QVariantMap>& rows = screen.bookings()->rows();
    const auto found = std::find_if(rows.cbegin(), rows.cend(), [key](const QVariantMap& row) {
      return row.value(QStringLiteral("key")).toString() == s(key);
    });
    return found == rows.cend() ? QVariantMap() : *found;
  };

  struct Step {
    const char* name;
    std::function<void()> change;
    plugins::KeyedRowModel::Changes changes;
    const char* key;
    const char* field;
    QString text;
  };
  const std::vector<Step> steps{
      {"nothing changed", [] {}, {0, 0, 0, 0}, "e1", "amount", kMinus + s("12,34 €")},
      {"one booking's amount",
       [this] {
         put("e1", {2024, 5, 3}, Buchungsart::ausgabe, 1500, "kasse", std::nullopt, "Briefmarken", "Porto");
       },
       {0, 0, 0, 1},
       "e1",
       "amount",
       kMinus + s("15,00 €")},
      {"the account of one row renamed",
       [this] {
         // Index 1 is "kasse", and "e1" is the one booking on it. The booking itself is unchanged,
         // yet its row must be sent again because the subtitle contains the account's name; the
         // two rows on "bank" must not be.
         book.accounts[1].name = s("Handkasse");
         saveBook();
       },
       {0, 0, 0, 1},
       "e1",
       "subtitle",
       s("03.05.2024 · Handkasse · Porto")},
      {"a new booking",
       [this] {
         put("i3", {2024, 5, 6}, Buchungsart::einnahme, 100, "bank");
       },
       {1, 0, 0, 0},
       "i3",
       "amount",
       s("+1,00 €")},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    screen.reload();
    EXPECT_EQ(screen.bookings()->lastChanges(), step.changes);
    EXPECT_EQ(rowOf(step.key).value(s(step.field)).toString(), step.text);
  }
  // A chip picks among the rows made: none is made or sent again.
  screen.selectChip(s("konto:kasse"));
  // Four rows are shown by now, and "i1", "i2" and "i3" are on "bank", so three go and "e1" stays
  // with its renamed account.
  EXPECT_EQ(screen.bookings()->lastChanges(), (plugins::KeyedRowModel::Changes{0, 3, 0, 0}));
  EXPECT_EQ(rowOf("e1").value(s("subtitle")).toString(), s("03.05.2024 · Handkasse · Porto"));
}

TEST_F(CashBookScreens, TheRowsSayWhatWasBookedAndTheReportSumsTheYearByCategory) {
  struct Row {
    CashBooking booking;
    const char* title;
    const char* subtitle;
    QString amount;
  };
  // These bookings are never stored: the text functions work from the book and the booking passed
  // to them, so the id can stay empty.
  const auto booking = [this](Buchungsart kind, qint64 cents, const char* account, std::optional<QString> target,
                              const char* purpose, const char* category) {
    CashBooking b;
    b.bookId = book.id;
    b.date = QDate(2024, 3, 5);
    b.kind = kind;
    b.amountCents = cents;
    b.accountId = s(account);
    b.targetAccountId = std::move(target);
    b.purpose = s(purpose);
    b.category = s(category);
    return b;
  };
  // The title falls back to the category when the purpose is empty, and is empty when both are. A
  // transfer names both accounts in place of the category and has no sign on its amount. An
  // account id that the book does not know, such as "weg", reads "?" and does not drop the row.
  // With an empty category the separator stays at the end of the subtitle.
  const std::vector<Row> rows{
      {booking(Buchungsart::ausgabe, 1234, "kasse", std::nullopt, "", "Miete"), "Miete",
       "05.03.2024 · Barkasse · Miete", kMinus + s("12,34 €")},
      {booking(Buchungsart::ausgabe, 100, "kasse", std::nullopt, "", ""), "", "05.03.2024 · Barkasse · ",
       kMinus + s("1,00 €")},
      {booking(Buchungsart::umbuchung, 3000, "bank", s("kasse"), "Bargeld", ""), "Bargeld",
       "05.03.2024 · Girokonto → Barkasse", s("30,00 €")},
      {booking(Buchungsart::einnahme, 5000, "weg", std::nullopt, "Spende", "Spenden"), "Spende",
       "05.03.2024 · ? · Spenden", s("+50,00 €")},
      {booking(Buchungsart::umbuchung, 10, "bank", s("weg"), "x", ""), "x", "05.03.2024 · Girokonto → ?", s("0,10 €")},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(cashBookingTitle(row.booking), s(row.title));
    EXPECT_EQ(cashBookingSubtitle(book, row.booking), s(row.subtitle));
    EXPECT_EQ(cashBookingAmountText(book, row.booking), row.amount);
  }

  // Two "Porto" expenses of 500 and 700 must merge into one line of 1200, and the income without a
  // category must be listed under "Ohne Kategorie". Income of 10000 minus expenses of 10200 gives
  // the result −200; the transfer "f" belongs to neither section.
  put("a", {2024, 1, 2}, Buchungsart::ausgabe, 500, "kasse", std::nullopt, "", "Porto");
  put("b", {2024, 1, 3}, Buchungsart::ausgabe, 9000, "bank", std::nullopt, "", "Miete");
  put("c", {2024, 1, 4}, Buchungsart::ausgabe, 700, "kasse", std::nullopt, "", "Porto");
  put("d", {2024, 1, 5}, Buchungsart::einnahme, 2000, "bank", std::nullopt, "", "");
  put("e", {2024, 1, 6}, Buchungsart::einnahme, 8000, "bank", std::nullopt, "", "Beiträge");
  put("f", {2024, 1, 7}, Buchungsart::umbuchung, 4000, "bank", s("kasse"), "", "");
  put("g", {2025, 1, 7}, Buchungsart::einnahme, 100, "bank", std::nullopt, "", "");
  const CashBookReport report = cashBookReport(*service, book, book.fiscalYearOf({2024, 1, 1}));
  EXPECT_EQ(report.title, s("Jahresabschluss 2024"));
  ASSERT_EQ(report.sections.size(), 2);
  EXPECT_EQ(report.sections.at(0).heading, s("EINNAHMEN"));
  EXPECT_EQ(report.sections.at(0).rows,
            (QList<QPair<QString, qint64>>{{s("Beiträge"), 8000}, {s("Ohne Kategorie"), 2000}}));
  EXPECT_EQ(report.sections.at(0).total, 10000);
  EXPECT_EQ(report.sections.at(1).heading, s("AUSGABEN"));
  EXPECT_EQ(report.sections.at(1).rows, (QList<QPair<QString, qint64>>{{s("Miete"), 9000}, {s("Porto"), 1200}}));
  EXPECT_EQ(report.sections.at(1).total, 10200);
  EXPECT_EQ(report.result, -200);
  EXPECT_EQ(report.endBalance, 10000 - 200) << "before the end of 2024: the booking of 2025 does not count";

  // A year of transfers only: neither section.
  const CashBookReport transfers = cashBookReport(*service, book, book.fiscalYearOf({2023, 1, 1}));
  EXPECT_TRUE(transfers.sections.isEmpty());
  put("t", {2023, 2, 1}, Buchungsart::umbuchung, 100, "bank", s("kasse"));
  const CashBookReport onlyTransfer = cashBookReport(*service, book, book.fiscalYearOf({2023, 1, 1}));
  EXPECT_TRUE(onlyTransfer.sections.isEmpty());
  EXPECT_EQ(onlyTransfer.result, 0);
  EXPECT_EQ(onlyTransfer.endBalance, 10000);

  ui::setCurrentLanguage(ui::AppLanguage::english);
  EXPECT_EQ(cashBookReport(*service, book, book.fiscalYearOf({2024, 1, 1})).sections.at(0).heading, s("INCOME"));
  // The language applies to the whole process, so it is put back here. The check before is an
  // EXPECT and not an ASSERT, so this line is reached even when that check fails.
  ui::setCurrentLanguage(ui::AppLanguage::german);
}

// askClosing() only sets the question, "close" or "reopen" depending on the shown year;
// answerClosing() clears it or carries it out. The write runs on after the call returns, so the
// test waits for its effect or for the snack.
TEST_F(CashBookScreens, ClosingAndReopeningAskFirstAndAFailureIsShown) {
  CashBookController screen;
  open(screen, {2024, 6, 1});
  screen.askClosing();
  EXPECT_EQ(screen.question(), s("close"));
  EXPECT_EQ(screen.questionTitle(), s("Geschäftsjahr 2024 abschliessen?"));
  EXPECT_EQ(screen.questionConfirm(), s("Abschliessen"));
  screen.answerClosing(false);
  EXPECT_EQ(screen.question(), QString());
  EXPECT_FALSE(service->isYearClosed(book, *screen.shownYear())) << "cancelled: nothing written";

  screen.askClosing();
  screen.answerClosing(true);
  ASSERT_TRUE(QTest::qWaitFor([&screen] { return screen.closed(); }, 5000));
  EXPECT_EQ(screen.yearLabel(), s("2024 · abgeschlossen"));
  EXPECT_FALSE(screen.editable());

  screen.askClosing();
  EXPECT_EQ(screen.question(), s("reopen"));
  EXPECT_EQ(screen.questionTitle(), s("Abschluss aufheben?"));
  // The closing asks for more than this manager has: the refusal is the snack.
  const std::string levels = Json{{"users", {{kOwn.toStdString(), 50}}},
                                  {"state_default", 50},
                                  {"events", {{kCashBookClosingType.toStdString(), 100}}}}
                                 .dump();
  // The required level for closings rises to 100 after the question was asked, while the mirror
  // still gives 50. The refusal therefore comes at the answer, and the year must still be closed
  // afterwards.
  putState(kKasse, s("m.room.power_levels"), QString(), levels.c_str());
  screen.answerClosing(true);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !snacks.isEmpty(); }, 5000));
  EXPECT_EQ(snacks.last(), s("Den Abschluss aufheben darf nur, wer das Kassenbuch verwaltet."));
  EXPECT_TRUE(service->isYearClosed(book, *screen.shownYear()));
}

// The editor is given the date, the space and the book, but start() must be called before a
// booking can be edited. Each start() takes up the stored book anew, which is why tests that
// change VAT save the book and start again.
class BookingEditor : public CashBookScreens {
 protected:
  void SetUp() override {
    CashBookScreens::SetUp();
    editor.setToday([] { return QDate(2024, 6, 1); });
    editor.setSpaceId(kSpace);
    editor.setBookId(book.id);
  }
  // Runs the save to its end and returns its outcome: false means that the booking was refused,
  // with the reason in the last snack.
  bool save() { return testing::runTask(editor.runSave()); }
  CashBookingEditorController editor;
};

// An empty id starts a new booking with defaults: expense, the first account and category, today's
// date. An id loads the stored booking, and start() returns false when there is none.
TEST_F(BookingEditor, ANewBookingAndAStoredOneStartFromTheirValues) {
  ASSERT_TRUE(editor.start(QString()));
  EXPECT_TRUE(editor.isNew());
  EXPECT_EQ(editor.title(), s("Neue Buchung"));
  EXPECT_EQ(editor.kind(), s("ausgabe"));
  EXPECT_EQ(editor.accountId(), s("bank"));
  EXPECT_EQ(editor.targetId(), s("kasse")) << "the second account, for a switch to a transfer";
  EXPECT_EQ(editor.category(), s("Porto"));
  EXPECT_EQ(editor.amountText(), QString());
  EXPECT_EQ(editor.date(), QDate(2024, 6, 1));
  EXPECT_EQ(editor.dateText(), s("Datum: 01.06.2024"));
  EXPECT_EQ(editor.receiptState(), s("scan"));
  EXPECT_EQ(editor.accountLabel(), s("Konto"));
  editor.setKind(s("umbuchung"));
  EXPECT_EQ(editor.accountLabel(), s("Von Konto"));

  // The booking is stored a second time under the same id because put() has no arguments for the
  // rate and the receipt.
  CashBooking stored = put("b1", {2024, 2, 3}, Buchungsart::ausgabe, 12345, "kasse", std::nullopt, "Miete Mai", "Raum");
  stored.vatBasisPoints = 1900;
  stored.receiptRoom = s("!belege:example.org");
  putState(kKasse, kCashBookingType, stored.id, stored.toJson().dump().c_str());
  book.vat = true;
  saveBook();
  ASSERT_TRUE(editor.start(s("b1")));
  EXPECT_EQ(editor.title(), s("Buchung"));
  EXPECT_EQ(editor.amountText(), s("123,45"));
  EXPECT_EQ(editor.purposeText(), s("Miete Mai"));
  EXPECT_EQ(editor.category(), s("Raum"));
  EXPECT_EQ(editor.categoryIndex(), -1) << "not one of the book's categories: shown as not chosen";
  EXPECT_EQ(editor.vatBasisPoints(), 1900);
  // 1900 basis points are 19 %, the last of the fixed entries 0 to 2; a scanned rate outside them
  // follows at index 3 in the scan test.
  EXPECT_EQ(editor.vatIndex(), 2);
  EXPECT_TRUE(editor.showVat());
  EXPECT_EQ(editor.receiptState(), s("view"));

  const CashBooking transfer = put("t1", {2024, 2, 4}, Buchungsart::umbuchung, 500, "kasse", s("bank"));
  ASSERT_TRUE(editor.start(transfer.id));
  EXPECT_EQ(editor.targetId(), s("bank"));
  EXPECT_FALSE(editor.showVat()) << "no VAT on a transfer";
  EXPECT_FALSE(editor.start(s("weg"))) << "a booking that is gone";
}

TEST_F(BookingEditor, ReceiptRoomsOpenOnlyWhenTheyAreRoomIds) {
  struct Case {
    const char* room;
    bool openable;
  };
  // A room id needs the leading "!", a name, a colon and a server, none of them empty. The
  // characters "/", "?" and "#" are refused because in an address they begin a further path part,
  // the query or the fragment, so the link would no longer lead to that room.
  const std::vector<Case> cases{{"!belege:example.org", true},
                                {"!a:b", true},
                                {"belege:example.org", false},
                                {"!belege", false},
                                {"!:example.org", false},
                                {"!a:b/../settings", false},
                                {"!a:b?x=1", false},
                                {"!a:b#top", false},
                                {"!a:", false},
                                {"", false}};
  for (const Case& c : cases) EXPECT_EQ(isOpenableReceiptRoom(s(c.room)), c.openable) << c.room;
  CashBooking stored = put("b1", {2024, 2, 3}, Buchungsart::ausgabe, 100, "kasse");
  stored.receiptRoom = s("!a:b/../settings");
  putState(kKasse, kCashBookingType, stored.id, stored.toJson().dump().c_str());
  ASSERT_TRUE(editor.start(s("b1")));
  EXPECT_EQ(editor.receiptState(), s("scan")) << "no button for a room that is no room id";
}

// Follows one booking through creation, change to a transfer and back, and deletion. Later parts
// use the id written by the first save, so the blocks cannot be reordered.
TEST_F(BookingEditor, SavingChecksTheAmountAndTransfersAndCopiesAsTheRulesSay) {
  ASSERT_TRUE(editor.start(QString()));
  // Empty, zero, negative and unreadable texts end in the same refusal. "0,004" is a positive
  // number but less than one cent, so it is refused as well.
  for (const char* refused : {"", "0", "0,004", "-5", "zwölf", "1,2,3"}) {
    editor.setAmountText(s(refused));
    EXPECT_FALSE(save()) << refused;
    EXPECT_EQ(snacks.last(), s("Bitte einen Betrag größer als 0 eintragen.")) << refused;
  }
  EXPECT_TRUE(service->loadBookings(book).isEmpty());
  editor.setAmountText(s("12,5"));
  editor.setKind(s("umbuchung"));
  // "bank" is also the preselected source account. The amount is valid by now, so this refusal can
  // come from nothing but the equal accounts.
  editor.setTargetId(s("bank"));
  EXPECT_FALSE(save());
  EXPECT_EQ(snacks.last(), s("Eine Umbuchung braucht zwei verschiedene Konten."));

  // An expense with 19 % becomes a transfer: no rate, the target kept.
  book.vat = true;
  saveBook();
  ASSERT_TRUE(editor.start(QString()));
  // In the German notation the dot groups thousands and the comma separates cents: "12.50" becomes
  // 1250 euros, 125000 cents, while "12,5" would be 1250 cents. The spaces around the purpose are
  // cut off on saving.
  editor.setAmountText(s("12.50"));
  editor.setPurposeText(s("  Porto  "));
  editor.setVat(1900);
  QSignalSpy saved(&editor, &CashBookingEditorController::saved);
  EXPECT_TRUE(save());
  EXPECT_EQ(saved.size(), 1);
  EXPECT_FALSE(editor.active());
  ASSERT_EQ(service->loadBookings(book).size(), 1);
  CashBooking written = service->loadBookings(book).first();
  EXPECT_EQ(written.amountCents, 125000) << "the dot separates thousands";
  EXPECT_EQ(written.purpose, s("Porto"));
  EXPECT_EQ(written.vatBasisPoints, 1900);
  EXPECT_EQ(written.category, s("Porto"));
  // The editor preselects "kasse" as target even for an expense. It must not reach the stored
  // booking, or that account would count as used by it.
  EXPECT_EQ(written.targetAccountId, std::nullopt);

  // An imported, unchecked booking with a receipt: saved as reviewed, the receipt kept.
  written.unchecked = true;
  written.receiptRoom = s("!belege:example.org");
  written.receiptEvent = s("$rechnung");
  testing::runTask(service->updateBooking(book, written));
  ASSERT_TRUE(editor.start(written.id));
  editor.setKind(s("umbuchung"));
  editor.setTargetId(s("kasse"));
  EXPECT_TRUE(save());
  CashBooking changed = *stored(written.id);
  EXPECT_EQ(changed.kind, Buchungsart::umbuchung);
  EXPECT_EQ(changed.vatBasisPoints, std::nullopt) << "a transfer clears the stored rate";
  EXPECT_EQ(changed.targetAccountId, s("kasse"));
  EXPECT_EQ(changed.category, QString());
  EXPECT_FALSE(changed.unchecked);
  EXPECT_EQ(changed.receiptRoom, s("!belege:example.org"));
  EXPECT_EQ(changed.receiptEvent, s("$rechnung"));

  ASSERT_TRUE(editor.start(written.id));
  editor.setKind(s("ausgabe"));
  EXPECT_TRUE(save());
  EXPECT_EQ(stored(written.id)->targetAccountId, std::nullopt) << "back to an expense: no target";

  // A closed year refuses with the service's text and keeps the sheet open.
  putState(kKasse, kCashBookClosingType, s("buch1_2024"), "{}");
  ASSERT_TRUE(editor.start(written.id));
  // The refused removal leaves the editor active with its booking, so after the year is reopened
  // the same removal succeeds without another start().
  EXPECT_FALSE(testing::runTask(editor.runRemove()));
  EXPECT_EQ(snacks.last(),
            s("Das Geschäftsjahr 2024 ist abgeschlossen. Korrekturen gehören als Storno ins laufende Jahr."));
  EXPECT_TRUE(editor.active());
  putState(kKasse, kCashBookClosingType, s("buch1_2024"), R"({"deleted": true})");
  EXPECT_TRUE(testing::runTask(editor.runRemove()));
  EXPECT_FALSE(stored(written.id));
}

TEST_F(BookingEditor, AScanFillsWhatItFoundAndTheSnackSaysIt) {
  const backend::OutgoingAttachment photo{QByteArray("jpeg"), s("beleg.jpg"), s("image/jpeg")};
  struct Case {
    const char* name;
    bool vatBook;
    ReceiptScanResult result;
    std::optional<qint64> vat;
    const char* amount;
    QDate date;
    const char* purpose;
    const char* snack;
  };
  // What a scan should leave in the editor. A missing value keeps what is there: without a date it
  // stays at the fixed today, 1 June 2024. The rate of 1000 basis points (10 %) is taken only in a
  // book with VAT.
  ReceiptScanResult tenPercent;
  tenPercent.totalCents = 2390;
  tenPercent.vatBasisPoints = 1000;
  tenPercent.merchant = s("Bäckerei Korn");
  ReceiptScanResult onlyDate;
  onlyDate.date = QDate(2024, 4, 9);
  const char* nothing = "Nichts erkannt — bitte von Hand ausfüllen. Das Foto hängt trotzdem als Beleg an.";
  const std::vector<Case> cases{
      {"10 % in a book with VAT", true, tenPercent, 1000, "23,90", {2024, 6, 1}, "Bäckerei Korn", "Erkannt: 23,90 €"},
      {"10 % in a book without VAT",
       false,
       tenPercent,
       std::nullopt,
       "23,90",
       {2024, 6, 1},
       "Bäckerei Korn",
       "Erkannt: 23,90 €"},
      {"only a date", true, onlyDate, std::nullopt, "", {2024, 4, 9}, "", nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    book.vat = c.vatBook;
    saveBook();
    ASSERT_TRUE(editor.start(QString()));
    // Starts from income so that the switch is visible: a scan with a total makes the booking an
    // expense. With just a date the kind stays, and the text still says that nothing was
    // recognised although the date was taken over.
    editor.setKind(s("einnahme"));
    EXPECT_EQ(editor.applyScan(c.result, photo), s(c.snack));
    EXPECT_EQ(editor.vatBasisPoints(), c.vat);
    EXPECT_EQ(editor.amountText(), s(c.amount));
    EXPECT_EQ(editor.date(), c.date);
    EXPECT_EQ(editor.purposeText(), s(c.purpose));
    EXPECT_EQ(editor.kind(), c.result.totalCents ? s("ausgabe") : s("einnahme"));
    EXPECT_EQ(editor.receiptState(), s("attached"));
    // The photo is attached whatever the scan found, so an unreadable receipt can still be kept
    // with a booking filled in by hand.
    ASSERT_TRUE(editor.photo());
    EXPECT_EQ(editor.photo()->fileName, s("beleg.jpg"));
  }
  // The scanned rate is offered beside the listed two, as "10 %".
  book.vat = true;
  saveBook();
  ASSERT_TRUE(editor.start(QString()));
  editor.applyScan(tenPercent, photo);
  EXPECT_EQ(editor.vatIndex(), 3);
  EXPECT_EQ(editor.vatChoices().at(3).toMap().value(QStringLiteral("label")).toString(), s("10 %"));
  // A typed purpose stays.
  ASSERT_TRUE(editor.start(QString()));
  editor.setPurposeText(s("Brötchen"));
  editor.applyScan(tenPercent, photo);
  EXPECT_EQ(editor.purposeText(), s("Brötchen"));
}

// The photo goes out before the booking is written, so a refused booking leaves a photo already
// sent. The editor must remember its event id, or each new attempt would put another copy into the
// channel.
TEST_F(BookingEditor, APickedPhotoIsSentOnceAlthoughTheSaveIsRetried) {
  QList<QString> reported;
  service->setUploadReport([&reported](QString, QString eventId, qint64) -> QCoro::Task<void> {
    reported.append(eventId);
    co_return;
  });
  ASSERT_TRUE(editor.start(QString()));
  editor.applyScan({}, backend::OutgoingAttachment{QByteArray("jpeg"), s("beleg.jpg"), s("image/jpeg")});
  editor.setAmountText(s("5"));
  // 30 December 2023 lies in the year closed on the next line, so the first save fails after the
  // photo was sent. Moving the date to 2 January 2024 lets the second save through, with the
  // number of calls still at 1.
  editor.pickDate(2023, 12, 30);
  putState(kKasse, kCashBookClosingType, s("buch1_2023"), "{}");
  backend::testing::theDouble().script(36, backend::testing::okValue(s("$foto")));
  EXPECT_FALSE(save()) << "the year is closed";
  EXPECT_EQ(backend::testing::callsOf(36).size(), 1);
  EXPECT_TRUE(editor.active());
  editor.pickDate(2024, 1, 2);
  EXPECT_TRUE(save());
  EXPECT_EQ(backend::testing::callsOf(36).size(), 1) << "the photo was sent once";
  EXPECT_EQ(reported, QList<QString>{s("$foto")});
  const CashBooking written = service->loadBookings(book).first();
  // The stored booking points to the event from the first, refused attempt, in the book's own
  // channel.
  EXPECT_EQ(written.receiptEvent, s("$foto"));
  EXPECT_EQ(written.receiptRoom, kKasse);
}

class AccountsSheet : public CashBookScreens {
 protected:
  void SetUp() override {
    CashBookScreens::SetUp();
    sheet.setToday([] { return QDate(2024, 5, 1); });
    // New accounts get their id from this clock: "k" followed by the microseconds since the epoch.
    // The fixed time makes the id "k1720000000123456" predictable.
    sheet.setClock(
        [] { return std::chrono::system_clock::time_point(std::chrono::microseconds(1'720'000'000'123'456)); });
    sheet.setSpaceId(kSpace);
    sheet.setBookId(book.id);
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can count on a sheet
    // that has loaded its book.
    ASSERT_TRUE(sheet.start());
  }
  // Reads the book as the service now has it. The member "book" keeps the values from SetUp, since
  // the sheet writes through the service and does not touch it.
  CashBookConfig storedBook() { return *service->findBoard(kSpace, book.id); }
  CashBookAccountsController sheet;
};

TEST_F(AccountsSheet, TheSectionsAccountsAndFiscalRowsReadAsTheBookStands) {
  EXPECT_EQ(sheet.headers(),
            (QStringList{s("KONTEN"), s("GESCHÄFTSJAHR"), s("UMSATZSTEUER"), s("BEITRÄGE"), s("KATEGORIEN")}));
  EXPECT_EQ(sheet.accounts().at(0).toMap().value(QStringLiteral("opening")).toString(), s("Anfangsbestand 100,00 €"));
  EXPECT_TRUE(sheet.calendarYear());
  EXPECT_EQ(sheet.deviatingTitle(), s("Abweichendes Geschäftsjahr"));
  EXPECT_EQ(sheet.startIso(), s("2024-01-01"));
  EXPECT_EQ(sheet.yearFirstIso(), s("2024-01-01"));
  EXPECT_EQ(sheet.yearLastIso(), s("2024-12-31"));

  // Picking a day stores its day and month at once, without a separate save. The chosen year is
  // not part of the setting; it merely bounds the days offered, 1 January to 31 December.
  sheet.pickStart(2024, 10, 1);
  EXPECT_FALSE(sheet.calendarYear());
  EXPECT_EQ(sheet.deviatingTitle(), s("Beginnt am 1.10."));
  EXPECT_EQ(storedBook().yearStartDay, 1);
  EXPECT_EQ(storedBook().yearStartMonth, 10);
  // 29 February is kept as day 29 and not moved to 28. In the leap year 2024 the start is that
  // very day.
  sheet.pickStart(2024, 2, 29);
  EXPECT_EQ(storedBook().yearStartDay, 29);
  EXPECT_EQ(storedBook().yearStartMonth, 2);
  EXPECT_EQ(sheet.startIso(), s("2024-02-29"));
  sheet.chooseCalendarYear();
  EXPECT_TRUE(sheet.calendarYear());

  // The account dialog's start texts.
  sheet.editAccount(s("bank"));
  EXPECT_EQ(sheet.dialogTitle(), s("Konto ändern"));
  EXPECT_EQ(sheet.dialogName(), s("Girokonto"));
  EXPECT_EQ(sheet.dialogBalance(), s("100,00"));
  sheet.answerDialog(false);
  sheet.editAccount(s("kasse"));
  EXPECT_EQ(sheet.dialogBalance(), QString()) << "an opening balance of 0 leaves the field empty";
  sheet.answerDialog(false);
  sheet.editAccount(QString());
  EXPECT_EQ(sheet.dialogTitle(), s("Neues Konto"));
  // A name of spaces counts as empty. The dialog stays open after the refusal: the next
  // saveAccount() adds the account without another editAccount().
  EXPECT_FALSE(sheet.saveAccount(s("   "), s("5")));
  EXPECT_EQ(snacks.last(), s("Das Konto braucht einen Namen."));
  EXPECT_EQ(storedBook().accounts.size(), 2) << "nothing stored";
  EXPECT_TRUE(sheet.saveAccount(s(" Sparbuch "), s("-12,50")));
  ASSERT_EQ(storedBook().accounts.size(), 3);
  EXPECT_EQ(storedBook().accounts.at(2), (CashBookAccount{s("k1720000000123456"), s("Sparbuch"), -1250}));
  EXPECT_EQ(sheet.accounts().at(2).toMap().value(QStringLiteral("opening")).toString(), s("Anfangsbestand -12,50 €"));
  sheet.editAccount(s("k1720000000123456"));
  EXPECT_EQ(sheet.dialogBalance(), s("-12,50"));
  // Saving an existing account replaces name and opening balance but keeps its id, because
  // bookings refer to accounts by id.
  EXPECT_TRUE(sheet.saveAccount(s("Sparkonto"), s("kein Geld")));
  EXPECT_EQ(storedBook().accounts.at(2), (CashBookAccount{s("k1720000000123456"), s("Sparkonto"), 0}))
      << "the same id and place, an unreadable balance as 0";
}

TEST_F(AccountsSheet, AnAccountGoesOnlyWithoutBookingsAndNeverTheLastOne) {
  // "kasse" is only the target here, and the booking lies in 2019, far from the shown year, so the
  // check has to look at every booking of the book and at both of its accounts.
  put("b1", {2019, 3, 1}, Buchungsart::umbuchung, 100, "bank", s("kasse"));
  putState(kKasse, kCashBookClosingType, s("buch1_2019"), "{}");
  sheet.askDeleteAccount(s("kasse"));
  EXPECT_EQ(snacks.last(), s("Auf „Barkasse\" liegen 1 Buchungen. Ein Konto mit Buchungen lässt sich nicht löschen — "
                             "benenne es um, wenn es stillgelegt ist."))
      << "a target counts, also in a closed year";
  EXPECT_EQ(sheet.dialog(), QString());

  // A booking marked as deleted no longer holds the account, so the question now appears where the
  // refusal came before. Nothing is removed until it is answered with yes.
  putState(kKasse, kCashBookingType, s("b1"), R"({"deleted": true})");
  sheet.askDeleteAccount(s("kasse"));
  EXPECT_EQ(sheet.dialog(), s("deleteAccount"));
  EXPECT_EQ(sheet.dialogTitle(), s("„Barkasse\" löschen?"));
  sheet.answerDialog(false);
  EXPECT_EQ(storedBook().accounts.size(), 2);
  sheet.askDeleteAccount(s("kasse"));
  sheet.answerDialog(true);
  ASSERT_EQ(storedBook().accounts.size(), 1);

  const qsizetype before = snacks.size();
  // "bank" has no bookings left either, so being the last account is the sole reason for this
  // refusal. No question is asked, and exactly one snack is added.
  sheet.askDeleteAccount(s("bank"));
  EXPECT_EQ(snacks.size(), before + 1);
  EXPECT_EQ(snacks.last(), s("Ohne Konto lässt sich nichts buchen."));
  EXPECT_EQ(storedBook().accounts.size(), 1);
}

TEST_F(AccountsSheet, CategoriesAndSwitchesChangeOnlyTheirFieldOfTheStoredBook) {
  sheet.addCategory(s("Fahrtkosten"));
  sheet.addCategory(s("Fahrtkosten"));
  // Names are compared exactly: the second "Fahrtkosten" is dropped as a duplicate, while the
  // lower-case spelling counts as a category of its own.
  sheet.addCategory(s("fahrtkosten"));
  EXPECT_EQ(storedBook().categories, (QStringList{s("Porto"), s("Miete"), s("Fahrtkosten"), s("fahrtkosten")}));
  sheet.removeCategory(s("Porto"));
  EXPECT_EQ(sheet.categories(), (QStringList{s("Miete"), s("Fahrtkosten"), s("fahrtkosten")}));

  // Another manager renames the book and sets the invoice channel while the sheet is open.
  CashBookConfig meanwhile = storedBook();
  meanwhile.name = s("Kasse des Vereins");
  meanwhile.invoiceChannel = s("!belege:example.org");
  testing::runTask(service->saveConfig(kSpace, meanwhile));
  // The sheet loaded its copy before the other manager's save. Each change is therefore applied to
  // the book as stored at that moment; writing the sheet's own copy would bring back the old name
  // and lose the invoice channel.
  sheet.setVat(true);
  const CashBookConfig after = storedBook();
  EXPECT_TRUE(after.vat);
  EXPECT_EQ(after.name, s("Kasse des Vereins")) << "not reverted by the sheet's older copy";
  EXPECT_EQ(after.invoiceChannel, s("!belege:example.org"));
  sheet.setDirectDebit(true);
  sheet.setProRata(true);
  EXPECT_TRUE(storedBook().directDebit);
  EXPECT_TRUE(storedBook().proRata);
  EXPECT_TRUE(service->loadBookings(book).isEmpty()) << "no booking touched";
}

}  // namespace
}  // namespace diz::club::screens_test
