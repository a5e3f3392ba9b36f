// The contributions of a book kept by two members on one device one after the other, in the app as
// its start composes it, with the real native library against the local servers, ordinary sync and
// the vault on. Anna (level 100) keeps "Vereinskasse" in the channel "Kasse" of the protected
// section "Vorstand" (pro rata), the member list "Mitglieder 2026" with Max and Erika linked, the
// tiers "Aktiv" (5,00 monthly) and the contribution-free "Passiv" assigned; Bernd has level 50 in
// "Kasse" and holds the section's ring. Bernd, with his app in English, opens "Beiträge" from the
// book's menu and records 30,00 € for Max through the member sheet's payment dialog, booked into the
// book. Anna closes the year from the book's menu, and her page from the same menu shows Max paid
// 30,00 € of 60,00 €; Bernd's take-back from the sheet is refused with the fiscal year's text,
// payment and booking stay. Anna reopens the year; Bernd takes the payment back: both are
// tombstones, the server holds nothing of them in the clear.

#include "backend/state/room_state_access.h"
#include "backend/vault/vault_envelope.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "chats/visible_channels.h"
#include "club/one_device_members.h"
#include "plugins/club/cashbook/cash_book_records.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/contributions/contribution_records.h"
#include "plugins/club/contributions/contribution_screens.h"
#include "plugins/club/contributions/contribution_service.h"
#include "plugins/club/members/member_list_service.h"
#include "run_task.h"
#include "shared/local_id.h"
#include "shots.h"
#include "spaces/section_service.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"
#include "window_input.h"

#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

