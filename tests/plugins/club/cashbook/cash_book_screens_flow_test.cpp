// The cash book's screens in the app as its start composes it, with the real native library
// against the local servers, two members on one device one after the other, ordinary sync and the
// vault on. Anna (level 100) makes the space with the protected section "Vorstand" and its channel
// "Kasse"; Bernd joins and gets level 50 in "Kasse". Anna opens "Kassenbuch" from the space's
// module page (the empty list with the managers' text), creates "Vereinskasse" in "Kasse" (the
// card reads "Kanal: Kasse · Bestand 0,00 €"), adds the account "Sparbuch" with -12,50, the
// start 1 July and "Porto" twice in "Konten und Geschäftsjahr" (the sheet closes on Escape), opens
// the book and books an expense of "12,5" on "Porto" (the row reads −12,50 € with U+2212). Bernd
// signs in on the device: the section's ring has reached it but is closed, so the book he opens
// through the channel's module entry shows the gate "Geschützter Bereich" until "Entsperren"; he
// sees Anna's booking, books an income of 30,00 € and his menu holds only "Beiträge" and
// "Jahresabschluss ansehen". Anna, signed in again, closes the year from the menu and reads the
// annual report (closed by a tap above it); Bernd, signed in again, sees the closed year without
// the add button, and his rows do not open the editor.

#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "chats/visible_channels.h"
#include "club/one_device_members.h"
#include "plugins/club/cashbook/cash_book_screen.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/space_module_entries.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/protected_key_check.h"
#include "spaces/section_service.h"
#include "spaces/space_creation.h"
#include "ui/app_language.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"

#include <QDate>
#include <QQuickItem>
#include <QTest>

#include <memory>
#include <string>

namespace diz::app::cash_book_screens_flow {
namespace {

using diz::testing::runTask;

QString s(const char* text) { return QString::fromUtf8(text); }

class CashBookScreensFlow : public OneDeviceMembers {
 protected:
  // The tile of the place dialog that stands for the room.
  QQuickItem* placeTile(const QString& roomId) {
    QQuickItem* chosen = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (QQuickItem* tile : findItems(m_window->contentItem(), s("boardPlaceTile"))) {
            if (tile->isVisible() && tile->property("row").toMap().value(QStringLiteral("id")).toString() == roomId)
              chosen = tile;
          }
          return chosen != nullptr;
        },
        kWait));
    return chosen;
  }
  // No such item, or not shown.
  bool gone(const char* name) const {
    const QQuickItem* item = find(name);
    return item == nullptr || !item->isVisible();
  }
  // The book's screen on top: the last one shown (an earlier start's page may still be leaving).
  QQuickItem* topScreen() {
    QQuickItem* top = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          top = nullptr;
          for (QQuickItem* item : findItems(m_window->contentItem(), s("cashBookScreen"))) {
            if (item->isVisible()) top = item;
          }
          return top != nullptr;
        },
        kWait));
    return top;
  }
  // The visible item of the book's screen on top.
  QQuickItem* onTop(const char* name) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* top = topScreen();
          found = top ? findItem(top, s(name)) : nullptr;
          return found && found->isVisible() && found->isEnabled();
        },
        kWait))
        << name;
    return found;
  }
  // The visible texts of the items of the name on the book's screen on top, not on a page of an
  // earlier start that is still leaving.
  QStringList textsOnTop(const char* name) {
    QQuickItem* top = topScreen();
    return top ? visibleTexts(name, top) : QStringList{};
  }
  // The screen's controller once the book is known.
  club::CashBookController* bookScreen() {
    QQuickItem* item = topScreen();
    if (!item) return nullptr;
    auto* controller = item->property("controller").value<club::CashBookController*>();
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller && controller->known(); }, kWait));
    return controller;
  }
  void openBookRoute() {
    Router::instance().go(ui::Navigation::address(QStringLiteral("/kassenbuch/:spaceId"),
                                                  {{QStringLiteral("spaceId"), space}},
                                                  {{QStringLiteral("buchId"), bookId}}));
  }
  // A tap at a point of the window above every item's own handling (the dimmed part above a sheet).
  void tapAt(const QPoint& point) const { QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, point); }

  QString space;
  QString bookId;
};

