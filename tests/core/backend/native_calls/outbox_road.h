#pragma once

// The sender's road to the server for tests and the benchmark: fetchAll and write through
// runNative on the native session, as the vault does for a ring without vault.

#include "native_calls.h"
#include "native_session_provider.h"
#include "state_outbox_sender.h"

#include <QSet>

namespace diz::backend::testing {

// `lockedTypes`: writes of these types fail as a closed protected section would.
StateOutboxSender::VaultRoad nativeRoad(NativeSessionProvider& provider, const QSet<QString>* lockedTypes = nullptr);

}  // namespace diz::backend::testing
