// The contributions' controllers on an installed account whose state the tests fill: the page
// without a book, without a list and with one; the sums, counts, the switch's filter, the rows'
// looks and differences (overpaid among them), the years stepped back and forth, the member
// sheet's entries by state, the payment dialog's start, the link choices; the tiers sheet's lines
// and the tier dialog's checks (no name, the amount 0 until confirmed).

#include "plugins/club/contributions/contribution_screens.h"
#include "backend/state/room_state_access.h"
#include "chatlist_fixture.h"
#include "plugins/club/club_texts.h"
#include "plugins/club/members/member_list_service.h"
#include "run_task.h"
#include "ui/app_language.h"
#include "ui/formats.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/translation_table.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::club::contribution_screens_test {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

// Literals are read as UTF-8, so "€", "ü" and the German quotes compare equal to what the
// controllers return.
QString s(const char* text) { return QString::fromUtf8(text); }

const QString kSpace = s("!verein:example.org");
const QString kKasse = s("!kasse:example.org");
const QString kListen = s("!mitglieder:example.org");

// The fixture fills room state directly and lets the controllers read it. A page already open is
// told of such a change by reload(), so a test that writes with the helpers calls reload() before
// it looks again.
class ContributionScreens : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    for (const ui::TranslationBlock& block : clubTexts()) ui::addTranslations(block);
    ui::setCurrentLanguage(ui::AppLanguage::german);
    // The expected texts below are German literals, so the language has to be fixed before a page
    // is built.
    rights(50, 50);
    for (const QString& type : {kCashBookingType, kCashBookClosingType, kContributionTierType,
                                kContributionAssignmentType, kContributionPaymentType}) {
      // Each type starts without entries here, so a test sees only the bookings, closings, tiers,
      // assignments and payments that it puts in itself.
      noState(kKasse, type);
    }
    noState(kSpace, kMemberListConfigType);
    noState(kListen, kMemberEntryType);
    book = CashBookConfig::initial(s("buch1"), s("Vereinskasse"), kKasse);
    // With this rule a member who joins during the year owes only the months from the start date
    // on. The 45,00 € expected for 2025 in the year test depend on it.
    book.proRata = true;
    saveBook();
    service = &ContributionService::of(*graph);
    // The snack bar host is a singleton that outlives each test, while the lambda holds this
    // fixture. The connection therefore has to be cut in TearDown(), or a later snack would write
    // into a destroyed list.
    QObject::connect(&ui::SnackBarHost::instance(), &ui::SnackBarHost::changed, &ui::SnackBarHost::instance(), [this] {
      // The signal is not taken as proof of a new text: only a change that leaves the bar showing
      // is recorded.
      if (ui::SnackBarHost::instance().showing()) snacks.append(ui::SnackBarHost::instance().text());
    });
  }
  void TearDown() override {
    // Null for receiver and method removes every connection of this signal, whoever made it. It
    // runs before the base class takes the account down.
    QObject::disconnect(&ui::SnackBarHost::instance(), &ui::SnackBarHost::changed, nullptr, nullptr);
    ChatListAccountTest::TearDown();
  }
  // The own level in the space (managing) and in the channel (where the contributions are written).
  void rights(int inSpace, int inChannel, int tierLevel = 50) {
    // The same channel level goes into two places, the mirrored room and the power level state, so
    // both tell the same story. With rights(50, 0) the user may manage the book in the space but
    // stays below the 50 that "state_default" asks for in the channel.
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    space.ownPowerLevel = inSpace;
    space.powerLevelKnown = true;
    backend::DizRoom kasse = roomOf(kKasse);
    kasse.ownPowerLevel = inChannel;
    kasse.powerLevelKnown = true;
    // The whole room list is handed over on every call, so all three rooms must be in it even when
    // only one level changes.
    graph->roomMirror().replaceRooms({space, kasse, roomOf(kListen)});
    const std::string content = Json{{"users", {{kOwn.toStdString(), inChannel}}},
                                     {"state_default", 50},
                                     {"events", {{kContributionTierType.toStdString(), tierLevel}}}}
                                    .dump();
    putState(kKasse, s("m.room.power_levels"), QString(), content.c_str());
  }
  // The book in the fixture is the source: a test changes a field of it and then calls this to
  // make the change readable. Until then the stored configuration keeps the old value.
  void saveBook() { putState(kSpace, kCashBookConfigType, book.id, book.toJson().dump().c_str()); }
  // The list's configuration lies in the space, next to the book's, while its members lie in the
  // list's own room. The id in the book and the id of the list must match, or the page shows its
  // view without a list.
  void linkList() {
    book.memberListId = s("liste1");
    saveBook();
    const MemberList list{s("liste1"), s("Mitglieder 2026"), kListen, defaultMemberColumns()};
    putState(kSpace, kMemberListConfigType, list.id, list.toJson().dump().c_str());
  }
  // The entry names "liste1", the id that linkList() links, and is stored under the member's id,
  // so a second call with the same id replaces the first.
  void member(const char* id, const char* nachname, const char* vorname) {
    const MemberValues entry{s(id),
                             s("liste1"),
                             {{s("nachname"), s(nachname)}, {s("vorname"), s(vorname)}},
                             std::nullopt};
    putState(kListen, kMemberEntryType, entry.id, entry.toJson().dump().c_str());
  }
  void tier(const char* id, const char* name, qint64 cents, const char* rhythm) {
    putState(kKasse, kContributionTierType, s(id),
             Json{{"buch_id", "buch1"}, {"name", name}, {"betrag_cent", cents}, {"rhythmus", rhythm}}.dump().c_str());
  }
  // The key is made of book and member, for example "buch1_max", so a member has one assignment at
  // most and a second call replaces it. There is no start, end or own amount: a monthly tier of
  // 500 cents then makes 6000 for the year.
  void assign(const char* memberId, const char* tierId) {
    putState(kKasse, kContributionAssignmentType, s("buch1_") + s(memberId),
             Json{{"buch_id", "buch1"}, {"mitglied_id", memberId}, {"stufe_id", tierId}}.dump().c_str());
  }
  void paid(const char* id, const char* memberId, qint64 cents, const char* date) {
    putState(
        kKasse, kContributionPaymentType, s(id),
        Json{{"buch_id", "buch1"}, {"mitglied_id", memberId}, {"betrag_cent", cents}, {"datum", date}}.dump().c_str());
  }
  // The date is injected before the ids, so the year the page opens on comes from it and not from
  // the day the test runs. The default of 15 May 2026 gives the calendar year 2026.
  void open(ContributionsController& page, const QDate& today = QDate(2026, 5, 15)) {
    page.setToday([today] { return today; });
    page.setSpaceId(kSpace);
    page.setBookId(book.id);
  }
  // The controllers' writes finish in the event loop, which qWaitFor keeps running until none is
  // pending. A timeout is a fatal failure, but it only returns from this helper; the calling test
  // continues.
  static void waitIdle(ContributionsController& page) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.pending() == 0; }, 5000));
  }
  // Reads one role of all rows in display order, so one comparison checks order, count and values.
  // A missing role gives an empty string, and a bool becomes "true" or "false".
  static QStringList column(const plugins::KeyedRowModel& model, const char* role) {
    QStringList values;
    for (const QVariantMap& row : model.rows()) values.append(row.value(QString::fromLatin1(role)).toString());
    return values;
  }

  CashBookConfig book;
  ContributionService* service = nullptr;
  QStringList snacks;
};

