#pragma once

#include <QObject>

namespace diz::backend {

class RoomMirror;
class StateCache;

// One notice for any change of the rooms or their cached state, which screens answer by asking
// the rooms facade again.
class RoomsChanges : public QObject {
  Q_OBJECT

 public:
  RoomsChanges(RoomMirror& mirror, StateCache& cache);

 signals:
  void changed();
};

}  // namespace diz::backend
