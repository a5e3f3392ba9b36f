/*
 * Turns on encryption in the account's direct chats that lack it. start() runs one pass at once
 * and another on every room change; a pass walks a copy of the mirrored rooms, filters them
 * through qualifies() and awaits enableEncryption() for one room at a time. Passes can overlap, so
 * they share m_handled, which keeps two of them from taking the same room.
 */
#include "chat/dm_encryption_retrofit.h"

#include "backend/base/backend_models.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "log/dev_log.h"

#include <QObject>

namespace diz::chat {

DmEncryptionRetrofit::DmEncryptionRetrofit(backend::AccountGraph& graph) : m_graph(graph) {}

DmEncryptionRetrofit::~DmEncryptionRetrofit() { QObject::disconnect(m_subscription); }

DmEncryptionRetrofit& DmEncryptionRetrofit::of(backend::AccountGraph& graph) {
  if (DmEncryptionRetrofit* made = graph.kept<DmEncryptionRetrofit>()) return *made;
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return graph.keep(std::make_shared<DmEncryptionRetrofit>(graph));
}

bool DmEncryptionRetrofit::qualifies(const backend::DizRoom& room) {
  return room.isDirect && !room.isEncrypted && room.membership == backend::DizMembership::join &&
         room.joinedMemberCount >= 2 && room.ownPowerLevel >= 50;
}

void DmEncryptionRetrofit::start() {
  // Without this disconnect a second start() would leave two subscriptions and run two passes per
  // change.
  QObject::disconnect(m_subscription);
  m_subscription = QObject::connect(&m_graph.roomsFacade().changes(), &backend::RoomsChanges::changed,
                                    &m_graph.roomsFacade().changes(), [this] { backend::startDetached(run()); });
  backend::startDetached(run());
}

QCoro::Task<void> DmEncryptionRetrofit::run() {
  // The pass runs detached, so this strong reference keeps the graph alive across each co_await.
  const std::shared_ptr<backend::AccountGraph> anchor = m_graph.shared_from_this();
  const backend::RoomMirror& mirror = m_graph.roomMirror();
  const QList<backend::DizRoom> rooms = mirror.isLoaded() ? mirror.rooms() : QList<backend::DizRoom>();
  for (const backend::DizRoom& room : rooms) {
    if (!qualifies(room) || m_handled.contains(room.roomId)) continue;
    // Marked before the await: a change arriving meanwhile starts another pass, which must find
    // the id here.
    m_handled.insert(room.roomId);
    std::optional<QString> failure;
    try {
      co_await m_graph.roomsFacade().enableEncryption(room.roomId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = backend::errorText(std::current_exception());
    }
    if (failure) {
      // A failed room is free again, so the next pass retries it; a success stays marked until
      // reset().
      m_handled.remove(room.roomId);
      log::devLog(QStringLiteral("[DmEncryption] retrofit failed for ") + room.roomId + QStringLiteral(": ") +
                  *failure);
    } else {
      log::devLog(QStringLiteral("[DmEncryption] retrofitted ") + room.roomId);
    }
  }
}

void DmEncryptionRetrofit::reset() {
  QObject::disconnect(m_subscription);
  m_subscription = {};
  m_handled.clear();
}

}  // namespace diz::chat