TEST_F(ContributionScreens, APageWithoutBookOrListShowsOnlyItsNotice) {
  ContributionsController page;
  page.setSpaceId(kSpace);
  page.setBookId(s("weg"));
  // An id under which no book is stored leaves the page unknown; the same controller recovers once
  // open() sets a valid one.
  EXPECT_FALSE(page.known());

  open(page);
  EXPECT_TRUE(page.known());
  EXPECT_FALSE(page.hasList());
  EXPECT_FALSE(page.linked());
  EXPECT_TRUE(page.canManage());
  EXPECT_FALSE(page.spaceHasLists());
  EXPECT_EQ(page.linkLabel(), s("Mitgliederliste verknüpfen"));
  // No list in the space: the dialog does not open, the snack tells where lists are made.
  EXPECT_TRUE(page.linkChoices().isEmpty());
  // The notice is raised by the linkChoices() call itself, so that call has to come before the
  // snacks are read.
  ASSERT_FALSE(snacks.isEmpty());
  EXPECT_EQ(snacks.last(),
            s("In diesem Space gibt es noch keine Mitgliederliste. Sie wird im Modul „Mitglieder\" angelegt."));

  // A list linked and gone: still the no-list view, the link can be changed.
  book.memberListId = s("verschwunden");
  saveBook();
  page.reload();
  EXPECT_FALSE(page.hasList());
  // linked() asks whether the book names a list, hasList() whether that list can be found. The
  // link's label follows the first, so it offers a change even though the list is gone.
  EXPECT_TRUE(page.linked());
  EXPECT_EQ(page.linkLabel(), s("Mitgliederliste wechseln"));

  // Who may not manage the book sees no member-list action.
  rights(0, 50);
  page.reload();
  // Managing is decided by the level in the space, now 0; the 50 kept in the channel does not
  // help.
  EXPECT_FALSE(page.canManage());
  EXPECT_TRUE(page.linkChoices().isEmpty());
}

