/*
 * Describes order books to the generic board service and keeps the company header in the book's
 * extra data. orderBookMember gives a new book an empty header under "firma", and saveCompany
 * later replaces it with what was entered. Both write the same five keys, so a key added to one
 * belongs in the other too.
 */
#include "plugins/fieldservice/order_service.h"

#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"

#include <algorithm>

namespace diz::fieldservice {

plugins::BoardMember orderBookMember() {
  plugins::BoardMember member;
  member.read = {kOrderConfigType, QStringLiteral("Aufträge"), false, {QStringLiteral("firma")}};
  member.placeError = QStringLiteral(
      "Ein Auftragsbuch gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — "
      "samt Kundendaten.");
  member.notFoundText = QStringLiteral("Auftragsbuch nicht gefunden");
  member.incompleteTail = QStringLiteral(") — das Buch bleibt, wo es ist.");
  member.moveTitle = QStringLiteral("Auftragsbuch verschieben");
  // Orders point to their book by "brett_id"; the matching and the setting of the board id use the
  // same key and must change together.
  member.itemTypes.append({QStringLiteral("com.diz.auftrag.auftrag"), plugins::entriesNaming("brett_id"),
                           plugins::settingBoardId("brett_id")});
  member.memberLevels = {{QStringLiteral("com.diz.auftrag.auftrag"), 0}};
  member.levelsAfterMove = true;
  // The argument is ignored: each new book starts with the same header, four empty texts and 19
  // percent, the value vatPercentOf also falls back to.
  member.newExtra = [](bool) {
    return Json{{"firma", {{"name", ""}, {"adresse", ""}, {"zusatz", ""}, {"bedingungen", ""}, {"mwst_prozent", 19}}}};
  };
  return member;
}

OrderService::OrderService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                           std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(orderBookMember(), state, rooms, std::move(permissions)) {}

OrderService& OrderService::of(backend::AccountGraph& graph) {
  return plugins::accountBoardService<OrderService>(graph);
}

int OrderService::vatPercentOf(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // Text that is no integer gives 19, and the limits apply afterwards: " 7 " gives 7, "7,5" and an
  // empty text give 19, "150" gives 100 and "-3" gives 0.
  return std::clamp(ok ? value : 19, 0, 100);
}

QCoro::Task<void> OrderService::saveCompany(QString spaceId, plugins::PluginBoard book, QString name, QString address,
                                            QString addition, QString vatPercent, QString terms) {
  // Checked before the book is touched, so a refused call writes nothing.
  if (!rooms().isAdmin(spaceId)) throw StateError(QStringLiteral("Dafür fehlt das Moderationsrecht."));
  // The whole object is replaced, not merged: a key of the old header that is not listed here is
  // gone after the save.
  book.extra["firma"] = Json{{"name", toStdString(name.trimmed())},
                             {"adresse", toStdString(address.trimmed())},
                             {"zusatz", toStdString(addition.trimmed())},
                             {"bedingungen", toStdString(terms.trimmed())},
                             {"mwst_prozent", vatPercentOf(vatPercent)}};
  co_await saveBoard(std::move(spaceId), std::move(book));
}

}  // namespace diz::fieldservice
