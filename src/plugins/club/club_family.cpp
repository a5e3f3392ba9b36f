#include "plugins/club/club_family.h"

#include "plugins/club/bulletin/bulletin_records.h"
#include "plugins/club/cashbook/cash_book_list.h"
#include "plugins/club/cashbook/cash_book_service.h"
#include "plugins/club/club_texts.h"
#include "plugins/club/contributions/contribution_texts.h"
#include "plugins/club/inventory/inventory_records.h"
#include "plugins/club/members/member_list_service.h"
#include "plugins/club/members/member_texts.h"
#include "plugins/framework/family_registry.h"

#include <QString>
#include <QUrl>

namespace diz::club {

void registerFamily(plugins::FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("club"));
  // The cash book and the member list are not among the watching screens: their lists follow
  // their own flows.
  registry.addBoardList({QStringLiteral("kassenbuch"),
                         QStringLiteral("Neues Kassenbuch"),
                         QStringLiteral("z. B. Vereinskasse"),
                         QStringLiteral("Wohin gehört das Kassenbuch?"),
                         QStringLiteral("Die Buchungen bleiben im Kanal erhalten, sind aber nicht mehr erreichbar. Ein "
                                        "abgeschlossenes Geschäftsjahr lässt sich damit nicht mehr belegen."),
                         QStringLiteral("Kassenbuch umbenennen"),
                         QStringLiteral("z. B. Vereinskasse"),
                         QStringLiteral("kassenbuch.board"),
                         {},
                         plugins::BoardExtra::CashBook,
                         plugins::boardServiceOf<CashBookService>()});
  registry.addBoardList(
      {QStringLiteral("mitglieder"),
       QStringLiteral("Neue Mitgliederliste"),
       QStringLiteral("z. B. Mitglieder 2026"),
       QStringLiteral("Wohin gehört die Liste?"),
       QStringLiteral("Die Einträge bleiben im Kanal liegen, sind aber nicht mehr erreichbar. Wer Daten "
                      "wirklich loswerden muss, löscht die einzelnen Mitglieder."),
       QStringLiteral("Liste umbenennen"),
       QStringLiteral("z. B. Mitglieder 2026"),
       QStringLiteral("mitglieder.board"),
       {},
       plugins::BoardExtra::MemberList,
       plugins::boardServiceOf<MemberListService>()});
  // The bulletin board: its list as the room plugin's screen, and the screen of one board that
  // the module entries open.
  registry.addScreen(kBulletinPluginId, QUrl(kBulletinListScreenSource));
  registry.addScreen(kBulletinPluginId + QStringLiteral(".board"), QUrl(kBulletinBoardScreenSource));
  // One cash book: the board list's page of a book; the route "/kassenbuch/:spaceId" shows the same screen.
  registry.addScreen(QStringLiteral("kassenbuch.board"), QUrl(QString::fromLatin1(kCashBookScreen)));
  // The board list's card menu: "Konten und Geschäftsjahr" of one book.
  registry.addScreen(kCashBookSettingsScreen,
                     QUrl(QStringLiteral("qrc:/Vynora/Club/cashbook/qml/CashBookSettingsPage.qml")));
  // One member list: the board list's page of a list, and the page of its columns.
  registry.addScreen(QStringLiteral("mitglieder.board"), QUrl(QString::fromLatin1(kMemberListScreen)));
  registry.addScreen(kMemberListSettingsScreen, QUrl(QString::fromLatin1(kMemberListSettingsPage)));
  // The inventory: its list as the room plugin's screen, and the screen of one inventory that the
  // list, the channel's module entries and the space overview open.
  registry.addScreen(kInventoryPluginId, QUrl(kInventoryListScreenSource));
  registry.addScreen(kInventoryPluginId + QStringLiteral(".board"), QUrl(kInventoryScreenSource));
  registry.addTranslations(clubTexts());
  // The contributions of one book: the page the cash book's menu entry "Beiträge" opens (its texts
  // are among clubTexts).
  registry.addScreen(kContributionsScreenId, QUrl(QString::fromLatin1(kContributionsScreenSource)));
}

}  // namespace diz::club