TEST_F(ContributionScreens, TheDuesViewSumsCountsFiltersAndColoursTheRows) {
  linkList();
  // The members are entered out of order on purpose: the rows are expected by surname, Beispiel,
  // Muster, Normal, Zahler.
  member("max", "Muster", "Max");
  member("erika", "Beispiel", "Erika");
  member("otto", "Normal", "Otto");
  member("uwe", "Zahler", "Uwe");
  ContributionsController page;
  open(page);
  ASSERT_TRUE(page.hasList());
  EXPECT_FALSE(page.hasTiers());
  EXPECT_EQ(page.yearLabel(), s("2026"));
  EXPECT_EQ(page.sumText(), s("Soll 0,00 € · gezahlt 0,00 €"));
  EXPECT_EQ(page.unassignedText(), s("4 Mitglieder haben noch keine Beitragsstufe. Tippe sie an und ordne eine zu."));
  // Without assignment every member is open.
  EXPECT_EQ(column(*page.rows(), "key"), (QStringList{s("erika"), s("max"), s("otto"), s("uwe")}));

  tier("aktiv", "Aktiv", 500, "monatlich");
  tier("passiv", "Passiv", 0, "jaehrlich");
  assign("max", "aktiv");
  assign("erika", "passiv");
  assign("uwe", "aktiv");
  paid("p1", "max", 3000, "2026-03-01");
  paid("p2", "uwe", 7000, "2026-02-01");
  // One day before the shown year begins, so this payment must not appear in any sum for 2026.
  paid("p3", "uwe", 9999, "2025-12-31");
  page.reload();
  EXPECT_TRUE(page.hasTiers());
  // Max and Uwe owe 12 × 5,00 € each and Erika's tier is free, which makes 120,00 €. Paid are
  // 30,00 € and 70,00 €; Otto has no tier and adds nothing.
  EXPECT_EQ(page.sumText(), s("Soll 120,00 € · gezahlt 100,00 €"));
  // The total nets the members against each other: Max still owes 30,00 €, Uwe is 10,00 € over,
  // and 20,00 € remain.
  EXPECT_EQ(page.differenceText(), s("20,00 €"));
  EXPECT_FALSE(page.differenceSettled());
  EXPECT_EQ(page.unassignedText(), s("1 Mitglieder haben noch keine Beitragsstufe. Tippe sie an und ordne eine zu."));
  // "Nur offene zeigen" starts on: Max owes, Otto has no tier; Erika owes nothing, Uwe overpaid.
  EXPECT_TRUE(page.openOnly());
  EXPECT_EQ(column(*page.rows(), "key"), (QStringList{s("max"), s("otto")}));
  EXPECT_EQ(column(*page.rows(), "title"), (QStringList{s("Muster Max"), s("Normal Otto")}));
  EXPECT_EQ(column(*page.rows(), "subtitle"),
            (QStringList{s("Soll 60,00 € · gezahlt 30,00 €"), s("Keine Beitragsstufe zugeordnet")}));
  EXPECT_EQ(column(*page.rows(), "look"), (QStringList{s("open"), s("none")}));
  // Without a tier there is nothing to compare, so Otto's difference is empty rather than zero.
  EXPECT_EQ(column(*page.rows(), "difference"), (QStringList{s("30,00 €"), QString()}));

  page.setOpenOnly(false);
  EXPECT_EQ(column(*page.rows(), "key"), (QStringList{s("erika"), s("max"), s("otto"), s("uwe")}));
  // An overpaid row has the look "settled" like one that is exactly paid; the separate flag
  // "overpaid" tells them apart.
  EXPECT_EQ(column(*page.rows(), "look"), (QStringList{s("settled"), s("open"), s("none"), s("settled")}));
  const QVariantMap uwe = page.rows()->rows().at(3);
  // Uwe's difference is 6000 - 7000 = -1000 cents. The expected text comes from the app's own
  // formatter, so the test does not fix how the minus is written, and the next line makes sure of
  // the digits.
  EXPECT_EQ(uwe.value(s("difference")).toString(), ui::formatMoneyCents(-1000, s("€")));
  EXPECT_TRUE(uwe.value(s("difference")).toString().contains(s("10,00")));
  EXPECT_TRUE(uwe.value(s("overpaid")).toBool());
  EXPECT_FALSE(page.rows()->rows().at(1).value(s("overpaid")).toBool());
  EXPECT_EQ(page.rows()->rows().at(0).value(s("subtitle")).toString(), s("Soll 0,00 € · gezahlt 0,00 €"));

  // A payment changes Max's row alone.
  page.setOpenOnly(true);
  paid("p4", "max", 3000, "2026-04-01");
  page.reload();
  // With 30,00 € + 30,00 € Max has paid his 60,00 € and drops out of the open rows. The single
  // change counted is his row leaving; Otto's row is kept and not rebuilt.
  EXPECT_EQ(page.rows()->lastChanges(), (plugins::KeyedRowModel::Changes{0, 1, 0, 0}));
  EXPECT_EQ(column(*page.rows(), "key"), QStringList{s("otto")});
  // All settled: the list's notice, the year's sums stay.
  assign("otto", "passiv");
  // The free tier owes nothing, so assigning it is enough to settle Otto and the last open row
  // goes.
  page.reload();
  EXPECT_EQ(page.rows()->rowCountValue(), 0);
  // The notice differs by cause: here the list has members and the filter hides them all, while a
  // list without members says that nobody is in it yet.
  EXPECT_EQ(page.emptyText(), s("Alle Beiträge sind bezahlt."));
  EXPECT_EQ(page.sumText(), s("Soll 120,00 € · gezahlt 130,00 €"));
  // Paid are 60,00 € + 70,00 € against 120,00 € owed. A negative difference counts as settled too.
  EXPECT_TRUE(page.differenceSettled());
  EXPECT_EQ(page.unassignedText(), QString());
}

