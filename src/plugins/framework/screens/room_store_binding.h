#pragma once

// How a list screen holds the room's store it shows: the account's store of the room (or one a
// test hands in), a redraw on every revision of it, and for the screens that start the load the
// loading flag, cleared once the first load has ended. The screen keeps one as a member and
// names its redraw; the binding touches the screen only while it is still there.

#include "backend/base/detached_task.h"
#include "plugins/framework/history/room_store.h"
#include "plugins/framework/history/store_screen_load.h"
#include "plugins/framework/history/timeline_record_store.h"
#include "ui/snack_bar.h"

#include <QCoroTask>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace diz::plugins {

// The account's store of the room in `family`: none without a room, an installed backend or the
// account's stores. Throws when the store cannot be opened.
std::shared_ptr<RoomStore> accountRoomStore(const QString& family, const QString& roomId);

// The developer-log line of a store that cannot be opened: the screen's prefix, the room id,
// " nicht ladbar: " and the error.
void logStoreNotOpened(const QString& prefix, const QString& roomId, const std::exception_ptr& error);

template <class Store>
class RoomStoreBinding {
 public:
  // `screen` is the connections' context and the guard of the load; `prefix` begins the log
  // line of a store that cannot be opened or loaded ("Umfragen in ").
  RoomStoreBinding(QObject* screen, QString family, QString prefix, std::function<void()> redraw)
      : m_screen(screen), m_family(std::move(family)), m_prefix(std::move(prefix)), m_redraw(std::move(redraw)) {}
  ~RoomStoreBinding() { QObject::disconnect(m_revision); }
  RoomStoreBinding(const RoomStoreBinding&) = delete;
  RoomStoreBinding& operator=(const RoomStoreBinding&) = delete;

  const std::shared_ptr<Store>& store() const { return m_store; }
  bool loading() const { return m_loading; }

  // The account's store of the room, loaded. Without a room, a backend or the account's stores
  // nothing changes; a store that cannot be opened is logged and the screen shows what it holds
  // (nothing), like after a failed load.
  void takeAccountStore(const QString& roomId) {
    std::shared_ptr<Store> store;
    try {
      store = std::dynamic_pointer_cast<Store>(accountRoomStore(m_family, roomId));
    } catch (...) {
      logStoreNotOpened(m_prefix, roomId, std::current_exception());
      m_loading = false;
      m_redraw();
      return;
    }
    if (store) setStore(std::move(store));
  }

  // The store the screen shows; loads it, the screen loading until the load has ended.
  void setStore(std::shared_ptr<Store> store) {
    QObject::disconnect(m_revision);
    m_store = std::move(store);
    m_loading = true;
    if (!m_store) {
      m_redraw();
      return;
    }
    connectRevision();
    m_redraw();
    QPointer<QObject> screen(m_screen);
    backend::startDetached(loadStoreForScreen(m_store, m_prefix, screen, [screen, this] {
      if (!screen) return;
      m_loading = false;
      m_redraw();
    }));
  }

  // The account's store of the room, followed without starting its load (a screen behind one
  // that loads it); none without a room, a backend or the account's stores, or when it cannot be
  // opened (logged).
  void followAccountStore(const QString& roomId) {
    std::shared_ptr<Store> store;
    try {
      store = std::dynamic_pointer_cast<Store>(accountRoomStore(m_family, roomId));
    } catch (...) {
      logStoreNotOpened(m_prefix, roomId, std::current_exception());
    }
    follow(std::move(store));
  }

  // The store the screen shows, without starting its load.
  void follow(std::shared_ptr<Store> store) {
    QObject::disconnect(m_revision);
    m_store = std::move(store);
    if (m_store) connectRevision();
    m_redraw();
  }

  // A write on the store, awaitable; a failure is shown on the screen, never passed on. The store
  // stays while the write runs, even when the screen goes.
  QCoro::Task<bool> runWrite(std::function<QCoro::Task<void>(Store&)> write) const {
    std::shared_ptr<Store> store = m_store;
    if (!store) co_return false;
    std::function<QCoro::Task<void>()> action = [store, write]() -> QCoro::Task<void> {
      QCoro::Task<void> writing = write(*store);
      co_await std::move(writing);
    };
    QCoro::Task<bool> reporting = ui::runReportingErrors(QPointer<QObject>(m_screen), std::move(action));
    const bool done = co_await std::move(reporting);
    co_return done;
  }

 private:
  void connectRevision() {
    m_revision =
        QObject::connect(m_store.get(), &TimelineRecordStore::revisionChanged, m_screen, [this] { m_redraw(); });
  }

  QObject* m_screen;
  QString m_family;
  QString m_prefix;
  std::function<void()> m_redraw;
  std::shared_ptr<Store> m_store;
  QMetaObject::Connection m_revision;
  bool m_loading = true;
};

}  // namespace diz::plugins
