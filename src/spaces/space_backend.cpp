/*
 * Gives the space operations short ways to the installed backend and two small helpers for power
 * levels and server names. The accessors look the backend up on every call and hand out references
 * without ownership, so a caller that waits should fetch them again afterwards.
 */
#include "spaces/space_backend.h"

#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"

#include <memory>

namespace diz::rooms {

backend::AccountGraph& spaceGraph() { return backend::DizBackend::instance().graph(); }

backend::RoomStateAccess& spaceState() { return backend::DizBackend::instance().roomStateAccess(); }

backend::RoomsFacade& spaceRooms() { return backend::DizBackend::instance().roomsFacade(); }

QString spaceOwnUserId() { return spaceGraph().mirrorService().userId().value_or(QString()); }

const backend::Clock& spaceClock() { return spaceGraph().clock(); }

QCoro::Task<void> pauseFor(std::chrono::milliseconds delay) {
  // A copy: the frame holds it across the wait, whatever happens to the account meanwhile.
  const backend::Clock clock = spaceClock();  // NOLINT(performance-unnecessary-copy-initialization)
  co_await backend::OneShot::wait(std::make_shared<backend::OneShot>(), clock, delay);
}

std::optional<Json> powerLevelsOf(const QString& roomId) {
  std::optional<Json> levels = spaceState().readState(roomId, QStringLiteral("m.room.power_levels"), QString());
  // A missing event and a content that is no object look the same to the caller; an error thrown
  // by the read passes through.
  if (!levels || !levels->is_object()) return std::nullopt;
  return levels;
}

std::optional<QString> serverNameOf(const QString& id) {
  const qsizetype colon = id.indexOf(QLatin1Char(':'));
  // The first colon splits, so a port stays: "!abc:example.org:8448" gives "example.org:8448". An
  // id ending in its colon gives none.
  if (colon < 0 || colon + 1 >= id.size()) return std::nullopt;
  return id.mid(colon + 1);
}

}  // namespace diz::rooms
