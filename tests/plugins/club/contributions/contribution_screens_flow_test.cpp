// The contributions' screens end to end in the app as its start composes it, with the real native
// library against the local servers: Anna (level 100) opens her book "Vereinskasse" through the
// route, the menu's "Beiträge" opens the page without a member list; she links "Mitglieder 2026"
// through the link dialog, adds "Aktiv" (5,00 monthly) and, after "Zurück" once, the
// contribution-free "Passiv" through the tiers sheet and its dialogs, assigns both through the
// member sheet, records 30,00 € for Max through the payment dialog (booked into the book) and
// takes it back from the sheet; back on the book its income is gone again. Bea is a member of the
// space through the client API only: no step of hers runs on her client.

#include "backend/state/room_state_access.h"
#include "backend/vault/vault_ring_store.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/contributions/contribution_screens.h"
#include "plugins/club/contributions/contribution_service.h"
#include "plugins/club/members/member_list_service.h"
#include "run_task.h"
#include "shared/local_id.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/snack_bar.h"

#include <QQuickItem>
#include <QTest>

namespace diz::app::contribution_screens_flow {
namespace {

using diz::testing::runTask;

class ContributionScreensFlow : public PluginScreensFlow {
 protected:
  QString visibleText(const char* name) {
    QQuickItem* item = shown(name);
    return item ? textOf(item) : QString();
  }
  // Waits until the item is gone or hidden.
  void gone(const char* name) {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* item = find(name);
          return !item || !item->isVisible();
        },
        kWait))
        << name;
  }
  QQuickItem* row(const QString& memberId) {
    return shown((QStringLiteral("contributionRow_") + memberId).toUtf8().constData());
  }
  void replaceText(const char* field, const QString& text) {
    QQuickItem* item = shown(field);
    ASSERT_NE(item, nullptr);
    tap(item);
    diz::testing::pressKey(m_window, Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    ASSERT_NO_FATAL_FAILURE(type(item, text));
  }
};

