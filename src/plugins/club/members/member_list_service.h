#pragma once

// The member lists of a space ("com.diz.mitglieder.config" in the plugin room, with their columns
// "spalten") and their members in each list's channel ("com.diz.mitglieder.eintrag"). Reads are
// synchronous from the state cache with this device's pending writes; writes complete once the
// state access accepted them. The board list's create, move, rename and delete run through the
// shared board flows. Kept by the account graph (MemberListService::of), freed at sign-out.

#include "plugins/club/members/member_csv.h"
#include "plugins/club/members/member_list_records.h"
#include "plugins/framework/boards/board_service.h"
#include "plugins/framework/records/read_memo.h"

#include <QMap>
#include <QRandomGenerator>

#include <functional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::club {

plugins::BoardMember memberListMember();
// The seven columns of a new list: Nachname, Vorname, Mitgliedsnummer, Eintrittsdatum (datum),
// E-Mail, Telefon, Anschrift.
QList<MemberListColumn> defaultMemberColumns();

class MemberListService : public plugins::BoardService {
 public:
  MemberListService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                    std::shared_ptr<plugins::PluginPermissionService> permissions);

  static MemberListService& of(backend::AccountGraph& graph);

  using plugins::BoardService::createBoard;
  using plugins::BoardService::deleteBoard;

  // The time in microseconds in base 36, "_" and four hex digits from this service's generator.
  QString newId();

  QList<MemberList> loadBoards(const QString& roomId) const;
  std::optional<MemberList> findBoard(const QString& roomId, const QString& listId) const;
  QList<MemberList> boardsInChannel(const QString& roomId, const QString& channelId) const;
  QCoro::Task<MemberList> createBoard(QString roomId, QString name, QString targetId);
  QCoro::Task<void> save(QString roomId, MemberList list);
  QCoro::Task<void> deleteBoard(QString roomId, MemberList list);

  QList<MemberValues> loadEntries(const MemberList& list) const;
  QCoro::Task<MemberValues> createEntry(MemberList list, QMap<QString, QString> values);
  QCoro::Task<void> saveEntry(MemberList list, MemberValues entry);
  QCoro::Task<void> deleteEntry(MemberList list, MemberValues entry);
  // Rows after the heading (when flagged) with at least one mapped value become new entries, one
  // write after the other; the count of entries made. Each made entry is told to the progress.
  QCoro::Task<int> importRows(MemberList list, CsvRows rows, QMap<int, QString> mapping, bool headingRow,
                              std::function<void(int done, int total)> progress = {});
  // The list's CSV text with its entries in display-name order.
  QString buildCsv(const MemberList& list) const;

  // The channel's name as the room mirror knows it, else its id.
  QString channelNameOf(const QString& channelId) const;
  bool canManage(const QString& roomId) const;
  bool canWriteEntries(const MemberList& list) const;
  // The display name; callers that show it fall back to the entry id when it is empty.
  static QString displayName(const MemberValues& entry, const MemberList& list) {
    return memberDisplayName(entry, list);
  }

 private:
  backend::RoomStateAccess& m_entries;
  QRandomGenerator m_random;
  // The last entries read for each list, with the list they were read for, while its channel
  // holds them unchanged.
  struct ReadEntries {
    MemberList list;
    QList<MemberValues> members;
  };
  mutable plugins::ReadMemo<ReadEntries, backend::StateContentMap> m_read;
};

}  // namespace diz::club