namespace diz::app::contribution_members_flow {
namespace {

using diz::testing::runTask;

class ContributionMembersFlow : public OneDeviceMembers {
 protected:
  // The book's screen from its route, its menu's entry pressed.
  void fromBooksMenu(const char* entry) {
    // The book as this device's sync brought it, then the book's screen from another page (the
    // book's own address while its pages stand goes nowhere).
    ASSERT_TRUE(QTest::qWaitFor([&] { return known(); }, kWait));
    Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps"));
    ASSERT_NE(shownAny("spaceModulesPage"), nullptr);
    Router::instance().go(QStringLiteral("/kassenbuch/") + space + QStringLiteral("?buchId=") + bookId);
    ASSERT_NE(shownAny("cashBookBody"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    tap(shownAny("cashBookMenuButton"));
    tap(shownAny(entry));
  }
  // "Beiträge" from the book's menu, and the page's controller once it shows the list.
  club::ContributionsController* openDues() {
    fromBooksMenu("cashBookMenu_beitraege");
    club::ContributionsController* page = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* screen = shownAny("contributionsScreen");
          page = screen ? screen->property("controller").value<club::ContributionsController*>() : nullptr;
          duesScreen = screen;
          return page && page->hasList() && page->pending() == 0;
        },
        kWait));
    return page;
  }
  QQuickItem* maxRow() { return shownAny((s("contributionRow_") + maxId).toUtf8().constData()); }
  // The year's closing question of the book's menu answered yes (closing or reopening).
  void closingAnsweredYes() {
    ASSERT_NO_FATAL_FAILURE(fromBooksMenu("cashBookMenu_schliessen"));
    tap(shownAny("cashBookClosingConfirm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return noneShown("cashBookClosingConfirm"); }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));
  }
  // The book as the signed-in device knows it (an empty one while it knows none).
  club::CashBookConfig book() {
    return club::CashBookService::of(*graph).findBoard(space, bookId).value_or(club::CashBookConfig());
  }
  bool known() { return club::CashBookService::of(*graph).findBoard(space, bookId).has_value(); }
  bool closed(const club::CashBookPeriod& year) { return club::CashBookService::of(*graph).isYearClosed(book(), year); }
  QList<club::ContributionPayment> maxPayments() {
    const std::optional<club::CashBookConfig> known = club::CashBookService::of(*graph).findBoard(space, bookId);
    return known ? club::ContributionService::of(*graph).loadPayments(*known, maxId)
                 : QList<club::ContributionPayment>();
  }

  QString space;
  QString kasse;
  QString bookId;
  QString maxId;
  QQuickItem* duesScreen = nullptr;
};

TEST_F(ContributionMembersFlow, APaymentRecordedByTheOtherMemberIsRefusedInAClosedYearAndTakenBackAfter) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-beitragsflow", "bernd-beitragsflow", bernd));
  registered("space-bot");
  ownerCheckOfThisDevice();

  // 1. The protected section "Vorstand" with "Kasse"; Bernd at level 50 there, both hold the ring.
  ASSERT_NO_FATAL_FAILURE(protectedChannel(s("Sportverein"), s("Vorstand"), s("Kasse"), bernd, space, kasse));

  // Anna's book, list, tiers and assignments (their own screens are pressed in the one-member run).
  club::CashBookConfig made = club::CashBookConfig::initial(shared::generateSharedRandomId(), s("Vereinskasse"), kasse);
  made.proRata = true;
  bookId = made.id;
  runTask(club::CashBookService::of(*graph).saveConfig(space, made), kWait);
  club::MemberListService& lists = club::MemberListService::of(*graph);
  const club::MemberList list = runTask(lists.createBoard(space, s("Mitglieder 2026"), kasse), kWait);
  maxId = runTask(lists.createEntry(list, {{s("nachname"), s("Muster")}, {s("vorname"), s("Max")}}), kWait).id;
  const QString erikaId =
      runTask(lists.createEntry(list, {{s("nachname"), s("Beispiel")}, {s("vorname"), s("Erika")}}), kWait).id;
  {
    club::ContributionsController page;
    page.setSpaceId(space);
    page.setBookId(bookId);
    ASSERT_TRUE(page.known());
    page.link(list.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.pending() == 0 && page.hasList(); }, kWait));
    club::ContributionTiersController tiers;
    tiers.setSpaceId(space);
    tiers.setBookId(bookId);
    ASSERT_EQ(tiers.saveTier(QString(), s("Aktiv"), s("5"), 3, false), QString());
    ASSERT_EQ(tiers.saveTier(QString(), s("Passiv"), QString(), 0, true), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tiers.pending() == 0 && tiers.tiers()->rowCountValue() == 2; }, kWait));
    page.reload();
    page.assign(maxId, tiers.tiers()->rows().at(0).value(s("key")).toString());
    page.assign(erikaId, tiers.tiers()->rows().at(1).value(s("key")).toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.pending() == 0; }, kWait));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));
  ASSERT_NO_FATAL_FAILURE(waitUntilServerHolds(kasse, club::kContributionAssignmentType, bookId + s("_") + maxId));

  // 4. Bernd, in English: "Beiträge" from the book's menu, Max's sheet, the payment dialog with
  // 30 and the booking into the book.
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("bernd-beitragsflow"));
  ui::setCurrentLanguage(ui::AppLanguage::english);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<club::CashBookConfig> seen = club::CashBookService::of(*graph).findBoard(space, bookId);
        return seen && seen->memberListId == list.id;
      },
      kWait));
  club::ContributionsController* page = openDues();
  ASSERT_NE(page, nullptr);
  tap(maxRow());
  tap(shownAny("contributionMemberPay"));
  QQuickItem* amount = shownAny("contributionPaymentAmount");
  ASSERT_NE(amount, nullptr);
  tap(amount);
  press(Qt::Key_A, Qt::ControlModifier);
  press(Qt::Key_Backspace);
  ASSERT_NO_FATAL_FAILURE(type(amount, s("30")));
  EXPECT_TRUE(shownAny("contributionPaymentAlsoBook")->property("checked").toBool());
  saveShot(m_window, s("contribution-payment-english"));
  tap(shownAny("contributionPaymentSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return maxPayments().size() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const club::ContributionPayment payment = maxPayments().first();
  EXPECT_EQ(payment.amountCents, 3000);
  ASSERT_TRUE(payment.bookingId);
  const QList<club::CashBooking> bookings = club::CashBookService::of(*graph).loadBookings(book());
  ASSERT_EQ(bookings.size(), 1);
  EXPECT_EQ(bookings.first().kind, club::Buchungsart::einnahme);
  EXPECT_EQ(bookings.first().amountCents, 3000);
  EXPECT_EQ(bookings.first().category, s("Mitgliedsbeiträge")) << "the category is German in every language";
  EXPECT_EQ(bookings.first().memberId, maxId);
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));
  ui::setCurrentLanguage(ui::AppLanguage::german);

  // 5. Anna closes the year from the book's menu; her page from the same menu shows Max paid
  // 30,00 € of 60,00 €.
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("anna-beitragsflow"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return maxPayments().size() == 1; }, kWait));
  ASSERT_NO_FATAL_FAILURE(closingAnsweredYes());
  const club::CashBookPeriod year = book().fiscalYearOf(club::ContributionService::of(*graph).today());
  ASSERT_TRUE(closed(year));
  tap(shownAny("cashBookMenuButton"));
  tap(shownAny("cashBookMenu_beitraege"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        duesScreen = shownAny("contributionsScreen");
        return duesScreen &&
               visibleTexts("contributionRowSubtitle", duesScreen) == QStringList{s("Soll 60,00 € · gezahlt 30,00 €")};
      },
      kWait))
      << visibleTexts("contributionRowSubtitle", duesScreen).join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(visibleTexts("contributionRowDifference", duesScreen), QStringList{s("30,00 €")});

  // Bernd's take-back is refused, payment and booking stay.
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("bernd-beitragsflow"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return known() && closed(year); }, kWait));
  page = openDues();
  ASSERT_NE(page, nullptr);
  tap(maxRow());
  tap(shownAny("contributionMemberTakeBack"));
  const QString refusal = s("Das Geschäftsjahr ") + year.label() +
                          s(" ist abgeschlossen. Korrekturen gehören als Storno ins laufende Jahr.");
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui::SnackBarHost::instance().text() == refusal; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  saveShot(m_window, s("contribution-take-back-refused"));
  EXPECT_EQ(maxPayments(), QList<club::ContributionPayment>{payment});
  EXPECT_EQ(club::CashBookService::of(*graph).loadBookings(book()).size(), 1);

  // 6. Anna reopens the year; Bernd takes the payment back: both are tombstones.
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("anna-beitragsflow"));
  // Her device knows the year as closed before its menu offers the reopening.
  ASSERT_TRUE(QTest::qWaitFor([&] { return known() && closed(year); }, kWait));
  ASSERT_NO_FATAL_FAILURE(closingAnsweredYes());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !closed(year); }, kWait));
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("bernd-beitragsflow"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The reopening has come: the closing's record is there and says deleted.
        const std::optional<Json> closing =
            graph->roomStateAccess().readState(kasse, club::kCashBookClosingType, bookId + s("_") + year.label());
        return known() && closing && !closed(year);
      },
      kWait));
  page = openDues();
  ASSERT_NE(page, nullptr);
  tap(maxRow());
  tap(shownAny("contributionMemberTakeBack"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return maxPayments().isEmpty() && page->pending() == 0; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_TRUE(club::CashBookService::of(*graph).loadBookings(book()).isEmpty());
  EXPECT_EQ(graph->roomStateAccess().readState(kasse, club::kContributionPaymentType, payment.id),
            Json({{"deleted", true}}));
  EXPECT_EQ(graph->roomStateAccess().readState(kasse, club::kCashBookingType, *payment.bookingId),
            Json({{"deleted", true}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomStateAccess().pendingWriteCount() == 0; }, kWait));
  // On the server: a tombstone or an envelope, never the payment's content.
  for (const auto& [type, key] :
       {std::pair{club::kContributionPaymentType, payment.id}, std::pair{club::kCashBookingType, *payment.bookingId}}) {
    const nlohmann::json held = serverContent(kasse, type, key);
    EXPECT_TRUE(held == nlohmann::json::parse(R"({"deleted": true})") || backend::isVaultEnvelope(held)) << held.dump();
    EXPECT_EQ(held.dump().find("3000"), std::string::npos) << held.dump();
  }
  EXPECT_TRUE(m_qmlWarnings.isEmpty()) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace diz::app::contribution_members_flow