TEST_F(ContributionScreens, TheYearArrowsRecomputeAndAnEmptyListSaysSo) {
  linkList();
  ContributionsController page;
  open(page);
  EXPECT_EQ(page.emptyText(), s("Noch niemand in der Liste."));
  member("max", "Muster", "Max");
  tier("aktiv", "Aktiv", 500, "monatlich");
  // Written by hand because the assign() helper sets no start date, and this test needs one within
  // 2025.
  putState(kKasse, kContributionAssignmentType, s("buch1_max"),
           R"({"buch_id": "buch1", "mitglied_id": "max", "stufe_id": "aktiv", "ab": "2025-04-10"})");
  paid("p1", "max", 1000, "2025-06-01");
  page.reload();
  // In 2026 the assignment covers all twelve months, and the payment of June 2025 belongs to
  // another year.
  EXPECT_EQ(page.sumText(), s("Soll 60,00 € · gezahlt 0,00 €"));
  page.previousYear();
  EXPECT_EQ(page.yearLabel(), s("2025"));
  // The month of joining counts in full: April to December are 9 × 5,00 € = 45,00 €.
  EXPECT_EQ(page.sumText(), s("Soll 45,00 € · gezahlt 10,00 €"));
  page.previousYear();
  // 2024 ends before the assignment starts, so nothing is due although the member has a tier
  // today.
  EXPECT_EQ(page.sumText(), s("Soll 0,00 € · gezahlt 0,00 €"));
  page.nextYear();
  page.nextYear();
  EXPECT_EQ(page.yearLabel(), s("2026"));
  // A fiscal year from 1 July.
  book.yearStartMonth = 7;
  saveBook();
  ContributionsController july;
  open(july, QDate(2026, 5, 15));
  // 15 May lies before 1 July, so the running fiscal year is the one that began in 2025. A year
  // that crosses the turn of the calendar carries both numbers in its label.
  EXPECT_EQ(july.yearLabel(), s("2025/2026"));
  july.nextYear();
  EXPECT_EQ(july.yearLabel(), s("2026/2027"));
  july.previousYear();
  july.previousYear();
  EXPECT_EQ(july.yearLabel(), s("2024/2025"));
}

