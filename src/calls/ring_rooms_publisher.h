#pragma once

#include "backend/base/backend_clock.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace diz::backend {
class PreferencesStore;
class RoomsChanges;
class RoomMirror;
}  // namespace diz::backend

namespace diz::calls {

// The rooms in which calls ring, kept in the preference "diz_klingel_raeume" for the push worker:
// written 3 s after the rooms last changed, and only when the list changed.
class RingRoomsPublisher : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kPreferenceKey = "diz_klingel_raeume";
  static constexpr std::chrono::seconds kDelay{3};

  struct Parts {
    // The mirrored rooms; joined ones for which ringsInRoom holds are listed.
    std::function<QStringList()> ringingRooms;
    // Stores the list; throws when it cannot.
    std::function<void(const QStringList& rooms)> store;
    backend::Clock clock;
  };

  explicit RingRoomsPublisher(Parts parts, QObject* parent = nullptr);

  // Subscribes to the rooms' changes (once) and publishes 3 s from now.
  void start(backend::RoomsChanges& changes);
  void publish();
  void reset();
  bool isStarted() const { return bool(m_subscription); }
  QString lastPublished() const { return m_last; }

  // The account's rooms that ring, sorted.
  static QStringList ringingRoomsOf(const backend::RoomMirror& mirror);

 private:
  void schedule();

  Parts m_parts;
  QMetaObject::Connection m_subscription;
  quint64 m_timerGeneration = 0;
  QString m_last;
};

}  // namespace diz::calls