TEST_F(CashBookScreensFlow, TwoMembersKeepABookBehindTheGateThroughTheScreens) {
  ui::setCurrentLanguage(ui::AppLanguage::german);
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-kassenbuch", "bernd-kassenbuch", bernd));
  registered("space-bot");
  ownerCheckOfThisDevice();
  // A tall window: the settings sheet shows all its sections at once.
  m_window->resize(480, 1700);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->height() == 1700; }, kWait));

  // 1. The space with the protected section "Vorstand" and its channel "Kasse"; Bernd in both at
  // level 50 in "Kasse".
  QString kasse;
  ASSERT_NO_FATAL_FAILURE(protectedChannel(s("Sportverein"), s("Vorstand"), s("Kasse"), bernd, space, kasse));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s("kassenbuch")), kWait);

  // 2. The module page opens the list: no book yet, the managers' text; "+", the name, the channel.
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps"));
  tap(shown("spaceModule_kassenbuch"));
  ASSERT_NE(shown("boardList"), nullptr);
  EXPECT_TRUE(shows("boardListEmptyTitle", s("Noch kein Kassenbuch")));
  EXPECT_TRUE(shows("boardListEmptyText", s("Ein Kassenbuch gehört zu einem Kanal — dort sehen es genau die, die im "
                                            "Kanal sind. Wer darin schreiben darf, darf buchen.")));
  saveShot(m_window, s("cashbook-list-empty"));
  tap(shown("boardCreate"));
  ASSERT_NO_FATAL_FAILURE(type(shown("boardNameField"), s("Vereinskasse")));
  tap(shown("boardNameConfirm"));
  tap(placeTile(kasse));
  ASSERT_TRUE(shows("boardRowSubtitle", s("Kanal: Kasse · Bestand 0,00 €")))
      << visibleTexts("boardRowSubtitle").join(QLatin1Char('|')).toStdString();
  saveShot(m_window, s("cashbook-list"));
  club::CashBookService& annas = club::CashBookService::of(*graph);
  ASSERT_EQ(annas.loadBoards(space).size(), 1);
  bookId = annas.loadBoards(space).first().id;

  // 3. "Konten und Geschäftsjahr" from the card's menu: "Sparbuch", the start 1 July, "Porto" twice.
  tap(shown("boardMenuButton"));
  tap(shown("boardSettings"));
  ASSERT_NE(shown("accountsSheetTitle"), nullptr);
  tap(shown("accountAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("accountNameField"), s("Sparbuch")));
  ASSERT_NO_FATAL_FAILURE(type(shown("accountBalanceField"), s("-12,50")));
  saveShot(m_window, s("cashbook-account-dialog"));
  tap(shown("accountDialogSave"));
  ASSERT_TRUE(shows("accountOpening", s("Anfangsbestand -12,50 €")))
      << visibleTexts("accountOpening").join(QLatin1Char('|')).toStdString();
  for (int round = 0; round < 2; ++round) {
    tap(shown("categoryAdd"));
    ASSERT_NO_FATAL_FAILURE(type(shown("categoryField"), s("Porto")));
    tap(shown("categoryConfirm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone("categoryField"); }, kWait));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return annas.findBoard(space, bookId)->accounts.size() == 3; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return annas.findBoard(space, bookId)->categories.contains(s("Porto")); }, kWait));
  EXPECT_EQ(annas.findBoard(space, bookId)->categories.count(s("Porto")), 1) << "added twice, kept once";
  EXPECT_EQ(findItems(m_window->contentItem(), s("categoryChip_Porto")).size(), 1);
  tap(shown("fiscalDeviating"));
  ASSERT_NE(shown("datePickerMonth"), nullptr);
  const QDate today = QDate::currentDate();
  // The picker shows the months of the current start's year: stepped on until July.
  const QByteArray july = QStringLiteral("datePickerDay_%1_7_1").arg(today.year()).toUtf8();
  for (int step = 0; step < 12 && gone(july.constData()); ++step) tap(shown("datePickerNext"));
  tap(shown(july.constData()));
  saveShot(m_window, s("cashbook-fiscal-start"));
  tap(shown("datePickerOk"));
  ASSERT_TRUE(shows("fiscalDeviating", s("Beginnt am 1.7.")))
      << visibleTexts("fiscalDeviating").join(QLatin1Char('|')).toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return annas.findBoard(space, bookId)->yearStartMonth == 7; }, kWait));
  saveShot(m_window, s("cashbook-accounts"));
  // Escape closes the sheet, and its page goes back to the list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("datePickerOk"); }, kWait));
  press(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("accountsSheetTitle"); }, kWait));
  ASSERT_NE(shown("boardList"), nullptr);
  // Opened again, a tap above it closes it as well.
  tap(shown("boardMenuButton"));
  tap(shown("boardSettings"));
  ASSERT_TRUE(shows("accountOpening", s("Anfangsbestand -12,50 €")));
  QPointF sheetAt;
  ASSERT_TRUE(diz::testing::pointToPress(m_window, shown("accountAdd"), Qt::LeftButton, kWait, sheetAt));
  tapAt(QPoint(m_window->width() / 2, 20));
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone("accountsSheetTitle"); }, kWait));
  ASSERT_NE(shown("boardList"), nullptr);

  // 4. The book: "+", an expense of "12,5" on "Porto".
  openBookRoute();
  club::CashBookController* screen = bookScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(shown("cashBookBody"), nullptr) << "Anna's device holds the section's open ring";
  EXPECT_TRUE(shows("cashBookEmpty", s("In diesem Geschäftsjahr wurde noch nichts gebucht.")));
  EXPECT_TRUE(shows("cashBookTotal", s("-12,50 €")));
  tap(shown("cashBookAdd"));
  ASSERT_TRUE(shows("bookingEditorTitle", s("Neue Buchung")));
  tap(shown("bookingKind_ausgabe"));
  ASSERT_NO_FATAL_FAILURE(type(shown("bookingAmount"), s("12,5")));
  tap(shown("bookingCategory"));
  tap(shownWithText(s("Porto")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("bookingCategory")->property("currentText") == s("Porto"); }, kWait));
  saveShot(m_window, s("cashbook-editor"));
  tap(shown("bookingSave"));
  const QString minus = QString(QChar(0x2212));
  ASSERT_TRUE(shows("cashBookRowAmount", minus + s("12,50 €")))
      << visibleTexts("cashBookRowAmount").join(QLatin1Char('|')).toStdString()
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_TRUE(shows("cashBookTotal", s("-25,00 €")));
  EXPECT_TRUE(shows("cashBookResult", s("-12,50 €")));
  EXPECT_TRUE(shows("cashBookAccountBalance", s("-12,50 €")));
  ASSERT_EQ(annas.loadBookings(*annas.findBoard(space, bookId)).size(), 1);
  EXPECT_EQ(annas.loadBookings(*annas.findBoard(space, bookId)).first().category, s("Porto"));
  ASSERT_NO_FATAL_FAILURE(waitUntilServerHolds(kasse, club::kCashBookingType,
                                               annas.loadBookings(*annas.findBoard(space, bookId)).first().id));
  saveShot(m_window, s("cashbook-book"));

  // 5. Bernd on the device: the ring has come but is closed; his first owner check is declined.
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("bernd-kassenbuch"));
  graph->vaultRingStore().closeRing(sectionRing);
  *ownerPasses = false;
  ownerAsked->clear();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<club::CashBookConfig> seen = club::CashBookService::of(*graph).findBoard(space, bookId);
        return seen && seen->yearStartMonth == 7 &&
               graph->roomStateAccess().canWriteState(kasse, club::kCashBookingType);
      },
      kWait));
  // The channel's module entry, as the channel's module bar lists it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return plugins::AccountPlugins::of(*graph).activation().isActive(space, s("kassenbuch")); }, kWait))
      << graph->roomStateAccess()
             .readState(space, plugins::kModuleActivationType, s("kassenbuch"))
             .value_or(Json())
             .dump()
      << " of " << [&] {
           QStringList keys;
           const auto all = graph->roomStateAccess().readStates(space, plugins::kModuleActivationType);
           for (auto it = all.cbegin(); it != all.cend(); ++it) keys << it.key();
           return keys.join(u',').toStdString();
         }();
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps"));
  QQuickItem* modulePage = shownAny("spaceModulesPage");
  ASSERT_NE(modulePage, nullptr);
  bool opened = false;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const plugins::ModuleEntry& entry :
             plugins::spaceModuleEntries(plugins::installedModuleSources(), space, kasse)) {
          if (entry.pluginId == QLatin1String("kassenbuch") && !opened)
            opened = plugins::openModule(modulePage, entry.open);
        }
        return opened;
      },
      kWait));
  screen = bookScreen();
  ASSERT_NE(screen, nullptr);
  // The channel's state that names its ring may come after the screen read it (a busy server
  // answers its read late): the gate locks once it is there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textsOnTop("vaultGateTitle").contains(s("Geschützter Bereich")); }, kWait))
      << textsOnTop("vaultGateTitle").join(u'|').toStdString();
  ASSERT_TRUE(textsOnTop("cashBookBody").isEmpty());
  QPointF unlockAt;
  ASSERT_TRUE(diz::testing::pointToPress(m_window, onTop("vaultGateUnlock"), Qt::LeftButton, kWait, unlockAt));
  saveShot(m_window, s("cashbook-gate"));
  // The gate asked once by itself and was declined; "Entsperren" asks again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ownerAsked->size() == 1; }, kWait));
  EXPECT_EQ(textOf(onTop("vaultGateUnlock")), s("Entsperren"));
  *ownerPasses = true;
  tap(onTop("vaultGateUnlock"));
  EXPECT_EQ(*ownerAsked, (QStringList{s("Geschützter Bereich -"), s("Geschützter Bereich +")}));
  ASSERT_NE(shownAny("cashBookBody"), nullptr);
  ASSERT_TRUE(shows("cashBookRowAmount", minus + s("12,50 €")));
  EXPECT_TRUE(screen->editable());
  tap(shownAny("cashBookAdd"));
  ASSERT_TRUE(shows("bookingEditorTitle", s("Neue Buchung")));
  tap(shownAny("bookingKind_einnahme"));
  ASSERT_NO_FATAL_FAILURE(type(shownAny("bookingAmount"), s("30")));
  tap(shownAny("bookingSave"));
  ASSERT_TRUE(shows("cashBookRowAmount", s("+30,00 €")))
      << visibleTexts("cashBookRowAmount").join(QLatin1Char('|')).toStdString()
      << ui::SnackBarHost::instance().text().toStdString();
  EXPECT_TRUE(shows("cashBookTotal", s("5,00 €")));
  tap(shownAny("cashBookMenuButton"));
  ASSERT_NE(shownAny("cashBookMenu_beitraege"), nullptr);
  ASSERT_NE(shownAny("cashBookMenu_abschluss"), nullptr);
  EXPECT_TRUE(noneShown("cashBookMenu_konten"));
  EXPECT_TRUE(noneShown("cashBookMenu_schliessen"));
  saveShot(m_window, s("cashbook-member-menu"));
  for (const club::CashBooking& booking :
       club::CashBookService::of(*graph).loadBookings(*club::CashBookService::of(*graph).findBoard(space, bookId))) {
    ASSERT_NO_FATAL_FAILURE(waitUntilServerHolds(kasse, club::kCashBookingType, booking.id));
  }
  press(Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return noneShown("cashBookMenu_abschluss"); }, kWait));

  // 6. Anna again: she closes the year from the menu and reads the annual report.
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("anna-kassenbuch"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        club::CashBookService& books = club::CashBookService::of(*graph);
        const std::optional<club::CashBookConfig> seen = books.findBoard(space, bookId);
        return seen && books.loadBookings(*seen).size() == 2;
      },
      kWait));
  openBookRoute();
  screen = bookScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(shownAny("cashBookBody"), nullptr);
  ASSERT_TRUE(shows("cashBookRowAmount", s("+30,00 €")));
  tap(shownAny("cashBookMenuButton"));
  tap(shownAny("cashBookMenu_schliessen"));
  ASSERT_NE(shownAny("cashBookClosingConfirm"), nullptr);
  saveShot(m_window, s("cashbook-closing"));
  tap(shownAny("cashBookClosingConfirm"));
  ASSERT_TRUE(screen->shownYear());
  const club::CashBookPeriod year = *screen->shownYear();
  const QString yearLabel = year.label();
  const int firstYear = today.month() >= 7 ? today.year() : today.year() - 1;
  EXPECT_EQ(yearLabel, QStringLiteral("%1/%2").arg(firstYear).arg(firstYear + 1));
  ASSERT_TRUE(shows("cashBookYearLabel", yearLabel + s(" · abgeschlossen")));
  EXPECT_TRUE(noneShown("cashBookAdd"));
  saveShot(m_window, s("cashbook-closed"));
  ASSERT_NO_FATAL_FAILURE(waitUntilServerHolds(kasse, club::kCashBookClosingType, bookId + s("_") + yearLabel));
  tap(shownAny("cashBookMenuButton"));
  tap(shownAny("cashBookMenu_abschluss"));
  ASSERT_NE(shownAny("cashBookReportTitle"), nullptr);
  EXPECT_TRUE(shows("cashBookReportHeading", s("EINNAHMEN")));
  EXPECT_TRUE(shows("cashBookReportHeading", s("AUSGABEN")));
  EXPECT_TRUE(shows("cashBookReportResult", s("17,50 €")));
  EXPECT_NE(shownAny("cashBookReportEndBalance"), nullptr);
  saveShot(m_window, s("cashbook-report"));
  // A tap on the dimmed part above the sheet closes it.
  tapAt(QPoint(m_window->width() / 2, 20));
  ASSERT_TRUE(QTest::qWaitFor([&] { return noneShown("cashBookReportTitle"); }, kWait));

  // Bernd again: the closed year, no add button, rows that open nothing. The channel's bookings
  // and closings may come after the screen read them, as from a busy server: the fake answers
  // the channel's state reads only once the screen is open, and the screen shows them then.
  const std::string channelState = "/_matrix/client/v3/rooms/" + kasse.toStdString() + "/state";
  const int channelReads = realHomeserver() ? 0 : servers.homeserver().requestCount("GET", channelState);
  if (!realHomeserver()) servers.homeserver().answerLateNext(channelState, 100);
  ASSERT_NO_FATAL_FAILURE(signInAgainAs("bernd-kassenbuch"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return club::CashBookService::of(*graph).findBoard(space, bookId).has_value(); }, kWait));
  openBookRoute();
  screen = bookScreen();
  ASSERT_NE(screen, nullptr);
  if (!realHomeserver()) {
    ASSERT_TRUE(servers.homeserver().awaitRequests("GET", channelState, channelReads + 1));
    servers.homeserver().releaseLateAnswers();
  }
  ASSERT_NE(shownAny("cashBookBody"), nullptr);
  ASSERT_TRUE(shows("cashBookYearLabel", yearLabel + s(" · abgeschlossen")));
  EXPECT_FALSE(screen->editable());
  EXPECT_TRUE(noneShown("cashBookAdd"));
  QQuickItem* row = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QQuickItem* item : findItems(m_window->contentItem(), s("cashBookRowAmount"))) {
          if (item->isVisible() && textOf(item) == s("+30,00 €")) row = item;
        }
        return row != nullptr;
      },
      kWait));
  tap(row);
  EXPECT_TRUE(noneShown("bookingEditorTitle"));
  saveShot(m_window, s("cashbook-closed-member"));
}

}  // namespace
}  // namespace diz::app::cash_book_screens_flow