TEST_F(ContributionScreens, TheMemberSheetOffersWhatTheMembersStateAllows) {
  linkList();
  member("max", "Muster", "Max");
  ContributionsController page;
  open(page);
  QVariantMap sheet = page.sheetOf(s("max"));
  EXPECT_EQ(sheet.value(s("name")).toString(), s("Muster Max"));
  EXPECT_EQ(sheet.value(s("status")).toString(), s("Keine Beitragsstufe zugeordnet"));
  EXPECT_TRUE(sheet.value(s("noTiers")).toBool());
  EXPECT_FALSE(sheet.value(s("hasAssignment")).toBool());
  // An empty text stands for no payment to record. It comes back in this state and again once the
  // year is settled.
  EXPECT_EQ(sheet.value(s("payText")).toString(), QString());
  // An unknown member gives an empty map, which differs from the sheet of a member without a tier.
  EXPECT_TRUE(page.sheetOf(s("niemand")).isEmpty());

  tier("aktiv", "Aktiv", 500, "monatlich");
  tier("jugend", "Jugend", 200, "jaehrlich");
  page.reload();
  sheet = page.sheetOf(s("max"));
  EXPECT_FALSE(sheet.value(s("noTiers")).toBool());
  // Name, amount and selection are folded into one string per tier, with a star for the assigned
  // one. No star is expected, since Max has no tier yet.
  QStringList tiers;
  for (const QVariant& entry : sheet.value(s("tiers")).toList()) {
    const QVariantMap t = entry.toMap();
    tiers.append(t.value(s("name")).toString() + s(" ") + t.value(s("amount")).toString() +
                 (t.value(s("selected")).toBool() ? s(" *") : QString()));
  }
  EXPECT_EQ(tiers, (QStringList{s("Aktiv 5,00 €"), s("Jugend 2,00 €")}));

  page.assign(s("max"), s("aktiv"));
  waitIdle(page);
  paid("p1", "max", 1000, "2025-06-01");
  paid("p2", "max", 2000, "2026-02-03");
  page.reload();
  sheet = page.sheetOf(s("max"));
  // Of 60,00 € due in 2026 only the 20,00 € paid in February count. The 10,00 € of 2025 appear in
  // the list of payments but do not lower the open amount.
  EXPECT_EQ(sheet.value(s("status")).toString(), s("Offen 40,00 €"));
  EXPECT_TRUE(sheet.value(s("hasAssignment")).toBool());
  EXPECT_TRUE(sheet.value(s("tiers")).toList().first().toMap().value(s("selected")).toBool());
  QStringList payments;
  for (const QVariant& entry : sheet.value(s("payments")).toList())
    payments.append(entry.toMap().value(s("text")).toString());
  // Every year's payments, newest first.
  EXPECT_EQ(payments, (QStringList{s("Gezahlt 20,00 € am 03.02.2026"), s("Gezahlt 10,00 € am 01.06.2025")}));
  EXPECT_EQ(sheet.value(s("payText")).toString(), s("Zahlung erfassen (40,00 €)"));
  // The dialog starts with the open amount as a plain number with a comma and no currency sign.
  // The booking is preselected unless the book collects by direct debit, which is checked next.
  EXPECT_EQ(page.startOf(s("max")), (QVariantMap{{s("amount"), s("40,00")}, {s("alsoBook"), true}}));
  book.directDebit = true;
  saveBook();
  page.reload();
  EXPECT_FALSE(page.startOf(s("max")).value(s("alsoBook")).toBool()) << "collective direct debit";

  // The payment: unreadable, 0 or negative amounts end silently.
  for (const char* amount : {"", "abc", "0", "-5"}) page.recordPayment(s("max"), s(amount), false);
  // Nothing is pending right after the calls, without any waiting, so no write was started; the
  // two stored payments confirm it.
  EXPECT_EQ(page.pending(), 0);
  EXPECT_EQ(service->loadPayments(book, s("max")).size(), 2);
  // The text is read as euros, so "40" becomes 4000 cents and brings the year to the 60,00 € due.
  page.recordPayment(s("max"), s("40"), false);
  waitIdle(page);
  EXPECT_EQ(service->loadPayments(book, s("max")).size(), 3);
  // No reload() is needed here: the page has already taken in what it wrote itself, unlike state
  // put in from outside.
  sheet = page.sheetOf(s("max"));
  EXPECT_EQ(sheet.value(s("payText")).toString(), QString()) << "settled";
  EXPECT_EQ(page.rows()->rowCountValue(), 0);

  page.unassign(s("max"));
  waitIdle(page);
  EXPECT_FALSE(service->readAssignment(book, s("max")));
  EXPECT_EQ(page.sheetOf(s("max")).value(s("status")).toString(), s("Keine Beitragsstufe zugeordnet"));
}

