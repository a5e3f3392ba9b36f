// The cash book's screens in the app as its start composes it, with the real native library
// against the local servers, pressed as a user presses them: Anna switches the cash book on in a
// space with the channel "Kasse", opens it from the space's module page (the empty list with the
// managers' text), creates "Vereinskasse" in "Kasse" (the card reads "Kanal: Kasse · Bestand
// 0,00 €"), adds the account "Sparbuch" with -12,50, the start 1 July and "Porto" twice in "Konten und
// Geschäftsjahr" from the card's menu, opens the book on its route, books an expense of "12,5" through the
// editor (the row reads −12,50 € with U+2212), closes the year and sees the closed label without
// the add button, and reads the annual report. The channel's module entry opens the same screen.

#include "backend/services/rooms_facade.h"
#include "chats/visible_channels.h"
#include "plugin_flow_fixture.h"
#include "plugins/club/cashbook/cash_book_accounts.h"
#include "plugins/club/cashbook/cash_book_screen.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/club_family.h"
#include "plugins/modules/space_module_entries.h"
#include "run_task.h"
#include "shots.h"
#include "spaces/space_creation.h"
#include "ui/navigation.h"

#include <QDate>
#include <QQuickItem>
#include <QTest>

namespace diz::app::cash_book_screens_flow {
namespace {

using diz::testing::runTask;

QString s(const char* text) { return QString::fromUtf8(text); }

class CashBookScreensFlow : public PluginScreensFlow {
 protected:
  // The tile of the place dialog that stands for the room.
  QQuickItem* placeTile(const QString& roomId) {
    QQuickItem* chosen = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* list = find("boardPlaceList");
          if (!list) return false;
          for (QQuickItem* tile : findItems(list, s("boardPlaceTile"))) {
            if (tile->property("row").toMap().value(QStringLiteral("id")).toString() == roomId) chosen = tile;
          }
          return chosen != nullptr && chosen->isVisible();
        },
        kWait));
    return chosen;
  }
  // No such item, or not shown.
  bool gone(const char* name) const {
    const QQuickItem* item = find(name);
    return item == nullptr || !item->isVisible();
  }
  bool shows(const char* name, const QString& text) {
    return QTest::qWaitFor([&] { return visibleTexts(name).contains(text); }, kWait);
  }
};

