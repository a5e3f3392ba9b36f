/*
 * Describes the cash book as a kind of board and plugs that description into the shared board
 * service. cashBookMember() names the state type, the content keys and the content of a new book,
 * and the constructor hands it to BoardService, which CashBookService extends without members of
 * its own here.
 */
#include "plugins/club/cash_book_service.h"

#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"

#include <algorithm>

namespace diz::club {

plugins::BoardMember cashBookMember() {
  plugins::BoardMember member;
  // Every key that newExtra writes below is in this list too. "mitglieder_id" and "beleg_kanal"
  // are listed but not written for a new book, as both are optional.
  member.read = {
      kCashBookConfigType,
      QStringLiteral(""),
      true,
      {QStringLiteral("konten"), QStringLiteral("kategorien"), QStringLiteral("jahr_tag"), QStringLiteral("jahr_monat"),
       QStringLiteral("ust"), QStringLiteral("lastschrift"), QStringLiteral("anteilig"),
       QStringLiteral("mitglieder_id"), QStringLiteral("beleg_kanal"), QStringLiteral("waehrung")}};
  member.levelsAfterMove = false;
  member.ordered = false;
  // Accounts and categories repeat CashBookConfig::initial, so change both together. The bool
  // argument has no influence here.
  member.newExtra = [](bool) {
    return Json{{"konten", Json::array({Json{{"id", "kasse"}, {"name", "Barkasse"}, {"anfang_cent", 0}},
                                        Json{{"id", "bank"}, {"name", "Girokonto"}, {"anfang_cent", 0}}})},
                {"kategorien", Json::array({"Mitgliedsbeiträge", "Spenden", "Veranstaltungen", "Miete", "Material",
                                            "Versicherung", "Sonstiges"})},
                {"jahr_tag", 1},
                {"jahr_monat", 1},
                {"ust", false},
                {"lastschrift", false},
                {"anteilig", false},
                {"waehrung", "€"}};
  };
  return member;
}

CashBookService::CashBookService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                 std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(cashBookMember(), state, rooms, std::move(permissions)) {}

CashBookService& CashBookService::of(backend::AccountGraph& graph) {
  return plugins::accountBoardService<CashBookService>(graph);
}

}  // namespace diz::club
