/*
 * Keeps member lists and their entries as room state: a list's config lies in the room passed as
 * roomId, its entries in the room that the list's targetId names. The id made by newId serves as
 * the state key for both, so saving writes to the same key again and deleting puts kDeletedBoard
 * there. Reads go through m_entries and return at once, while writes are coroutines that finish
 * after writeState. The CSV import creates its members through createEntry, and the export takes
 * them from loadEntries.
 */
#include "plugins/club/members/member_list_service.h"

#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "plugins/framework/account_plugins.h"
#include "shared/local_id.h"

#include <chrono>

namespace diz::club {

// Numbers the columns by their place in the table, "nachname" 0 to "anschrift" 6, so moving a row
// changes the order new lists start with.
QList<MemberListColumn> defaultMemberColumns() {
  struct Row {
    const char* id;
    const char* label;
    Spaltenart art;
  };
  static constexpr Row rows[] = {
      {"nachname", "Nachname", Spaltenart::text},      {"vorname", "Vorname", Spaltenart::text},
      {"nummer", "Mitgliedsnummer", Spaltenart::text}, {"eintritt", "Eintrittsdatum", Spaltenart::datum},
      {"email", "E-Mail", Spaltenart::text},           {"telefon", "Telefon", Spaltenart::text},
      {"anschrift", "Anschrift", Spaltenart::text}};
  QList<MemberListColumn> columns;
  int order = 0;
  for (const Row& row : rows)
    columns.append({QString::fromLatin1(row.id), QString::fromUtf8(row.label), row.art, order++, {}});
  return columns;
}

plugins::BoardMember memberListMember() {
  plugins::BoardMember member;
  member.read = {kMemberListConfigType, QStringLiteral(""), true, {QStringLiteral("spalten")}};
  member.incompleteTail = QStringLiteral(") — die Liste bleibt, wo sie ist.");
  member.moveTitle = QStringLiteral("Liste verschieben");
  member.itemTypes.append({kMemberEntryType, plugins::entriesNaming("liste_id"), {}});
  member.levelsAfterMove = false;
  member.ordered = false;
  member.noSuccessSnack = true;
  // The flag is ignored: a new config gets the default columns either way, from the same function
  // createBoard uses, so both ways of creating a list start alike.
  member.newExtra = [](bool) {
    Json columns = Json::array();
    for (const MemberListColumn& column : defaultMemberColumns()) columns.push_back(column.toJson());
    return Json{{"spalten", std::move(columns)}};
  };
  return member;
}

MemberListService::MemberListService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                     std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(memberListMember(), state, rooms, std::move(permissions)),
      m_entries(state),
      m_random(QRandomGenerator::securelySeeded()) {}

MemberListService& MemberListService::of(backend::AccountGraph& graph) {
  return plugins::accountBoardService<MemberListService>(graph);
}

// The random part runs from 0 to 65534, as bounded() excludes its limit; it is there for ids asked
// for within the same microsecond.
QString MemberListService::newId() {
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return shared::localIdFrom(static_cast<qint64>(micros), static_cast<int>(m_random.bounded(0xffffU)));
}

QList<MemberList> MemberListService::loadBoards(const QString& roomId) const {
  return readMemberLists(m_entries.readStates(roomId, kMemberListConfigType));
}

// The result is a copy; a change to it reaches the room only through save.
std::optional<MemberList> MemberListService::findBoard(const QString& roomId, const QString& listId) const {
  for (const MemberList& list : loadBoards(roomId)) {
    if (list.id == listId) return list;
  }
  return std::nullopt;
}

QList<MemberList> MemberListService::boardsInChannel(const QString& roomId, const QString& channelId) const {
  QList<MemberList> lists;
  for (const MemberList& list : loadBoards(roomId)) {
    if (list.targetId == channelId) lists.append(list);
  }
  return lists;
}

// The parameters are taken by value because the coroutine can suspend at the write, when a
// caller's references might no longer be valid.
QCoro::Task<MemberList> MemberListService::createBoard(QString roomId, QString name, QString targetId) {
  MemberList list{newId(), std::move(name), std::move(targetId), defaultMemberColumns()};
  co_await m_entries.writeState(roomId, kMemberListConfigType, list.id, list.toJson());
  co_return list;
}

// Writes the list's whole content, so start from the list as now stored, or older values replace
// newer ones.
QCoro::Task<void> MemberListService::save(QString roomId, MemberList list) {
  co_await m_entries.writeState(roomId, kMemberListConfigType, list.id, list.toJson());
}

QCoro::Task<void> MemberListService::deleteBoard(QString roomId, MemberList list) {
  co_await m_entries.writeState(roomId, kMemberListConfigType, list.id, plugins::kDeletedBoard);
}

// The states are read on every call; what the kept result spares is turning them into members
// again.
QList<MemberValues> MemberListService::loadEntries(const MemberList& list) const {
  if (list.targetId.isEmpty()) return {};
  backend::StateContentMap entries = m_entries.readStates(list.targetId, kMemberEntryType);
  // The same entries as the list's last read, for the same columns: those members again.
  const QString key = list.targetId + QLatin1Char('|') + list.id;
  // The list is compared too, since a changed column can alter the result while the entries stay
  // the same.
  if (const ReadEntries* kept = m_read.find(key, entries); kept && kept->list == list) return kept->members;
  return m_read.keep(key, ReadEntries{list, readMemberEntries(entries, list)}, entries).members;
}

QCoro::Task<MemberValues> MemberListService::createEntry(MemberList list, QMap<QString, QString> values) {
  MemberValues entry{newId(), list.id, std::move(values), std::nullopt};
  co_await m_entries.writeState(list.targetId, kMemberEntryType, entry.id, entry.toJson());
  co_return entry;
}

QCoro::Task<void> MemberListService::saveEntry(MemberList list, MemberValues entry) {
  co_await m_entries.writeState(list.targetId, kMemberEntryType, entry.id, entry.toJson());
}

QCoro::Task<void> MemberListService::deleteEntry(MemberList list, MemberValues entry) {
  co_await m_entries.writeState(list.targetId, kMemberEntryType, entry.id, plugins::kDeletedBoard);
}

// Writes one row after another, so a failure midway leaves the earlier rows stored, and a second
// run gives them new ids. With a heading and three rows, one of them without mapped values,
// progress reports 1, 2 and 3 of 3 and the result is 2.
QCoro::Task<int> MemberListService::importRows(MemberList list, CsvRows rows, QMap<int, QString> mapping,
                                               bool headingRow, std::function<void(int done, int total)> progress) {
  // removeFirst() must not be called on an empty list, hence the second test.
  if (headingRow && !rows.isEmpty()) rows.removeFirst();
  const int total = int(rows.size());
  int made = 0;
  int done = 0;
  for (const QStringList& row : rows) {
    QMap<QString, QString> values = importedRowValues(row, mapping);
    if (!values.isEmpty()) {
      co_await createEntry(list, std::move(values));
      ++made;
    }
    // Skipped rows count here as well, so that done reaches total.
    ++done;
    if (progress) progress(done, total);
  }
  co_return made;
}

QString MemberListService::buildCsv(const MemberList& list) const {
  return buildMemberListCsv(list, loadEntries(list));
}

// Falls back to the id when the room is unknown or has no name.
QString MemberListService::channelNameOf(const QString& channelId) const {
  const std::optional<backend::DizRoom> room = rooms().room(channelId);
  return room && !room->name.isEmpty() ? room->name : channelId;
}

bool MemberListService::canManage(const QString& roomId) const { return rooms().isAdmin(roomId); }

// Asks about the target channel, whereas canManage asks about the room it is given, so one can
// hold without the other. A list with no target is refused before any right is looked up.
bool MemberListService::canWriteEntries(const MemberList& list) const {
  return !list.targetId.isEmpty() && m_entries.canWriteState(list.targetId, kMemberEntryType);
}

}  // namespace diz::club
