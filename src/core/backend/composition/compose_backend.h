#pragma once

#include <QString>

namespace diz::backend {

class StateOutbox;

// Builds the backend, wires it to the shared caches and to the account held by MirrorService,
// fills the backend's own slots and installs it. Each call installs a new backend that
// replaces the earlier one. Does no input or output and does not fail.
void composeBackend(QString homeServer);

// The app-wide outbox, created on first use and never replaced.
StateOutbox& appStateOutbox();

// The debug note for encrypted items in a ring whose vault switch is off.
QString vaultContradictionNote(const QString& ringId, const QString& eventType, int count);

}  // namespace diz::backend
