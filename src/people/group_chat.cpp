/*
 * Creates an encrypted, non-direct group room through the rooms facade of the installed account's
 * graph and returns its id.
 */
#include "people/group_chat.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"

#include <memory>

namespace diz::people {

QCoro::Task<QString> createGroupChat(QString name, QStringList invitees, std::optional<QString> description) {
  // Shared ownership for the whole coroutine: the graph and its facade stay alive while the
  // creation is suspended, even if the backend lets go of them.
  const std::shared_ptr<backend::AccountGraph> graph = backend::DizBackend::instance().graph().shared_from_this();
  backend::NewRoomOptions options;
  options.name = std::move(name);
  options.topic = std::move(description);
  options.invitees = std::move(invitees);
  options.encrypted = true;
  options.isDirect = false;
  QCoro::Task<QString> create = graph->roomsFacade().createRoom(std::move(options));
  QString roomId = co_await std::move(create);
  co_return roomId;
}

}  // namespace diz::people
