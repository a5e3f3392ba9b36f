/*
 * Turns a space's config entries into sorted board records and back into JSON. readBoards drives
 * the reading: it fetches the entries of the rule's type, drops the deleted and unusable ones with
 * isBoardEntry and decodes the rest with decodeBoard. The BoardReadRule carries what differs
 * between members, so no state is kept here between calls.
 */
#include "plugins/framework/boards/plugin_board.h"

#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "shared/local_id.h"
#include "ui/i18n.h"

#include <algorithm>
#include <cmath>

namespace diz::plugins {

Json PluginBoard::toJson() const {
  Json out{{"name", toStdString(name)}, {"ziel_id", toStdString(targetId)}, {"order", order}};
  if (extra.is_object()) {
    // The extra keys go in last, so an extra key called "order" would replace the board's own
    // order.
    for (auto it = extra.begin(); it != extra.end(); ++it) out[it.key()] = it.value();
  }
  return out;
}

bool isBoardEntry(const QString& stateKey, const Json& content, const BoardReadRule& rule) {
  if (rule.skipEmptyKey && stateKey.isEmpty()) return false;
  if (!content.is_object() || content.empty()) return false;
  const auto deleted = content.find("deleted");
  // Only the boolean true deletes: an entry with "deleted": 1 or "deleted": "true" remains a
  // board.
  return !(deleted != content.end() && deleted->is_boolean() && deleted->get<bool>());
}

PluginBoard decodeBoard(const QString& stateKey, const Json& content, const BoardReadRule& rule) {
  PluginBoard board;
  board.id = stateKey;
  const auto name = content.find("name");
  board.name =
      name != content.end() && name->is_string() ? toQString(name->get_ref<const std::string&>()) : rule.defaultName;
  const auto target = content.find("ziel_id");
  board.targetId =
      target != content.end() && target->is_string() ? toQString(target->get_ref<const std::string&>()) : QString();
  const auto order = content.find("order");
  if (order != content.end() && order->is_number()) {
    const double value = std::trunc(order->get<double>());
    // Clamped before the cast, since casting a double outside the range of int is undefined. 2.9
    // gives 2, -2.9 gives -2, 5e12 gives 1000000000, and an infinite value gives 0.
    board.order = std::isfinite(value) ? static_cast<int>(std::clamp(value, -1e9, 1e9)) : 0;
  }
  for (const QString& key : rule.extraKeys) {
    const auto found = content.find(toStdString(key));
    if (found != content.end()) board.extra[found.key()] = *found;
  }
  return board;
}

QList<PluginBoard> readBoards(backend::RoomStateAccess& state, const QString& spaceId, const BoardReadRule& rule) {
  QList<PluginBoard> boards;
  const backend::StateContentMap entries = state.readStates(spaceId, rule.configType);
  // A reader of its own gets the raw entries; neither the checks nor the sorting below apply to
  // its result.
  if (rule.readEntries) return rule.readEntries(entries);
  boards.reserve(static_cast<qsizetype>(entries.size()));
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    // isBoardEntry would drop these as well, but without a log line.
    if (!it.value().is_object()) {
      log::devLog(QStringLiteral("Bretter"),
                  rule.configType + QStringLiteral("/") + it.key() + QStringLiteral(" ist kein Objekt — übersprungen"));
      continue;
    }
    if (!isBoardEntry(it.key(), it.value(), rule)) continue;
    boards.append(decodeBoard(it.key(), it.value(), rule));
  }
  // The ids are the map's unique keys, so order and id sort totally: no stable sort's buffer needed.
  std::sort(boards.begin(), boards.end(), [](const PluginBoard& a, const PluginBoard& b) {
    return a.order != b.order ? a.order < b.order : a.id < b.id;
  });
  return boards;
}

QString newBoardId() { return shared::generateSharedRandomId(); }

QString boardChannelSubtitle(const PluginBoard& board, const backend::RoomsFacade& rooms) {
  const std::optional<backend::DizRoom> room = rooms.room(board.targetId);
  // A room that is known but has no name also falls back to the id.
  const QString channel = room && !room->name.isEmpty() ? room->name : board.targetId;
  return ui::I18n::translate(QStringLiteral("Kanal: {kanal}"), {{QStringLiteral("kanal"), channel}});
}

}  // namespace diz::plugins