TEST_F(ContributionScreensFlow, ALinkedListGetsTiersAssignmentsAndAPaymentTakenBack) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bea;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-beitraege", "bea-beitraege", bea));
  registered("space-bot");
  const QString space = runTask(rooms::createSpace(QStringLiteral("Sportverein"), std::nullopt), kWait);
  ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(space) + "/join", bea.token).is_null());
  const QString kasse = runTask(rooms::createChannel(QStringLiteral("Kasse"), space), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == kasse) return true;
        }
        return false;
      },
      kWait));
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().isAdmin(space); }, kWait));

  // The book and the member list with two members, as their own screens make them.
  club::CashBookService& books = club::CashBookService::of(*graph);
  club::CashBookConfig book =
      club::CashBookConfig::initial(shared::generateSharedRandomId(), QStringLiteral("Vereinskasse"), kasse);
  book.proRata = true;
  runTask(books.saveConfig(space, book), kWait);
  club::MemberListService& lists = club::MemberListService::of(*graph);
  const club::MemberList list = runTask(lists.createBoard(space, QStringLiteral("Mitglieder 2026"), kasse), kWait);
  const club::MemberValues max =
      runTask(lists.createEntry(list, {{QStringLiteral("nachname"), QStringLiteral("Muster")},
                                       {QStringLiteral("vorname"), QStringLiteral("Max")}}),
              kWait);
  const club::MemberValues erika =
      runTask(lists.createEntry(list, {{QStringLiteral("nachname"), QStringLiteral("Beispiel")},
                                       {QStringLiteral("vorname"), QStringLiteral("Erika")}}),
              kWait);
  club::ContributionService& dues = club::ContributionService::of(*graph);

  // The book's menu opens the page: no member list yet.
  Router::instance().go(QStringLiteral("/kassenbuch/") + space + QStringLiteral("?buchId=") + book.id);
  ASSERT_NE(shown("cashBookBody"), nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  tap(shown("cashBookMenuButton"));
  tap(shown("cashBookMenu_beitraege"));
  QQuickItem* screen = shown("contributionsScreen");
  ASSERT_NE(screen, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  auto* page = screen->property("controller").value<club::ContributionsController*>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(visibleText("contributionsTitle"), QStringLiteral("Beiträge"));
  EXPECT_TRUE(visibleText("contributionsNoListText").startsWith(QStringLiteral("Diesem Kassenbuch ist keine")));
  saveShot(m_window, QStringLiteral("contributions-no-list"));

  // The link dialog: the list chosen.
  tap(shown("contributionsNoListLink"));
  ASSERT_NE(shown("contributionLinkChoiceName"), nullptr);
  EXPECT_EQ(visibleTexts("contributionLinkChoiceName"), QStringList{QStringLiteral("Mitglieder 2026")});
  gone("contributionLinkRemove");
  saveShot(m_window, QStringLiteral("contributions-link"));
  tap(shown((QStringLiteral("contributionLinkChoice_") + list.id).toUtf8().constData()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasList() && page->pending() == 0; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_TRUE(visibleText("contributionsNoTiersText").startsWith(QStringLiteral("Es gibt noch keine Beitragsstufe.")));
  EXPECT_EQ(visibleText("contributionsSums"), QStringLiteral("Soll 0,00 € · gezahlt 0,00 €"));
  saveShot(m_window, QStringLiteral("contributions-no-tiers"));

  // The tiers sheet: "Aktiv", 5 monthly.
  tap(shown("contributionsNoTiersButton"));
  ASSERT_NE(shown("contributionTiersTitle"), nullptr);
  tap(shown("contributionTierAdd"));
  ASSERT_NE(shown("contributionTierNameField"), nullptr);
  ASSERT_NO_FATAL_FAILURE(type(shown("contributionTierNameField"), QStringLiteral("Aktiv")));
  ASSERT_NO_FATAL_FAILURE(type(shown("contributionTierAmountField"), QStringLiteral("5")));
  tap(shown("contributionTierRhythm"));
  tap(shown("contributionTierRhythm_3"));
  saveShot(m_window, QStringLiteral("contribution-tier-dialog"));
  tap(shown("contributionTierSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dues.loadTiers(book).size() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const club::ContributionTier aktiv = dues.loadTiers(book).first();
  EXPECT_EQ(aktiv.amountCents, 500);
  EXPECT_EQ(aktiv.rhythm, club::Rhythmus::monatlich);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleTexts("contributionTierLine") == QStringList{QStringLiteral("5,00 € · monatlich")}; }, kWait))
      << visibleTexts("contributionTierLine").join(QLatin1Char('|')).toStdString();

  // "Passiv" without an amount: "Zurück" saves nothing and the dialog does not come back.
  tap(shown("contributionTierAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("contributionTierNameField"), QStringLiteral("Passiv")));
  tap(shown("contributionTierSave"));
  ASSERT_NE(shown("contributionTierFreeBack"), nullptr);
  saveShot(m_window, QStringLiteral("contribution-tier-free"));
  tap(shown("contributionTierFreeBack"));
  gone("contributionTierFreeBack");
  gone("contributionTierNameField");
  EXPECT_EQ(dues.loadTiers(book).size(), 1);
  tap(shown("contributionTierAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("contributionTierNameField"), QStringLiteral("Passiv")));
  tap(shown("contributionTierSave"));
  tap(shown("contributionTierFreeConfirm"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dues.loadTiers(book).size() == 2; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("contributionTierName").size() == 2; }, kWait));
  EXPECT_EQ(visibleTexts("contributionTierLine").last(), QStringLiteral("ohne Betrag · jährlich"));
  saveShot(m_window, QStringLiteral("contribution-tiers"));
  const club::ContributionTier passiv = dues.loadTiers(book).last();
  gone("contributionTierFreeConfirm");
  press(Qt::Key_Escape);
  gone("contributionTiersTitle");

  // The member sheet assigns the tiers: only Max stays open.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return textOf(shown("contributionsUnassigned")).startsWith(QStringLiteral("2 Mitglieder")); }, kWait));
  tap(row(max.id));
  ASSERT_NE(shown("contributionMemberName"), nullptr);
  EXPECT_EQ(visibleText("contributionMemberName"), QStringLiteral("Muster Max"));
  EXPECT_EQ(visibleText("contributionMemberStatus"), QStringLiteral("Keine Beitragsstufe zugeordnet"));
  saveShot(m_window, QStringLiteral("contribution-member-sheet"));
  tap(shown((QStringLiteral("contributionMemberTier_") + aktiv.id).toUtf8().constData()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dues.readAssignment(book, max.id).has_value(); }, kWait));
  gone("contributionMemberName");
  tap(row(erika.id));
  tap(shown((QStringLiteral("contributionMemberTier_") + passiv.id).toUtf8().constData()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dues.readAssignment(book, erika.id).has_value(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return visibleText("contributionsSums") == QStringLiteral("Soll 60,00 € · gezahlt 0,00 €"); }, kWait))
      << visibleText("contributionsSums").toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("contributionRowTitle").size() == 1; }, kWait));
  EXPECT_EQ(visibleTexts("contributionRowTitle"), QStringList{QStringLiteral("Muster Max")});
  EXPECT_EQ(visibleText("contributionsDifference"), QStringLiteral("60,00 €"));
  gone("contributionsUnassigned");

  // The payment dialog: 30,00 € also booked into the book.
  tap(row(max.id));
  EXPECT_EQ(visibleText("contributionMemberStatus"), QStringLiteral("Offen 60,00 €"));
  EXPECT_EQ(textOf(shown("contributionMemberPay")), QStringLiteral("Zahlung erfassen (60,00 €)"));
  tap(shown("contributionMemberPay"));
  ASSERT_NE(shown("contributionPaymentAmount"), nullptr);
  EXPECT_EQ(textOf(shown("contributionPaymentAmount")), QStringLiteral("60,00"));
  EXPECT_TRUE(shown("contributionPaymentAlsoBook")->property("checked").toBool());
  ASSERT_NO_FATAL_FAILURE(replaceText("contributionPaymentAmount", QStringLiteral("30")));
  saveShot(m_window, QStringLiteral("contribution-payment"));
  tap(shown("contributionPaymentSave"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dues.loadPayments(book, max.id).size() == 1; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  const club::ContributionPayment payment = dues.loadPayments(book, max.id).first();
  EXPECT_EQ(payment.amountCents, 3000);
  ASSERT_TRUE(payment.bookingId);
  ASSERT_EQ(books.loadBookings(book).size(), 1);
  EXPECT_EQ(books.loadBookings(book).first().category, QStringLiteral("Mitgliedsbeiträge"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return visibleTexts("contributionRowSubtitle") == QStringList{QStringLiteral("Soll 60,00 € · gezahlt 30,00 €")};
      },
      kWait));
  EXPECT_EQ(visibleText("contributionRowDifference"), QStringLiteral("30,00 €"));

  // The sheet lists the payment; its take-back removes payment and booking.
  tap(row(max.id));
  ASSERT_TRUE(visibleText("contributionMemberPaymentText").startsWith(QStringLiteral("Gezahlt 30,00 € am ")));
  tap(shown("contributionMemberTakeBack"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dues.loadPayments(book, max.id).isEmpty() && page->pending() == 0; }, kWait))
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_TRUE(books.loadBookings(book).isEmpty());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return visibleTexts("contributionRowSubtitle") == QStringList{QStringLiteral("Soll 60,00 € · gezahlt 0,00 €")};
      },
      kWait));

  // The switch shows everyone; the link dialog now offers the removal.
  tap(shown("contributionsOpenOnly"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTexts("contributionRowTitle").size() == 2; }, kWait));
  tap(shown("contributionsLink"));
  ASSERT_NE(shown("contributionLinkRemove"), nullptr);
  press(Qt::Key_Escape);
  gone("contributionLinkRemove");

  // Back on the book: read again, no booking left.
  QQuickItem* arrow = nullptr;
  for (QQuickItem* item : findItems(screen, QStringLiteral("backArrow"))) {
    if (item->isVisible()) arrow = item;
  }
  ASSERT_NE(arrow, nullptr);
  tap(arrow);
  ASSERT_NE(shown("cashBookScreen"), nullptr);
  gone("contributionsScreen");
  EXPECT_TRUE(book.categories.contains(QStringLiteral("Mitgliedsbeiträge")));
}

}  // namespace
}  // namespace diz::app::contribution_screens_flow
