#pragma once

#include <QString>

#include <optional>

namespace diz::backend {

class RoomMirror;
class RoomStateAccess;

// Tells screens whether a room lies in a protected section: its section ring, never a space or
// room ring. Reads go through RoomStateAccess, so own writes count at once.
class VaultRingLocator {
 public:
  VaultRingLocator(RoomStateAccess& access, const RoomMirror& rooms) : m_access(access), m_rooms(rooms) {}

  std::optional<QString> findRing(const QString& roomId) const;
  bool isProtected(const QString& roomId) const { return findRing(roomId).has_value(); }

 private:
  RoomStateAccess& m_access;
  const RoomMirror& m_rooms;
};

}  // namespace diz::backend
