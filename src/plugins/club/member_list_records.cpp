/*
 * Turns the state contents of member lists and their members into records and reads both from
 * their rooms. A list has to be fetched first: its targetId names the room that holds the members,
 * its id selects them and its columns determine their display names. Parsing is lenient, so a
 * missing or mistyped field becomes an empty or default value instead of an error.
 */
#include "plugins/club/member_list_records.h"

#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "plugins/club/member_list_service.h"

#include <algorithm>
#include <cmath>

namespace diz::club {

namespace {

QString memberTextOf(const Json& content, const char* key) {
  const auto it = content.find(key);
  return it != content.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

// Strings are taken directly because dump() would put quotes around them; other values become
// their JSON text, so 42 gives "42" and null gives "null".
QString textFormOf(const Json& value) {
  if (value.is_string()) return toQString(value.get<std::string>());
  return toQString(value.dump());
}

// Empty content counts as removed, and so does "deleted" when it is the boolean true; a string
// "true" there leaves the entry live.
bool isLiveMemberEntry(const QString& stateKey, const Json& content) {
  if (stateKey.isEmpty() || !content.is_object() || content.empty()) return false;
  const auto deleted = content.find("deleted");
  return !(deleted != content.end() && deleted->is_boolean() && deleted->get<bool>());
}

}  // namespace

MemberList MemberList::fromState(const QString& stateKey, const Json& content) {
  MemberList list;
  list.id = stateKey;
  list.name = memberTextOf(content, "name");
  list.targetId = memberTextOf(content, "ziel_id");
  if (const auto columns = content.find("spalten"); columns != content.end() && columns->is_array()) {
    for (const Json& column : *columns) {
      if (!column.is_object()) continue;
      // Order 0 stays when "reihenfolge" is missing or no number; a fraction is cut toward zero,
      // so 2.9 becomes 2.
      MemberListColumn made{memberTextOf(column, "id"), memberTextOf(column, "beschriftung"), 0};
      if (const auto order = column.find("reihenfolge"); order != column.end() && order->is_number())
        made.order = int(std::trunc(order->get<double>()));
      list.columns.append(made);
    }
  }
  return list;
}

QList<MemberListColumn> MemberList::sortedColumns() const {
  QList<MemberListColumn> sorted = columns;
  // Stable, so columns of equal order keep their stored sequence.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const MemberListColumn& a, const MemberListColumn& b) { return a.order < b.order; });
  return sorted;
}

MemberValues MemberValues::fromState(const QString& stateKey, const Json& content) {
  MemberValues entry;
  entry.id = stateKey;
  entry.listId = memberTextOf(content, "liste_id");
  if (const auto values = content.find("werte"); values != content.end() && values->is_object()) {
    for (auto it = values->begin(); it != values->end(); ++it)
      entry.values.insert(toQString(it.key()), textFormOf(*it));
  }
  return entry;
}

QString memberDisplayName(const MemberValues& entry, const MemberList& list) {
  const QList<MemberListColumn> columns = list.sortedColumns();
  if (columns.isEmpty()) return entry.id;
  QStringList parts;
  // A column without a value adds an empty part, which the trim below hides: "" and "B" give "B".
  // With both empty the name is empty, not the id.
  for (qsizetype i = 0; i < std::min<qsizetype>(2, columns.size()); ++i)
    parts.append(entry.values.value(columns.at(i).id));
  return parts.join(QLatin1Char(' ')).trimmed();
}

QCoro::Task<QList<MemberList>> fetchMemberLists(backend::RoomStateAccess& state, QString roomId) {
  const backend::StateContentMap entries = co_await state.fetchStates(roomId, kMemberListConfigType);
  QList<MemberList> lists;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (isLiveMemberEntry(it.key(), it.value())) lists.append(MemberList::fromState(it.key(), it.value()));
  }
  std::stable_sort(lists.begin(), lists.end(),
                   [](const MemberList& a, const MemberList& b) { return a.name < b.name; });
  co_return lists;
}

QCoro::Task<QList<MemberValues>> fetchMemberEntries(backend::RoomStateAccess& state, MemberList list) {
  QList<MemberValues> members;
  // Without a target room there is nothing to ask for, so no fetch is made.
  if (list.targetId.isEmpty()) co_return members;
  const backend::StateContentMap entries = co_await state.fetchStates(list.targetId, kMemberEntryType);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (!isLiveMemberEntry(it.key(), it.value())) continue;
    MemberValues entry = MemberValues::fromState(it.key(), it.value());
    // One room can hold the entries of several lists, so the type alone does not select them.
    if (entry.listId == list.id) members.append(std::move(entry));
  }
  // Compared in lower case, so "apfel" comes before "Zebra"; the lists above are sorted with case,
  // which puts "Zebra" first.
  std::stable_sort(members.begin(), members.end(), [&](const MemberValues& a, const MemberValues& b) {
    return memberDisplayName(a, list).toLower() < memberDisplayName(b, list).toLower();
  });
  co_return members;
}

}  // namespace diz::club
