#pragma once

#include <QSet>
#include <QString>

namespace diz::backend {

class RoomMirror;
class RoomStateFill;
class StateCache;

// Who may send which event: the own rank in the room against the level the room's
// m.room.power_levels asks for the type. Every check is counted in the DebugLog; each refusal
// is noted once per room, type and kind.
class PowerLevelCheck {
 public:
  PowerLevelCheck(RoomMirror& mirror, StateCache& cache, RoomStateFill& fill);

  // Whether the own rank allows the event; false while the power levels are not known, which
  // starts their fill.
  bool canWrite(const QString& roomId, const QString& type, bool isStateEvent);

 private:
  void noteRefusal(const QString& roomId, const QString& type, bool isStateEvent, qint64 ownLevel, bool levelKnown,
                   qint64 required, bool isMember);

  RoomMirror& m_mirror;
  StateCache& m_cache;
  RoomStateFill& m_fill;
  // room id + "|" + type + "|" + "true" (state event) or "false"
  QSet<QString> m_loggedRefusals;
};

}  // namespace diz::backend
