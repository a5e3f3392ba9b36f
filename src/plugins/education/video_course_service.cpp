#include "plugins/education/video_course_service.h"

#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"

#include <algorithm>

namespace diz::education {

plugins::BoardMember videoLibraryMember() {
  plugins::BoardMember member;
  member.read = {kVideoCourseConfigType, QStringLiteral(""), false, {}};
  member.placeError = QStringLiteral(
      "Eine Kursbibliothek gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder "
      "lesbar.");
  member.incompleteTail = QStringLiteral(") — die Bibliothek bleibt, wo sie ist.");
  member.moveTitle = QStringLiteral("Bibliothek verschieben");
  member.successText = QStringLiteral(
      "Verschoben nach {kanal}. Ab sofort sehen die Kurse genau die Mitglieder dieses Kanals — die Videos selbst "
      "bleiben, wo sie sind.");
  member.itemTypes.append({QStringLiteral("com.diz.videokurs.kurs"), plugins::entriesNaming("bibliothek_id"), {}});
  member.itemTypes.append({QStringLiteral("com.diz.videokurs.abschnitt"), plugins::entriesNamingOneOf("kurs_id"), {}});
  member.itemTypes.append({QStringLiteral("com.diz.videokurs.lektion"), plugins::entriesNamingOneOf("kurs_id"), {}});
  member.levelsAfterMove = false;
  member.collectIds = [](const plugins::StateDoor& door, const plugins::PluginBoard& board, const QString& source) {
    // The library's courses, taken once before anything is cleared.
    QSet<QString> ids;
    const backend::StateContentMap courses = door.readStates(source, QStringLiteral("com.diz.videokurs.kurs"));
    for (auto it = courses.cbegin(); it != courses.cend(); ++it) {
      if (!it.value().is_object() || it.value().empty()) continue;
      const auto named = it.value().find("bibliothek_id");
      if (named != it.value().end() && named->is_string() && toQString(named->get<std::string>()) == board.id) {
        ids.insert(it.key());
      }
    }
    return ids;
  };
  return member;
}

VideoCourseService::VideoCourseService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                       std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(videoLibraryMember(), state, rooms, std::move(permissions)) {}

VideoCourseService& VideoCourseService::of(backend::AccountGraph& graph) {
  return plugins::accountBoardService<VideoCourseService>(graph);
}

void VideoCourseService::end(backend::AccountGraph& graph) { graph.release<VideoCourseService>(); }

}  // namespace diz::education
