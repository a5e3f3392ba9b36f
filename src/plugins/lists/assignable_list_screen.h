#pragma once

// What the screens over a room's assignable lists (the shopping and to-do overviews and lists)
// share, whichever store they show. `AssignableListScreen` is the QML side: the room the screen
// shows (setting it takes the room's store), the one `changed` of every redraw and the count of
// redraws. `AssignableListStoreHold<Store>` is the store side: the room's store through the
// framework's `RoomStoreBinding`, its loading flag and the writes whose failure the snack bar
// shows. A screen derives from both, says how it takes the room's store (`showRoom`: load it, or
// follow the store a screen behind it loads) and draws its rows (`draw`); its own properties
// stay its own.

#include "plugins/framework/screens/room_store_binding.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace diz::plugins::lists {

class AssignableListScreen : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY roomIdChanged)

 public:
  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  // How often the screen was drawn.
  int redraws() const { return m_redraws; }

 signals:
  void roomIdChanged();
  void changed();

 protected:
  explicit AssignableListScreen(QObject* parent = nullptr);
  // The room's store for the room just set.
  virtual void showRoom(const QString& roomId) = 0;
  // The rows from the store as it is now.
  virtual void draw() = 0;
  // Draws and announces the change.
  void redraw();

  QString m_roomId;

 private:
  int m_redraws = 0;
};

template <class Store>
class AssignableListStoreHold {
 public:
  // The store the screen shows (the account's by default); loads it.
  void setStore(std::shared_ptr<Store> store) { m_binding.setStore(std::move(store)); }
  Store* store() const { return m_binding.store().get(); }
  bool loading() const { return m_binding.loading(); }
  // The write behind a button, awaitable for tests; a failure is shown, never passed on.
  QCoro::Task<bool> runWrite(std::function<QCoro::Task<void>(Store&)> write) {
    return m_binding.runWrite(std::move(write));
  }

 protected:
  // `screen` is the binding's context, `family` the store's key, `prefix` the start of the log
  // line of a store that cannot be opened; `redraw` runs on every revision of the store.
  AssignableListStoreHold(QObject* screen, const QString& family, const QString& prefix, std::function<void()> redraw)
      : m_binding(screen, family, prefix, std::move(redraw)) {}

  RoomStoreBinding<Store> m_binding;
};

}  // namespace diz::plugins::lists
