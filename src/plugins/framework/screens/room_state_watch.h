#pragma once

// How a plugin screen stays live while others edit: it names the state event types it shows,
// listens to the room change notices (the sync loop's, and a state fill's that landed) while it
// is shown, and rebuilds when a notice names one of its types. The rebuild reads the room state
// afresh, so it is the reload. Several matching notices before the event loop comes round give
// one rebuild.

#include "backend/mirror/room_change.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace diz::backend {
class RoomMirror;
}

namespace diz::plugins {

class RoomStateWatch {
 public:
  // `screen` is the screen's controller: once it is gone, or the watch was cancelled, nothing
  // rebuilds. The watched types are fixed for the screen's life.
  RoomStateWatch(QObject* screen, QStringList watchedTypes, std::function<void()> rebuild);
  ~RoomStateWatch();
  RoomStateWatch(const RoomStateWatch&) = delete;
  RoomStateWatch& operator=(const RoomStateWatch&) = delete;

  const QStringList& watchedTypes() const { return m_types; }
  // The rooms the screen shows; notices of other rooms are then dropped without a rebuild (what
  // the screen shows would stay the same). Empty: a watched type of any room rebuilds.
  void setRooms(QSet<QString> rooms) { m_rooms = std::move(rooms); }

  // Cancels the subscription there is, then subscribes afresh to the installed account's notices;
  // fails with the backend's state error when none is installed (and then holds none).
  void watchChanges();
  void watchChanges(backend::RoomMirror& mirror);
  // At the screen's close: later notices reach nothing.
  void cancel();
  bool subscribed() const { return static_cast<bool>(m_subscription); }

  // One notice: a rebuild is asked when the screen is still shown and a watched type changed.
  void onNotice(const backend::RoomChange& change);
  // Rebuilds asked so far (each one a pass of the event loop).
  int rebuildsAsked() const { return m_asked; }

 private:
  QPointer<QObject> m_screen;
  QStringList m_types;
  QSet<QString> m_typeSet;
  QSet<QString> m_rooms;
  std::function<void()> m_rebuild;
  QMetaObject::Connection m_subscription;
  // Receives the queued rebuild; goes with the watch, and with it every rebuild still queued.
  std::unique_ptr<QObject> m_context;
  bool m_pending = false;
  int m_asked = 0;
};

// A plugin write the server refused (`writeKey`: room id "|" type "|" state key): the reads no
// longer hold it, so the screens of the room and type rebuild from the server's state, and the
// user reads in the snack bar that the change was not saved. A call's state is left to the call.
// The start's refusal slot calls it.
void showRefusedWrite(const QString& writeKey);
// The snack bar's text, in the current language.
QString refusedWriteText();

}  // namespace diz::plugins
