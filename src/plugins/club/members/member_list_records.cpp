/*
 * Converts member lists, their columns and their entries between stored JSON and plain structs,
 * and reads whole sets of them in display order. The state key supplies a record's id on reading,
 * as the written content leaves it out. The readers first drop deleted or empty records, then
 * convert the rest and sort them by name. The two coroutines at the end fetch the raw state and
 * hand it to the same readers, so both ways give the same result.
 */
#include "plugins/club/members/member_list_records.h"

#include "backend/state/room_state_access.h"
#include "base/text.h"

#include <algorithm>
#include <cmath>

namespace diz::club {

namespace {

QString memberTextOf(const Json& content, const char* key) {
  const auto it = content.find(key);
  return it != content.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

// Text is taken as it is, without JSON quotes; other values use their JSON spelling, so 12 becomes
// "12" and true becomes "true", which parseYesNo reads as yes.
QString textFormOf(const Json& value) {
  if (value.is_string()) return toQString(value.get<std::string>());
  return toQString(value.dump());
}

// Indexed by the value of Spaltenart in both directions. The order must match the enum, and a
// further kind needs an entry here and a higher bound in spaltenartFromName.
constexpr const char* kArtNames[] = {"text", "zahl", "datum", "jaNein", "auswahl"};

}  // namespace

Spaltenart spaltenartFromName(const QString& name) {
  for (int i = 0; i < 5; ++i) {
    if (name == QLatin1String(kArtNames[i])) return Spaltenart(i);
  }
  return Spaltenart::text;
}

QString spaltenartName(Spaltenart art) { return QString::fromLatin1(kArtNames[int(art)]); }

MemberListColumn MemberListColumn::fromJson(const Json& json) {
  MemberListColumn column;
  if (!json.is_object()) return column;
  column.id = memberTextOf(json, "id");
  column.label = memberTextOf(json, "beschriftung");
  column.art = spaltenartFromName(memberTextOf(json, "art"));
  if (const auto order = json.find("reihenfolge"); order != json.end() && order->is_number()) {
    // Fractions are cut toward zero, 2.9 to 2 and -2.9 to -2. The clamp comes before the cast
    // because converting a double outside the range of int is undefined; 1e12 ends as 1000000000.
    const double value = std::trunc(order->get<double>());
    column.order = std::isfinite(value) ? int(std::clamp(value, -1.0e9, 1.0e9)) : 0;
  }
  if (const auto options = json.find("optionen"); options != json.end() && options->is_array()) {
    for (const Json& option : *options) column.optionen.append(textFormOf(option));
  }
  return column;
}

// Writes just the keys below: other keys found in the stored column are not held by the struct and
// so are not written back.
Json MemberListColumn::toJson() const {
  Json json = Json::object();
  json["id"] = toStdString(id);
  json["beschriftung"] = toStdString(label);
  json["art"] = toStdString(spaltenartName(art));
  json["reihenfolge"] = order;
  if (!optionen.isEmpty()) {
    Json options = Json::array();
    for (const QString& option : optionen) options.push_back(toStdString(option));
    json["optionen"] = std::move(options);
  }
  return json;
}

MemberList MemberList::fromState(const QString& stateKey, const Json& content) {
  MemberList list;
  // Kept apart from the content, which has no id of its own to read.
  list.id = stateKey;
  list.name = memberTextOf(content, "name");
  list.targetId = memberTextOf(content, "ziel_id");
  if (const auto columns = content.find("spalten"); columns != content.end() && columns->is_array()) {
    for (const Json& column : *columns) {
      // An entry that is not an object is skipped here, since fromJson would turn it into a column
      // without id or label.
      if (column.is_object()) list.columns.append(MemberListColumn::fromJson(column));
    }
  }
  return list;
}

Json MemberList::toJson() const {
  Json columnsJson = Json::array();
  for (const MemberListColumn& column : columns) columnsJson.push_back(column.toJson());
  Json json = Json::object();
  json["name"] = toStdString(name);
  json["ziel_id"] = toStdString(targetId);
  json["spalten"] = std::move(columnsJson);
  return json;
}

QList<MemberListColumn> MemberList::sortedColumns() const {
  // Sorts a copy, so callers may change the result while the list keeps its stored order.
  QList<MemberListColumn> sorted = columns;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const MemberListColumn& a, const MemberListColumn& b) { return a.order < b.order; });
  return sorted;
}

// An absent argument keeps the old value, whereas an empty text or an empty column list replaces
// it.
MemberList MemberList::copyWith(std::optional<QString> newName, std::optional<QString> newTarget,
                                std::optional<QList<MemberListColumn>> newColumns) const {
  MemberList copy = *this;
  if (newName) copy.name = *newName;
  if (newTarget) copy.targetId = *newTarget;
  if (newColumns) copy.columns = *newColumns;
  return copy;
}

