#pragma once

// Shortcuts to the installed backend. Each fails with the backend's state error when none is
// installed.

#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace diz::backend {

class AccountDataStore;
class MediaService;
class RoomMirror;

MediaService& backendMediaService();
AccountDataStore& backendAccountData();

// {"authorization": "Bearer <token>"}; empty while there is no token. For requests to the
// account's own home server only.
QMap<QString, QString> matrixAuthHeader();

// "badge_cache_" + own user id, the preference key of the verification-badge cache; none while
// signed out.
std::optional<QString> badgeCacheKey();

// Both sets hold the same elements.
template <class T>
bool setsEqual(const QSet<T>& a, const QSet<T>& b) {
  if (a.size() != b.size()) return false;
  for (const T& element : b) {
    if (!a.contains(element)) return false;
  }
  return true;
}

// Whether the room mirror has loaded its room list.
bool roomsLoadedPredicate(const RoomMirror& mirror);

}  // namespace diz::backend
