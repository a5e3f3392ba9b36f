/*
 * Turns the state events of a space into SpaceBoard records and back, with one switchable rule set
 * per kind. A read fetches the entries of the kind's event type, parses them one by one, drops
 * those the rule rejects and sorts the rest; the channel filters then work on that list and keep
 * its order. Group cash boxes leave the common path in both directions and use their own reader
 * and writer, which keep the settling time to the microsecond. Values of the wrong JSON type fall
 * back to defaults instead of failing, and the album and cash box readers also log them.
 */
#include "plugins/framework/boards/space_boards.h"

#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/history/record_times.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace diz::plugins {

namespace {

using Kind = SpaceBoardKind;

// Missing, null and wrongly typed values all give none, without a log line, so the caller's
// value_or decides the default.
std::optional<QString> textAt(const Json& content, const char* key) {
  const auto found = content.find(key);
  if (found == content.end() || !found->is_string()) return std::nullopt;
  return toQString(found->get<std::string>());
}

bool boolAt(const Json& content, const char* key, bool fallback) {
  const auto found = content.find(key);
  return found != content.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

// Cuts the fraction toward zero and limits the result before the cast, because casting a double
// outside the range of int is undefined. 2.7 gives 2, -2.7 gives -2 and 5e12 gives 1000000000; an
// infinite value or NaN gives 0.
int orderAt(const Json& content) {
  const auto found = content.find("order");
  if (found == content.end() || !found->is_number()) return 0;
  const double value = std::trunc(found->get<double>());
  return std::isfinite(value) ? static_cast<int>(std::clamp(value, -1e9, 1e9)) : 0;
}

std::optional<QDateTime> timeAt(const Json& content, const char* key) {
  const std::optional<QString> text = textAt(content, key);
  if (!text) return std::nullopt;
  const QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  return parsed;
}

// An album's value of the wrong JSON type takes its default, with one developer-log line.
void noteAlbumValue(const QString& stateKey, const char* key) {
  log::devLog(QStringLiteral("Galerie"), QStringLiteral("com.diz.gallery.config/") + stateKey + QStringLiteral(": \"") +
                                             QString::fromUtf8(key) +
                                             QStringLiteral("\" hat den falschen Typ — Vorgabe genommen"));
}

// Three outcomes, where textAt has two: none for missing or null, the text itself, and an empty
// text plus a log line for another type. parseSpaceBoard relies on the difference, since an album
// without a name is skipped while one with an empty name is kept.
std::optional<QString> albumTextAt(const QString& stateKey, const Json& content, const char* key) {
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return std::nullopt;
  if (found->is_string()) return toQString(found->get<std::string>());
  noteAlbumValue(stateKey, key);
  return QString();
}

// Stricter than orderAt: a number counts only when it is whole. 3.0 gives 3, but 3.5 is logged and
// gives 0, where orderAt would give 3.
int albumOrderAt(const QString& stateKey, const Json& content) {
  const auto found = content.find("order");
  if (found == content.end() || found->is_null()) return 0;
  if (found->is_number()) {
    const double value = found->get<double>();
    if (std::isfinite(value) && std::trunc(value) == value) return static_cast<int>(std::clamp(value, -1e9, 1e9));
  }
  noteAlbumValue(stateKey, "order");
  return 0;
}

std::string placeText(PlaceKind kind) { return kind == PlaceKind::section ? "section" : "channel"; }

// The conversion to UTC has to come before formatting, because the "Z" is appended as plain text
// whatever the zone of the value.
QString utcText(const QDateTime& time) {
  return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("Z");
}

}  // namespace

// The returned text is the event type under which readSpaceBoards looks up the entries, so a
// changed string no longer finds records already stored. The switch has no default, which lets the
// compiler warn when a new kind has no case here.
QString spaceBoardType(SpaceBoardKind kind) {
  switch (kind) {
    case Kind::workPlan: return QStringLiteral("com.diz.work_plan.config");
    case Kind::inventory: return QStringLiteral("com.diz.inventory.config");
    case Kind::eventCalendar: return QStringLiteral("com.diz.event_calendar.config");
    case Kind::kanban: return QStringLiteral("com.diz.kanban.board");
    case Kind::sprint: return QStringLiteral("com.diz.sprint.planning");
    case Kind::timetable: return QStringLiteral("com.diz.timetable");
    case Kind::groupCash: return QStringLiteral("com.diz.gruppenkasse");
    case Kind::poll: return QStringLiteral("com.diz.poll");
    case Kind::album: return QStringLiteral("com.diz.gallery.config");
  }
  return {};
}

// Rejects first, then fills the common fields, then lets the kind add or replace its own. An empty
// object counts as no board for any kind. The name is read before the state key is tested, so a
// wrongly typed album name is logged either way.
std::optional<SpaceBoard> parseSpaceBoard(SpaceBoardKind kind, const QString& stateKey, const Json& content,
                                          const QDateTime& now) {
  if (!content.is_object() || content.empty()) return std::nullopt;
  const char* nameKey = kind == Kind::poll ? "question" : "name";
  // A group cash box takes any name it holds; an event calendar reads a null name as empty.
  const bool emptyName = content.contains(nameKey) &&
                         (kind == Kind::groupCash || (kind == Kind::eventCalendar && content[nameKey].is_null()));
  const bool albumRule = kind == Kind::album;
  // An album is no album without a name (missing or null); a name of another type reads as "".
  const std::optional<QString> name = albumRule   ? albumTextAt(stateKey, content, nameKey)
                                      : emptyName ? std::optional<QString>(QString())
                                                  : textAt(content, nameKey);
  if (!name) return std::nullopt;
  // Albums are let through even with an empty state key; for the other kinds the key has to be
  // there, as it becomes the board's id.
  if (!albumRule && stateKey.isEmpty()) return std::nullopt;
  const bool deleted = boolAt(content, "deleted", false);
  // For most kinds a "deleted" of true hides the entry. Polls and albums are still returned, with
  // the flag on the board for the caller to look at, and cash boxes are returned without regard to
  // it.
  const bool deletedTest = kind != Kind::groupCash && kind != Kind::poll && !albumRule;
  if (deletedTest && deleted) return std::nullopt;

  SpaceBoard board;
  board.id = stateKey;
  board.name = *name;
  board.deleted = deleted;
  const std::optional<QString> targetType = textAt(content, "target_type");
  board.targetType = targetType.value_or(QStringLiteral("channel"));
  // Anything but "section" is placed as a channel, while targetType keeps the text as read. A
  // "target_type" of "folder" thus gives targetType "folder" with placeKind channel, which is why
  // belongsToChannel has to choose between the two by kind.
  board.placeKind = targetType == QStringLiteral("section") ? PlaceKind::section : PlaceKind::channel;
  board.targetId = textAt(content, "target_id").value_or(QString());
  // Timetables and polls are sorted by other fields, so their order stays 0 even when the JSON
  // carries one.
  if (kind != Kind::timetable && kind != Kind::poll) board.order = orderAt(content);
  switch (kind) {
    case Kind::sprint: board.linkedBoardId = textAt(content, "linked_board_id").value_or(QString()); break;
    // The box is read anew from the content, so nothing set on `board` above reaches the result;
    // `deleted` keeps its default of false.
    case Kind::groupCash: return groupCashBoxFields(stateKey, content);
    case Kind::poll: {
      const auto options = content.find("options");
      if (options != content.end() && options->is_array()) {
        for (const Json& option : *options) {
          // An option that is no text is kept as its JSON, for example 5 as "5". Dropping it would
          // shift the positions of the options after it.
          board.options.append(option.is_string() ? toQString(option.get<std::string>()) : toQString(option.dump()));
        }
      }
      board.creator = textAt(content, "creator").value_or(QString());
      board.multiSelect = boolAt(content, "multi_select", false);
      board.closed = boolAt(content, "closed", false);
      // A poll without a readable time takes `now`, which puts it ahead of older polls in the
      // newest-first sort.
      board.createdAt = timeAt(content, "created_at").value_or(now);
      break;
    }
    case Kind::album:
      board.channelId = albumTextAt(stateKey, content, "channel_id").value_or(QString());
      // Only "curated" is curated: any other value, missing included, lets everyone upload.
      board.curated = albumTextAt(stateKey, content, "upload_mode") == QStringLiteral("curated");
      // Replaces the value orderAt set above, so that a fractional or wrongly typed order follows
      // the album rule and is logged.
      board.order = albumOrderAt(stateKey, content);
      break;
    default: break;
  }
  return board;
}

// Every branch sorts stably, so boards that compare equal keep the order in which they came in.
void sortSpaceBoards(SpaceBoardKind kind, QList<SpaceBoard>& boards) {
  if (kind == Kind::timetable) {
    std::stable_sort(boards.begin(), boards.end(), [](const SpaceBoard& a, const SpaceBoard& b) {
      // Compares character codes, not the alphabet of a language: "Zoo" comes before "alpha",
      // because capital letters have the lower codes.
      return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
  } else if (kind == Kind::poll) {
    std::stable_sort(boards.begin(), boards.end(),
                     [](const SpaceBoard& a, const SpaceBoard& b) { return a.createdAt > b.createdAt; });
  } else if (kind == Kind::album) {
    std::stable_sort(boards.begin(), boards.end(), [](const SpaceBoard& a, const SpaceBoard& b) {
      if (a.order != b.order) return a.order < b.order;
      return a.name.toLower() < b.name.toLower();
    });
  } else {
    std::stable_sort(boards.begin(), boards.end(),
                     [](const SpaceBoard& a, const SpaceBoard& b) { return a.order < b.order; });
  }
}

// Sorting waits until all entries are parsed, and the result is a snapshot that does not follow
// later state changes. `now` is one value for the whole read, so polls without a time tie with
// each other and keep their order.
QList<SpaceBoard> readSpaceBoards(backend::RoomStateAccess& state, const QString& spaceId, SpaceBoardKind kind,
                                  const QDateTime& now) {
  QList<SpaceBoard> boards;
  const QString type = spaceBoardType(kind);
  const backend::StateContentMap entries = state.readStates(spaceId, type);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    // Non-objects are caught here for the sake of the log line; parseSpaceBoard would reject them
    // too, but silently, as it does with empty objects.
    if (!it.value().is_object()) {
      log::devLog(QStringLiteral("Bretter"),
                  type + QStringLiteral("/") + it.key() + QStringLiteral(" ist kein Objekt — übersprungen"));
      continue;
    }
    if (std::optional<SpaceBoard> board = parseSpaceBoard(kind, it.key(), it.value(), now)) {
      boards.append(std::move(*board));
    }
  }
  sortSpaceBoards(kind, boards);
  return boards;
}

// Most kinds write the place from placeKind, which reduces it to "section" or "channel": a work
// plan read with "folder" is written back with "channel". The board's id is not in the JSON, so
// the caller has to supply it as the state key.
Json spaceBoardToJson(SpaceBoardKind kind, const SpaceBoard& board) {
  const std::string name = toStdString(board.name);
  const std::string place = placeText(board.placeKind);
  const std::string target = toStdString(board.targetId);
  switch (kind) {
    case Kind::sprint:
      return Json{{"name", name},
                  {"target_type", place},
                  {"target_id", target},
                  {"linked_board_id", toStdString(board.linkedBoardId)},
                  {"order", board.order}};
    case Kind::timetable: return Json{{"name", name}, {"target_type", place}, {"target_id", target}};
    case Kind::poll: {
      Json options = Json::array();
      for (const QString& option : board.options) options.push_back(toStdString(option));
      return Json{{"question", name},
                  {"options", options},
                  {"creator", toStdString(board.creator)},
                  {"target_type", toStdString(board.targetType)},
                  {"target_id", target},
                  {"multi_select", board.multiSelect},
                  {"closed", board.closed},
                  {"created_at", toStdString(utcText(board.createdAt))}};
    }
    case Kind::groupCash: return groupCashBoxJson(board);
    // Serves work plans, inventories, event calendars and kanban boards. An album passed in would
    // also end here, without its channel id and upload mode.
    default: return Json{{"name", name}, {"target_type", place}, {"target_id", target}, {"order", board.order}};
  }
}

// Cash boxes and polls compare the text, so one with "folder" belongs to no channel; the remaining
// place-based kinds treat an unknown text as a channel and match on the id alone. A missing
// "target_id" reads as an empty text and therefore equals an empty channelId.
bool belongsToChannel(SpaceBoardKind kind, const SpaceBoard& board, const QString& channelId) {
  if (kind == Kind::album) return board.channelId == channelId;
  if (kind == Kind::groupCash || kind == Kind::poll) {
    return board.targetType == QStringLiteral("channel") && board.targetId == channelId;
  }
  return board.placeKind == PlaceKind::channel && board.targetId == channelId;
}

QList<SpaceBoard> boardsInChannel(SpaceBoardKind kind, const QList<SpaceBoard>& boards, const QString& channelId) {
  QList<SpaceBoard> matching;
  for (const SpaceBoard& board : boards) {
    if (belongsToChannel(kind, board, channelId)) matching.append(board);
  }
  return matching;
}

// Which board is first depends on the order of the list passed in, so it should come from
// readSpaceBoards or have gone through sortSpaceBoards.
std::optional<SpaceBoard> firstInChannel(SpaceBoardKind kind, const QList<SpaceBoard>& boards,
                                         const QString& channelId) {
  for (const SpaceBoard& board : boards) {
    if (belongsToChannel(kind, board, channelId)) return board;
  }
  return std::nullopt;
}

// Compares the raw target text, so it also finds polls of targets that are neither section nor
// channel. It sorts its own result, and the polls may therefore be passed in any order.
QList<SpaceBoard> pollsForTarget(const QList<SpaceBoard>& polls, const QString& targetType, const QString& targetId) {
  QList<SpaceBoard> matching;
  for (const SpaceBoard& poll : polls) {
    if (poll.targetType == targetType && poll.targetId == targetId) matching.append(poll);
  }
  std::stable_sort(matching.begin(), matching.end(),
                   [](const SpaceBoard& a, const SpaceBoard& b) { return a.createdAt > b.createdAt; });
  return matching;
}

namespace {

const char kGroupCashType[] = "com.diz.gruppenkasse";

// One line per entry and key for the run.
void noteWrongType(const QString& stateKey, const char* key) {
  // Static, so it outlasts a single read: parsing the same box again adds no line, whereas
  // noteAlbumValue logs on each read.
  static QSet<QString> noted;
  const QString what = stateKey + QLatin1Char('/') + QString::fromLatin1(key);
  if (noted.contains(what)) return;
  noted.insert(what);
  log::devLog(QStringLiteral("Gruppenkasse"), QString::fromLatin1(kGroupCashType) + QLatin1Char('/') + stateKey +
                                                  QStringLiteral(": \"") + QString::fromLatin1(key) +
                                                  QStringLiteral("\" hat einen anderen Typ — Vorgabe genommen"));
}

// The text under the key; missing: the fallback; another type: the fallback, noted.
QString boxText(const QString& stateKey, const Json& content, const char* key, const QString& fallback) {
  const auto found = content.find(key);
  if (found == content.end()) return fallback;
  if (!found->is_string()) {
    noteWrongType(stateKey, key);
    return fallback;
  }
  return toQString(found->get<std::string>());
}

// A JSON value as text: a text as it is, anything else as its JSON.
QString asText(const Json& value) {
  return value.is_string() ? toQString(value.get<std::string>()) : toQString(value.dump());
}

}  // namespace

// Always returns a box. Content that is no object yields one with just the id and the defaults,
// and a bad value costs only its own field, not the record.
SpaceBoard groupCashBoxFields(const QString& stateKey, const Json& content) {
  SpaceBoard box;
  box.id = stateKey;
  if (!content.is_object()) return box;
  box.name = boxText(stateKey, content, "name", QString());
  box.targetType = boxText(stateKey, content, "target_type", QStringLiteral("channel"));
  box.placeKind = box.targetType == QStringLiteral("section") ? PlaceKind::section : PlaceKind::channel;
  box.targetId = boxText(stateKey, content, "target_id", QString());
  box.currency = boxText(stateKey, content, "currency", QStringLiteral("EUR"));
  if (const auto settled = content.find("settled"); settled != content.end()) {
    if (settled->is_boolean()) {
      box.settled = settled->get<bool>();
    } else {
      noteWrongType(stateKey, "settled");
    }
  }
  if (const auto at = content.find("settled_at"); at != content.end()) {
    if (at->is_string()) {
      // The microseconds are the exact value and settledAt is derived from them: 1700000000123456
      // µs gives 1700000000123 ms. A text that gives no time leaves both unset and, unlike a wrong
      // type, writes no log line.
      box.settledAtMicros = isoTextMicros(toQString(at->get<std::string>()));
      if (box.settledAtMicros) box.settledAt = QDateTime::fromMSecsSinceEpoch(*box.settledAtMicros / 1000, Qt::UTC);
    } else if (!at->is_null()) {
      noteWrongType(stateKey, "settled_at");
    }
  }
  if (const auto order = content.find("order"); order != content.end()) {
    if (order->is_number_integer()) {
      // Limited while still 64 bits wide, because narrowing to int first could turn a large order
      // into an unrelated number: 5000000000 becomes 1000000000.
      box.order = static_cast<int>(std::clamp<qint64>(order->get<qint64>(), -1'000'000'000, 1'000'000'000));
    } else if (order->is_number()) {
      // A fractional number follows the common rule and loses its fraction, so 2.9 gives 2 without
      // a log line.
      box.order = orderAt(content);
    } else {
      noteWrongType(stateKey, "order");
    }
  }
  if (const auto members = content.find("custom_members"); members != content.end()) {
    if (members->is_object()) {
      for (auto it = members->begin(); it != members->end(); ++it) {
        // Values that are no text are stored as their JSON, so a member value of 7 becomes "7" and
        // is written back as a text.
        box.customMembers.insert(toQString(it.key()), asText(it.value()));
      }
    } else {
      noteWrongType(stateKey, "custom_members");
    }
  }
  return box;
}

// Writes the target and currency as held and puts in "custom_members" even when it is empty. The
// `deleted` flag is not part of the output.
Json groupCashBoxJson(const SpaceBoard& box) {
  Json json = Json::object();
  json["name"] = toStdString(box.name);
  json["target_type"] = toStdString(box.targetType);
  json["target_id"] = toStdString(box.targetId);
  json["currency"] = toStdString(box.currency);
  json["settled"] = box.settled;
  // The microsecond value wins when both are set, since settledAt has already lost the last three
  // digits. Code that changes settledAt must therefore also change or clear settledAtMicros, or
  // the old time is written.
  if (box.settledAtMicros) {
    json["settled_at"] = toStdString(utcMicrosText(*box.settledAtMicros));
  } else if (box.settledAt) {
    json["settled_at"] = toStdString(utcMicrosText(box.settledAt->toMSecsSinceEpoch() * 1000));
  }
  json["order"] = box.order;
  Json members = Json::object();
  for (auto it = box.customMembers.cbegin(); it != box.customMembers.cend(); ++it) {
    members[toStdString(it.key())] = toStdString(it.value());
  }
  json["custom_members"] = std::move(members);
  return json;
}

}  // namespace diz::plugins
