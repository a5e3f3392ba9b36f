/*
 * Writes the plain module entries of a space and its visible channels once more through the
 * room-state door, where the vault seals them. The vault must already be on, which is why the
 * activation awaits that step first.
 */
#include "spaces/settings/space_data_encryption.h"

#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_envelope.h"
#include "chats/visible_channels.h"

namespace diz::spacesettings {

QCoro::Task<int> reencryptSpaceData(QString spaceId) {
  // The account stays while its entries are written, even when it signs out meanwhile.
  const std::shared_ptr<backend::AccountGraph> graph = backend::DizBackend::instance().graph().shared_from_this();
  // The space comes first; the test below keeps a room from being handled twice.
  QStringList roomIds{spaceId};
  for (const backend::DizRoom& channel : chatlist::visibleChannelsOfSpace(spaceId)) {
    if (!roomIds.contains(channel.roomId)) roomIds.append(channel.roomId);
  }
  int written = 0;
  for (const QString& roomId : roomIds) {
    // A channel with its own ring (a protected section) is not the space's data.
    if (graph->roomVault().ringIdFor(roomId) != spaceId) continue;
    // No failure is caught: the first read or write that throws ends the run, and what was written
    // before stays.
    const QList<backend::FetchedStateEvent> events = co_await graph->roomStateAccess().fetchStateLog(roomId);
    for (const backend::FetchedStateEvent& event : events) {
      if (!event.type.startsWith(QStringLiteral("com.diz."))) continue;
      // Sealed entries are passed over, so a run after a failed one takes up only what is still
      // plain. Emptied entries stay empty.
      if (!event.content.is_object() || event.content.empty() || backend::isVaultEnvelope(event.content)) continue;
      if (!graph->roomVault().isProtectedStateType(spaceId, event.type, event.content)) continue;
      co_await graph->roomStateAccess().writeState(roomId, event.type, event.stateKey, event.content, spaceId);
      ++written;
    }
  }
  co_return written;
}

}  // namespace diz::spacesettings
