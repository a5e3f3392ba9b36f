#pragma once

// Room-state writes that failed for a transient reason, kept until delivered. Entries count as
// the item's content in reads while they are clean (no conflict, no error). The app holds one.

#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "backend/outbox/korb_eintrag.h"
#include "backend/outbox/state_outbox_store.h"
#include "backend/state/state_content_map.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace diz::backend {

class StateOutbox : public QObject {
  Q_OBJECT

 public:
  // Later: change the map now and leave the rewrite to flush(); the sender persists once per
  // delivered group instead of once per entry.
  enum class Persist { Now, Later };

  explicit StateOutbox(StateOutboxStore::HandleSource mirrorHandle, QObject* parent = nullptr);

  StateOutboxStore& store() { return m_store; }
  const StateOutboxStore& store() const { return m_store; }
  // For callers that hold the outbox by reference and go on after awaiting it. Each of its
  // calls that resumes after the outbox went throws ObjectGone.
  LifetimeGuard lifetimeGuard() const { return m_lifetime.guard(); }

  // Reads the stored entries (once a mirror handle exists) and notifies.
  QCoro::Task<void> reload();
  bool isLoaded() const { return m_store.isLoaded(); }

  // All entries, oldest created first.
  QList<KorbEintrag> entries() const;
  // Valid until the entry changes.
  const KorbEintrag* entry(const QString& itemKey) const { return m_store.find(itemKey); }
  // The clean entries of one room and type, by state key.
  StateContentMap cleanContentsOf(const QString& roomId, const QString& type) const;

  // A failed write of the item: a new entry, or the existing one with the new content and
  // version (its base, ring id and created time stay; error and conflict are cleared).
  QCoro::Task<void> enqueue(std::optional<Json> base, Json content, qint64 timeMs, QString roomId, QString stateKey,
                            std::optional<QString> ringId, QString type);
  // Without a version always removes; with one, keeps an entry queued again after it. Before
  // the stored entries are read, the stored entry of the item goes too once read (with a
  // version, only when it is not newer).
  QCoro::Task<void> remove(QString itemKey, std::optional<qint64> version = std::nullopt,
                           Persist persist = Persist::Now);
  QCoro::Task<void> markFailed(QString itemKey, QString error, Persist persist = Persist::Now);
  QCoro::Task<void> markConflict(QString itemKey, Json serverContent, Persist persist = Persist::Now);
  // For the unsent-changes screen.
  QCoro::Task<void> retry(QString itemKey);
  QCoro::Task<void> keepOwnVersion(QString itemKey);
  // Sign-out.
  QCoro::Task<void> clear();
  // Writes what Persist::Later left unsaved.
  QCoro::Task<void> flush();

 signals:
  void changes();

 private:
  // Puts the entry, writes it unless Later, notifies.
  QCoro::Task<void> store(KorbEintrag entry, Persist persist);

  StateOutboxStore m_store;
  LifetimeToken m_lifetime{"StateOutbox"};
};

}  // namespace diz::backend
