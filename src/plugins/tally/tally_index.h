#pragma once

// The tally sheets and items of the spaces, read from and written to the space room's state
// through RoomStateAccess (this device's pending writes included). After a sheet or an item was
// created here, the index keeps working lists of the room's sheets and items until the room's
// next change notice of a tally type; reads go to the state otherwise. A sheet's items are read
// item by item while the cache holds the same items as the last whole read of them, which could
// read every one: the keys that read found for the sheet and those this device's writes lay over
// the cache. Kept per account (`of`), released at sign-out.

#include "backend/base/lifetime_token.h"
#include "backend/state/state_content_map.h"
#include "backend/state/state_items.h"
#include "plugins/framework/records/read_memo.h"
#include "plugins/tally/tally_records.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomMirror;
class RoomStateAccess;
class StateCache;
struct RoomChange;
}  // namespace diz::backend

namespace diz::plugins::tally {

class TallyIndex : public QObject {
  Q_OBJECT

 public:
  // `changes`: the mirror whose room change notices end the working lists; none: they last.
  // `cache`: the account's state cache, which tells whether the items changed since the last whole
  // read; none: every read of a sheet's items reads them all.
  TallyIndex(backend::RoomStateAccess& state, backend::RoomMirror* changes, backend::StateCache* cache = nullptr);
  ~TallyIndex() override;

  // The account's, made on first use; gone at sign-out.
  static TallyIndex& of(backend::AccountGraph& graph);

  // Ascending by order (equal orders as the state yields them); always a new list.
  QList<TallySheet> talliesOf(const QString& spaceId);
  std::optional<TallySheet> tallyForChannel(const QString& spaceId, const QString& channelId);
  std::optional<TallySheet> tallyForSection(const QString& spaceId, const QString& sectionId);
  std::optional<TallySheet> findTally(const QString& spaceId, const QString& sheetId);
  // Every item of the room, unsorted.
  QList<TallyItem> itemsOfRoom(const QString& spaceId);
  // The sheet's items, ascending by order.
  QList<TallyItem> itemsOf(const QString& spaceId, const QString& sheetId);

  QCoro::Task<TallySheet> createTally(QString spaceId, QString name, QString targetId, BierdeckelTargetType type);
  // The sheet's items emptied one after another, then the sheet.
  QCoro::Task<void> deleteTally(QString spaceId, QString sheetId);
  QCoro::Task<TallyItem> addItem(QString spaceId, QString sheetId, QString name, qint64 priceCents);
  QCoro::Task<void> deleteItem(QString spaceId, TallyItem item);
  // The new count is the one the state holds for the item at the moment of the write (this
  // device's pending writes included) ± 1, so a stroke of another member that arrived since the
  // screen drew is kept; the caller's copy counts only while the state holds nothing. A take-back
  // at 0, and a stroke on an item the state holds deleted, write nothing.
  QCoro::Task<void> incrementItem(QString spaceId, TallyItem item);
  QCoro::Task<void> decrementItem(QString spaceId, TallyItem item);
  // Every item of the sheet written with count 0, one after another.
  QCoro::Task<void> resetCounts(QString spaceId, QString sheetId);
  void invalidate(const QString& spaceId);

  // Whether the own user may set strokes, reset and delete items in the space: may write
  // "com.diz.bierdeckel.item" there.
  bool mayTally(const QString& spaceId);

  bool hasWorkingLists(const QString& spaceId) const;

 signals:
  // One write was taken (type, state key, content), in the order written.
  void wrote(const QString& type, const QString& stateKey, const diz::Json& content);

 private:
  void onRoomChange(const backend::RoomChange& change);
  QList<TallySheet> readSheets(const QString& spaceId);
  QList<TallyItem> readItems(const QString& spaceId);
  QCoro::Task<void> write(QString spaceId, QString type, QString stateKey, Json content);
  // The item as the state holds it now; none when the state holds nothing under its key, an
  // empty item id when it holds the deletion.
  std::optional<TallyItem> storedItem(const QString& spaceId, const TallyItem& item);
  QCoro::Task<void> writeCount(QString spaceId, TallyItem item, int step);
  void replaceWorkingItem(const QString& spaceId, const TallyItem& item);
  // The sheet's items read one by one, none while the keys the last whole read found are not known
  // to hold.
  std::optional<QList<TallyItem>> itemsByKey(const QString& spaceId, const QString& sheetId);
  // What a whole read of the room's items taught of their keys.
  void keepItemKeys(const QString& spaceId, const backend::StateContentMap& entries,
                    const std::optional<backend::StateItems>& cached);

  backend::RoomStateAccess& m_state;
  backend::StateCache* m_cache = nullptr;
  // The item keys of each sheet by the last whole read of a room's items (which read every cached
  // item), with the version of the cached items it was made of.
  struct ItemKeys {
    quint64 cachedVersion = 0;
    QHash<QString, QStringList> bySheet;
  };
  QHash<QString, ItemKeys> m_itemKeys;
  // The sheets made of the last read of each room's sheets.
  plugins::ReadMemo<QList<TallySheet>, backend::StateContentMap> m_readSheets;
  QHash<QString, QList<TallySheet>> m_sheets;
  QHash<QString, QList<TallyItem>> m_items;
  QMetaObject::Connection m_changes;
  backend::LifetimeToken m_lifetime{"TallyIndex"};
};

}  // namespace diz::plugins::tally
