#pragma once

// The sender's road to the server for tests and the benchmark: fetchAll and write through
// runNative on the native session, as the vault does for a ring without vault.

#include "backend/outbox/state_outbox_sender.h"
#include "backend/session/native_calls.h"
#include "backend/session/native_session_provider.h"

#include <QSet>

namespace diz::backend::testing {

// `lockedTypes`: writes of these types fail as a closed protected section would.
StateOutboxSender::VaultRoad nativeRoad(NativeSessionProvider& provider, const QSet<QString>* lockedTypes = nullptr);

}  // namespace diz::backend::testing