TEST_F(CashBookScreensFlow, ATreasurerCreatesABookKeepsItsAccountsBooksReportsAndClosesTheYear) {
  Member bernd;
  ASSERT_NO_FATAL_FAILURE(signInBeside("anna-kasse", "bernd-kasse", bernd));
  registered("space-bot");
  // A tall window: the settings sheet shows all its sections at once.
  m_window->resize(480, 1700);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->height() == 1700; }, kWait));
  const QString space = runTask(rooms::createSpace(s("Sportverein"), std::nullopt), kWait);
  const QString channel = runTask(rooms::createChannel(s("Kasse"), space), kWait);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const backend::DizRoom& known : chatlist::visibleChannelsOfSpace(space)) {
          if (known.roomId == channel) return true;
        }
        return false;
      },
      kWait));
  runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s("kassenbuch")), kWait);

  // The module page opens the list: no book yet, the managers' text.
  Router::instance().go(QStringLiteral("/space/") + space + QStringLiteral("/apps"));
  tap(shown("spaceModule_kassenbuch"));
  ASSERT_NE(shown("boardList"), nullptr);
  EXPECT_TRUE(shows("boardListEmptyTitle", s("Noch kein Kassenbuch")));
  EXPECT_TRUE(shows("boardListEmptyText", s("Ein Kassenbuch gehört zu einem Kanal — dort sehen es genau die, die im "
                                            "Kanal sind. Wer darin schreiben darf, darf buchen.")));
  saveShot(m_window, s("cashbook-list-empty"));

  // "+", the name, the channel: the card names the channel and the balance.
  tap(shown("boardCreate"));
  ASSERT_NO_FATAL_FAILURE(type(shown("boardNameField"), s("Vereinskasse")));
  tap(shown("boardNameConfirm"));
  tap(placeTile(channel));
  ASSERT_TRUE(shows("boardRowSubtitle", s("Kanal: Kasse · Bestand 0,00 €")))
      << visibleTexts("boardRowSubtitle").join(QLatin1Char('|')).toStdString();
  saveShot(m_window, s("cashbook-list"));
  club::CashBookService& service = club::CashBookService::of(*graph);
  ASSERT_EQ(service.loadBoards(space).size(), 1);
  const club::CashBookConfig created = service.loadBoards(space).first();

  // The card's menu: "Konten und Geschäftsjahr".
  tap(shown("boardMenuButton"));
  tap(shown("boardSettings"));
  ASSERT_NE(shown("accountsSheetTitle"), nullptr);
  tap(shown("accountAdd"));
  ASSERT_NO_FATAL_FAILURE(type(shown("accountNameField"), s("Sparbuch")));
  ASSERT_NO_FATAL_FAILURE(type(shown("accountBalanceField"), s("-12,50")));
  saveShot(m_window, s("cashbook-account-dialog"));
  tap(shown("accountDialogSave"));
  ASSERT_TRUE(shows("accountOpening", s("Anfangsbestand -12,50 €")));
  for (int round = 0; round < 2; ++round) {
    tap(shown("categoryAdd"));
    ASSERT_NO_FATAL_FAILURE(type(shown("categoryField"), s("Porto")));
    tap(shown("categoryConfirm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone("categoryField"); }, kWait));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.findBoard(space, created.id)->accounts.size() == 3; }, kWait));
  const club::CashBookConfig kept = *service.findBoard(space, created.id);
  EXPECT_EQ(kept.accounts.last().name, s("Sparbuch"));
  EXPECT_EQ(kept.accounts.last().openingCents, -1250);
  EXPECT_EQ(kept.categories.count(s("Porto")), 1) << "added twice, kept once";
  EXPECT_EQ(findItems(m_window->contentItem(), s("categoryChip_Porto")).size(), 1);
  // The fiscal year from 1 July: the picker over this calendar year, stepped to July.
  tap(shown("fiscalDeviating"));
  ASSERT_NE(shown("datePickerMonth"), nullptr);
  for (int month = 1; month < 7; ++month) tap(shown("datePickerNext"));
  const QByteArray july = (QStringLiteral("datePickerDay_%1_7_1").arg(QDate::currentDate().year())).toUtf8();
  tap(shown(july.constData()));
  saveShot(m_window, s("cashbook-fiscal-start"));
  tap(shown("datePickerOk"));
  ASSERT_TRUE(shows("fiscalDeviating", s("Beginnt am 1.7.")));
  EXPECT_EQ(service.findBoard(space, created.id)->yearStartMonth, 7);
  saveShot(m_window, s("cashbook-accounts"));

  // The book's route: the header, no booking yet.
  Router::instance().go(ui::Navigation::address(QStringLiteral("/kassenbuch/:spaceId"),
                                                {{QStringLiteral("spaceId"), space}},
                                                {{QStringLiteral("buchId"), created.id}}));
  QQuickItem* screenItem = shown("cashBookScreen");
  ASSERT_NE(screenItem, nullptr);
  auto* screen = screenItem->property("controller").value<club::CashBookController*>();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(shown("cashBookBody"), nullptr) << "a channel outside protected sections: the gate is open";
  EXPECT_TRUE(shows("cashBookEmpty", s("In diesem Geschäftsjahr wurde noch nichts gebucht.")));
  EXPECT_TRUE(shows("cashBookTotal", s("-12,50 €")));

  // "+": an expense of "12,5".
  tap(shown("cashBookAdd"));
  ASSERT_TRUE(shows("bookingEditorTitle", s("Neue Buchung")));
  tap(shown("bookingKind_ausgabe"));
  ASSERT_NO_FATAL_FAILURE(type(shown("bookingAmount"), s("12,5")));
  saveShot(m_window, s("cashbook-editor"));
  tap(shown("bookingSave"));
  ASSERT_TRUE(shows("cashBookRowAmount", QString(QChar(0x2212)) + s("12,50 €")))
      << visibleTexts("cashBookRowAmount").join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(shows("cashBookTotal", s("-25,00 €")));
  EXPECT_TRUE(shows("cashBookResult", s("-12,50 €")));
  saveShot(m_window, s("cashbook-book"));

  // Closing the year: asked first, then the closed label and no add button.
  tap(shown("cashBookMenuButton"));
  tap(shown("cashBookMenu_schliessen"));
  ASSERT_NE(shown("cashBookClosingConfirm"), nullptr);
  saveShot(m_window, s("cashbook-closing"));
  tap(shown("cashBookClosingConfirm"));
  const QString label = screen->shownYear()->label() + s(" · abgeschlossen");
  ASSERT_TRUE(shows("cashBookYearLabel", label));
  EXPECT_TRUE(gone("cashBookAdd"));
  EXPECT_FALSE(screen->editable());
  saveShot(m_window, s("cashbook-closed"));

  // The annual report from the menu.
  tap(shown("cashBookMenuButton"));
  tap(shown("cashBookMenu_abschluss"));
  ASSERT_NE(shown("cashBookReportTitle"), nullptr);
  EXPECT_TRUE(shows("cashBookReportHeading", s("AUSGABEN")));
  EXPECT_TRUE(shows("cashBookReportResult", s("-12,50 €")));
  saveShot(m_window, s("cashbook-report"));

  // The channel's module entry opens the same screen with the book.
  bool entryFound = false;
  for (const plugins::ModuleEntry& entry :
       plugins::spaceModuleEntries(plugins::installedModuleSources(), space, channel)) {
    if (entry.pluginId != QLatin1String("kassenbuch")) continue;
    entryFound = true;
    ASSERT_TRUE(entry.open.page.has_value());
    EXPECT_EQ(entry.open.page->source, QUrl(QString::fromLatin1(club::kCashBookScreen)));
    EXPECT_EQ(entry.open.page->properties.value(QStringLiteral("boardId")).toString(), created.id);
  }
  EXPECT_TRUE(entryFound);
}

}  // namespace
}  // namespace diz::app::cash_book_screens_flow
