/*
 * Describes folder boards to the generic board service and adds the folder kind to creating and
 * editing them. folderBoardMember tells BoardService which state types belong to a board, how
 * their entries point to it and which texts to show; the constructor hands that description over.
 * The kind is kept in the board's extra data under "art", which the description names as a field
 * to read, so the key must be the same in both places.
 */
#include "plugins/fieldservice/folder_service.h"

#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"

#include <algorithm>

namespace diz::fieldservice {

plugins::BoardMember folderBoardMember() {
  plugins::BoardMember member;
  member.read = {kFolderConfigType, QStringLiteral("Mappen"), false, {QStringLiteral("art")}};
  member.placeError = QStringLiteral(
      "Eine Mappe gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — samt "
      "Namen.");
  member.notFoundText = QStringLiteral("Brett nicht gefunden");
  // Starts with a closing bracket, so the message put before it has to supply the opening one.
  member.incompleteTail = QStringLiteral(") — das Brett bleibt, wo es ist.");
  member.moveTitle = QStringLiteral("Brett verschieben");
  member.itemTypes.append({QStringLiteral("com.diz.mappe.mappe"), plugins::entriesNaming("brett_id"), {}});
  // A station names its folder in "mappe_id" and not the board, so it can be matched only through
  // the folder ids that collectIds gathers.
  member.itemTypes.append({QStringLiteral("com.diz.mappe.station"), plugins::entriesNamingOneOf("mappe_id"), {}});
  // In Matrix a state event needs level 50 by default while a plain member has 0; the entries of 0
  // are for types that plain members write.
  member.memberLevels = {{QStringLiteral("com.diz.mappe.mappe"), 0}, {QStringLiteral("com.diz.mappe.station"), 0}};
  member.levelsAfterMove = true;
  member.collectIds = [](const plugins::StateDoor& door, const plugins::PluginBoard& board, const QString& source) {
    // The board's folders, open and closed, before the first type moves.
    QSet<QString> ids;
    const backend::StateContentMap folders = door.readStates(source, QStringLiteral("com.diz.mappe.mappe"));
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
      const auto named = it.value().find("brett_id");
      // The type is tested first because get<std::string> throws on a value that is not a string.
      // For board "b1" a folder with brett_id "b1" is taken; one with "b2", a number or no
      // brett_id is passed over.
      if (named != it.value().end() && named->is_string() && toQString(named->get<std::string>()) == board.id) {
        ids.insert(it.key());
      }
    }
    return ids;
  };
  return member;
}

FolderService::FolderService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                             std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(folderBoardMember(), state, rooms, std::move(permissions)) {}

FolderService& FolderService::of(backend::AccountGraph& graph) {
  return plugins::accountBoardService<FolderService>(graph);
}

QCoro::Task<plugins::PluginBoard> FolderService::createFolderBoard(QString spaceId, bool isChannel, QString name,
                                                                   QString targetId, QString kind) {
  // Taken before the first wait, so that the check after it can tell whether the service still
  // lives before saveBoard is called on it.
  const backend::LifetimeGuard guard = lifetime().guard();
  plugins::PluginBoard board = co_await createBoard(spaceId, isChannel, name, targetId);
  guard.check();
  // createBoard takes no kind, so the kind is put in afterwards and stored by a second write.
  board.extra["art"] = toStdString(kind);
  co_await saveBoard(spaceId, board);
  co_return board;
}

QCoro::Task<void> FolderService::updateBoard(QString spaceId, plugins::PluginBoard board, QString name, QString kind) {
  // Checked before anything is changed or sent; the error reaches the caller when the task is
  // awaited.
  if (!rooms().isAdmin(spaceId)) throw StateError(QStringLiteral("Dafür fehlt das Moderationsrecht."));
  board.name = name;
  board.extra["art"] = toStdString(kind);
  co_await saveBoard(std::move(spaceId), std::move(board));
}

}  // namespace diz::fieldservice