TEST_F(ContributionScreens, AClosedYearRefusesTheBookedPaymentWithItsMessage) {
  linkList();
  member("max", "Muster", "Max");
  tier("aktiv", "Aktiv", 500, "monatlich");
  assign("max", "aktiv");
  ContributionsController page;
  open(page, QDate::currentDate());
  // The service dates a payment by its own clock, not by the date given to the page. The closing
  // must be for that year, so the year is taken from the service and the page is opened on the
  // current date.
  const int year = service->today().year();
  putState(kKasse, kCashBookClosingType, s("buch1_") + QString::number(year),
           Json{{"buch_id", "buch1"}, {"jahr", std::to_string(year)}}.dump().c_str());
  page.recordPayment(s("max"), s("30,00"), true);
  waitIdle(page);
  ASSERT_FALSE(snacks.isEmpty());
  EXPECT_EQ(snacks.last(), s("Das Geschäftsjahr ") + QString::number(year) +
                               s(" ist abgeschlossen. Korrekturen gehören als Storno ins laufende Jahr."));
  // The refusal comes before any write, so no payment is left without the booking that was asked
  // for.
  EXPECT_TRUE(service->loadPayments(book, s("max")).isEmpty());
}

TEST_F(ContributionScreens, WritesAreOfferedOnlyWhereTheChannelAllowsThem) {
  linkList();
  member("max", "Muster", "Max");
  tier("aktiv", "Aktiv", 500, "monatlich");
  rights(50, 0);
  ContributionsController page;
  open(page);
  EXPECT_FALSE(page.mayAssign());
  EXPECT_FALSE(page.mayPay());
  // Both methods are called although the page does not offer them, to show that they check the
  // right themselves and start no write.
  page.assign(s("max"), s("aktiv"));
  page.recordPayment(s("max"), s("10"), false);
  EXPECT_EQ(page.pending(), 0);
  EXPECT_FALSE(service->readAssignment(book, s("max")));
  ContributionTiersController tiers;
  tiers.setSpaceId(kSpace);
  tiers.setBookId(book.id);
  EXPECT_FALSE(tiers.mayEdit());
}

TEST_F(ContributionScreens, TheLinkDialogChoosesAndLoosensTheMemberList) {
  linkList();
  // The second list is stored later but expected first in the choices, which are ordered by name.
  const MemberList other{s("liste2"), s("Alte Liste"), kListen, defaultMemberColumns()};
  putState(kSpace, kMemberListConfigType, other.id, other.toJson().dump().c_str());
  ContributionsController page;
  open(page);
  QStringList choices;
  for (const QVariant& entry : page.linkChoices()) {
    const QVariantMap c = entry.toMap();
    choices.append(c.value(s("name")).toString() + (c.value(s("selected")).toBool() ? s(" *") : QString()));
  }
  EXPECT_EQ(choices, (QStringList{s("Alte Liste"), s("Mitglieder 2026 *")}));
  page.link(s("liste2"));
  waitIdle(page);
  // Read back through the service and not from the page, so it is the written configuration that
  // counts.
  const std::optional<CashBookConfig> stored = service->cashBook().findBoard(kSpace, book.id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->memberListId, s("liste2"));
  EXPECT_EQ(stored->categories, book.categories) << "the rest of the book stays";
  page.unlink();
  waitIdle(page);
  // Loosening leaves the optional id empty. The lists themselves stay in the space, so the page
  // can still offer one, unlike in the test without any list.
  EXPECT_FALSE(service->cashBook().findBoard(kSpace, book.id)->memberListId);
  EXPECT_FALSE(page.hasList());
  EXPECT_TRUE(page.spaceHasLists());
}