MemberValues MemberValues::fromState(const QString& stateKey, const Json& content) {
  MemberValues entry;
  entry.id = stateKey;
  entry.listId = memberTextOf(content, "liste_id");
  if (const auto values = content.find("werte"); values != content.end() && values->is_object()) {
    // Every key is kept, also one that matches no column. Values that were not text are text from
    // here on, so toJson writes a stored 12 back as "12".
    for (auto it = values->begin(); it != values->end(); ++it)
      entry.values.insert(toQString(it.key()), textFormOf(*it));
  }
  if (const auto user = content.find("user_id"); user != content.end() && user->is_string())
    entry.userId = toQString(user->get<std::string>());
  return entry;
}

Json MemberValues::toJson() const {
  Json valuesJson = Json::object();
  for (auto it = values.cbegin(); it != values.cend(); ++it) valuesJson[toStdString(it.key())] = toStdString(*it);
  Json json = Json::object();
  json["liste_id"] = toStdString(listId);
  json["werte"] = std::move(valuesJson);
  if (userId) json["user_id"] = toStdString(*userId);
  return json;
}

bool isLiveMemberRecord(const QString& stateKey, const Json& content) {
  // The type is tested first, as the lookup below is meant for an object. Only a boolean true
  // deletes: "deleted": "true" as text leaves the record live.
  if (stateKey.isEmpty() || !content.is_object() || content.empty()) return false;
  const auto deleted = content.find("deleted");
  return !(deleted != content.end() && deleted->is_boolean() && deleted->get<bool>());
}

namespace {

// The ids of the first two columns by position, which make the display name.
QStringList nameColumnIds(const MemberList& list) {
  const QList<MemberListColumn> columns = list.sortedColumns();
  QStringList ids;
  // The bound covers lists with one column or none.
  for (qsizetype i = 0; i < std::min<qsizetype>(2, columns.size()); ++i) ids.append(columns.at(i).id);
  return ids;
}

QString displayNameBy(const MemberValues& entry, const QStringList& nameIds) {
  // Without columns there is nothing to join, so the id stands in. With columns but no values the
  // result is empty, and the caller has to choose a substitute.
  if (nameIds.isEmpty()) return entry.id;
  QStringList parts;
  for (const QString& id : nameIds) parts.append(entry.values.value(id));
  // The trim removes the blank left by a missing part: "Anna" and "" give "Anna".
  return parts.join(QLatin1Char(' ')).trimmed();
}

}  // namespace

QString memberDisplayName(const MemberValues& entry, const MemberList& list) {
  return displayNameBy(entry, nameColumnIds(list));
}

QList<MemberList> readMemberLists(const backend::StateContentMap& configs) {
  QList<MemberList> lists;
  for (auto it = configs.cbegin(); it != configs.cend(); ++it) {
    if (isLiveMemberRecord(it.key(), it.value())) lists.append(MemberList::fromState(it.key(), it.value()));
  }
  // Compares code units and minds case, so "Zebra" comes before "alt"; equal names keep the order
  // of the map.
  std::stable_sort(lists.begin(), lists.end(),
                   [](const MemberList& a, const MemberList& b) { return a.name < b.name; });
  return lists;
}

QList<MemberValues> readMemberEntries(const backend::StateContentMap& entries, const MemberList& list) {
  QList<std::pair<QString, MemberValues>> named;
  // Worked out once for all entries, because nameColumnIds sorts the columns on each call.
  const QStringList nameIds = nameColumnIds(list);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (!isLiveMemberRecord(it.key(), it.value())) continue;
    const auto listId = it.value().find("liste_id");
    // One channel's entries may belong to several lists; those of other lists are left out before
    // any conversion is done.
    if (listId == it.value().end() || !listId->is_string() || toQString(listId->get<std::string>()) != list.id)
      continue;
    MemberValues entry = MemberValues::fromState(it.key(), it.value());
    QString name = displayNameBy(entry, nameIds).toLower();
    // The lower-case name travels with its entry, so the sort does not rebuild it at every
    // comparison.
    named.append({std::move(name), std::move(entry)});
  }
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<MemberValues> members;
  members.reserve(named.size());
  for (auto& pair : named) members.append(std::move(pair.second));
  return members;
}

// The room id is held by value for the time the coroutine is suspended. The state access is a
// reference and must outlive the task.
QCoro::Task<QList<MemberList>> fetchMemberLists(backend::RoomStateAccess& state, QString roomId) {
  co_return readMemberLists(co_await state.fetchStates(roomId, kMemberListConfigType));
}

QCoro::Task<QList<MemberValues>> fetchMemberEntries(backend::RoomStateAccess& state, MemberList list) {
  // A list without a channel has no entries to ask for, so no request is made. The list itself is
  // a copy because it is needed again after the wait.
  if (list.targetId.isEmpty()) co_return QList<MemberValues>{};
  co_return readMemberEntries(co_await state.fetchStates(list.targetId, kMemberEntryType), list);
}

}  // namespace diz::club
