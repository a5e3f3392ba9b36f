#pragma once

// The persisted outbox: item key → entry, kept in the native store (read with native
// operation 49, written whole with operation 50). The map in memory is the truth between
// reads; the stored entries are read once a mirror handle exists and merged under what was
// queued meanwhile, so nothing queued before the read is lost.

#include "backend/base/lifetime_token.h"
#include "backend/outbox/korb_eintrag.h"
#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace diz::backend {

class StateOutboxStore : public QObject {
  Q_OBJECT

 public:
  using HandleSource = std::function<std::optional<bridge::DizSpiegel>()>;

  explicit StateOutboxStore(HandleSource mirrorHandle, QObject* parent = nullptr);

  // Reads the stored entries when that has not happened yet and a handle exists; concurrent
  // callers share one read. Without a handle, or when the read fails, it stays unloaded and
  // a later call reads. Throws nothing but ObjectGone.
  QCoro::Task<void> load();
  // Writes the whole map when loaded and a handle exists; writes never overtake each other.
  // Never writes over a stored text that could not be read (until clear()).
  // Each call that resumes after the store went throws ObjectGone.
  QCoro::Task<void> persist();
  QCoro::Task<void> save(KorbEintrag entry);
  // True when the key was there (or may be stored while nothing was read yet). See erase().
  QCoro::Task<bool> remove(QString itemKey, std::optional<qint64> upTo = std::nullopt);
  // The entries in map order, after load().
  QCoro::Task<QList<KorbEintrag>> loadAll();
  QCoro::Task<void> clear();

  bool isLoaded() const { return m_loaded; }

  // The map in memory. Pointers stay valid until that entry is replaced or removed.
  const KorbEintrag* find(const QString& itemKey) const;
  QList<KorbEintrag> entriesInMapOrder() const;
  int size() const { return int(m_nodes.size()); }
  template <class F>
  void forEachEntry(F&& f) const {
    for (const Node& n : m_nodes) f(n.entry);
  }

  // Changes the map in memory only; persist() or flush() writes them.
  void put(KorbEintrag entry);
  // Before the first read it also drops the stored entry of the key when the read brings it
  // (see dropWhenRead).
  bool erase(const QString& itemKey, std::optional<qint64> upTo = std::nullopt);
  // Before the first read: a stored entry of the key is dropped when the read brings it, any
  // entry or, with `upTo`, one whose version is not newer. Does nothing once read.
  void dropWhenRead(const QString& itemKey, std::optional<qint64> upTo);
  void eraseAll();
  bool hasUnsavedChanges() const { return m_dirty; }
  // persist() when something changed since the last write.
  QCoro::Task<void> flush();

  // The stored text of the whole map: a JSON array of the entry objects in map order, then
  // the stored elements that could not be read, as they were.
  std::string storedArrayText() const;

 signals:
  void loadFinished();
  void writeFinished();

 private:
  struct Node {
    KorbEintrag entry;
    std::string stored;  // storedText(entry), kept so a rewrite does not encode every entry again
  };

  QCoro::Task<void> readStored(bridge::DizSpiegel handle);
  void mergeRead(std::list<Node> read);
  bool droppedOnRead(const KorbEintrag& stored) const;

  HandleSource m_mirrorHandle;
  std::list<Node> m_nodes;
  QHash<QString, std::list<Node>::iterator> m_index;
  // Keys removed or settled before the first read: the read must not bring back their stored
  // entries (none: any entry; else those whose version is not newer).
  QHash<QString, std::optional<qint64>> m_removedBeforeLoad;
  bool m_clearedBeforeLoad = false;
  bool m_loaded = false;
  bool m_loading = false;
  // The stored text was no JSON list: it is never written over.
  bool m_storedUnreadable = false;
  // Stored elements that could not be read (compact JSON): written back with the entries.
  std::vector<std::string> m_unreadElements;
  bool m_dirty = false;

  // Writes are numbered; a request is done once a write that began after it finished.
  quint64 m_writeRequested = 0;
  quint64 m_writeDone = 0;
  bool m_writing = false;
  // Requests in (m_failedAfter, m_failedUpTo] were answered by the failed write.
  quint64 m_failedAfter = 0;
  quint64 m_failedUpTo = 0;
  std::exception_ptr m_writeError;

  LifetimeToken m_lifetime{"StateOutboxStore"};
};

}  // namespace diz::backend