TEST_F(ContributionScreens, TheTiersSheetShowsTheLinesAndTheDialogChecksNameAndAmount) {
  tier("aktiv", "Aktiv", 1500, "jaehrlich");
  tier("frei", "Ehrenmitglied", 0, "monatlich");
  ContributionTiersController tiers;
  tiers.setSpaceId(kSpace);
  tiers.setBookId(book.id);
  EXPECT_TRUE(tiers.mayEdit());
  // The tier with the higher amount comes first, 15,00 € before the free one.
  EXPECT_EQ(column(*tiers.tiers(), "name"), (QStringList{s("Aktiv"), s("Ehrenmitglied")}));
  EXPECT_EQ(column(*tiers.tiers(), "line"), (QStringList{s("15,00 € · jährlich"), s("ohne Betrag · monatlich")}));
  EXPECT_EQ(column(*tiers.tiers(), "free"), (QStringList{s("false"), s("true")}));
  // The order is part of the contract: forms and saveTier() pass the rhythm as an index into these
  // labels, 0 for yearly up to 3 for monthly.
  EXPECT_EQ(tiers.rhythmLabels(),
            (QStringList{s("jährlich"), s("halbjährlich"), s("vierteljährlich"), s("monatlich")}));
  EXPECT_EQ(tiers.formOf(QString()), (QVariantMap{{s("title"), s("Neue Beitragsstufe")},
                                                  {s("name"), QString()},
                                                  {s("amount"), QString()},
                                                  {s("rhythm"), 0}}));
  // A stored amount of 0 is shown as an empty field, not as "0,00".
  EXPECT_EQ(tiers.formOf(s("frei")), (QVariantMap{{s("title"), s("Beitragsstufe ändern")},
                                                  {s("name"), s("Ehrenmitglied")},
                                                  {s("amount"), QString()},
                                                  {s("rhythm"), 3}}));
  EXPECT_EQ(tiers.formOf(s("aktiv")).value(s("amount")).toString(), s("15,00"));

  // saveTier() answers with the check that stopped it, "name" or "free", and with an empty string
  // once the write is started. A name of blanks alone is refused, whatever the amount.
  EXPECT_EQ(tiers.saveTier(QString(), s("   "), s("5"), 3, false), s("name"));
  ASSERT_FALSE(snacks.isEmpty());
  EXPECT_EQ(snacks.last(), s("Die Stufe braucht einen Namen."));
  // The amount 0 (or one that cannot be read) asks first; nothing is written until confirmed.
  for (const char* amount : {"", "0", "x"})
    EXPECT_EQ(tiers.saveTier(QString(), s("Passiv"), s(amount), 0, false), s("free"));
  EXPECT_EQ(tiers.pending(), 0);
  EXPECT_EQ(service->loadTiers(book).size(), 2);
  // The last argument confirms the missing amount, so the same input that returned "free" above is
  // now written with 0.
  EXPECT_EQ(tiers.saveTier(QString(), s(" Passiv "), QString(), 0, true), QString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return tiers.pending() == 0; }, 5000));
  EXPECT_EQ(tiers.tiers()->rowCountValue(), 3);
  EXPECT_TRUE(column(*tiers.tiers(), "name").contains(s("Passiv"))) << "the name trimmed";
  // A given id overwrites that tier in place, so the count stays at three. "2,5" is read as 250
  // cents, and index 2 is quarterly.
  EXPECT_EQ(tiers.saveTier(s("aktiv"), s("Aktiv plus"), s("2,5"), 2, false), QString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return tiers.pending() == 0; }, 5000));
  const QList<ContributionTier> stored = service->loadTiers(book);
  ASSERT_FALSE(stored.isEmpty());
  // The changed tier still leads the list, because 250 cents are more than the two free tiers.
  EXPECT_EQ(stored.first(), (ContributionTier{s("aktiv"), book.id, s("Aktiv plus"), 250, Rhythmus::vierteljaehrlich}));
  tiers.deleteTier(s("frei"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tiers.pending() == 0; }, 5000));
  EXPECT_EQ(tiers.tiers()->rowCountValue(), 2);
  EXPECT_EQ(service->loadTiers(book).size(), 2);
}

TEST_F(ContributionScreens, TheTextsFollowTheLanguage) {
  linkList();
  member("max", "Muster", "Max");
  ui::setCurrentLanguage(ui::AppLanguage::english);
  ContributionsController page;
  open(page);
  EXPECT_EQ(page.linkLabel(), s("Change member list"));
  EXPECT_EQ(column(*page.rows(), "subtitle"), QStringList{s("No contribution tier assigned")});
  EXPECT_EQ(page.unassignedText(), s("1 members have no contribution tier yet. Tap them and assign one."));
  // The language is shared by the whole process, so it is set back for whatever runs next.
  ui::setCurrentLanguage(ui::AppLanguage::german);
}

}  // namespace
}  // namespace diz::club::contribution_screens_test
