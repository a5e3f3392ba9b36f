// The operations that move an earlier installation's keys into a store (122, 125, 126). They take
// no handle: the store is named by its directory and key, and the work runs on the mirror of this
// process that has it open, whose device is the one the keys go to.
#pragma once

#include "runtime/native_types.h"

#include <string>

namespace diz::native {

class Dispatcher;
class MirrorObject;

void registerMigrationHandlers(Dispatcher& dispatcher);

// What the earlier installation pickled its inbound group sessions with: the build's setting, or,
// when that is empty, the earlier session's user id.
std::string legacyPickleKey(const std::string& earlierUserId);

// Operation 126 on an open mirror: each session unpickled with the earlier key, checked against
// its id and kept; afterwards every kept one is read back from the store and compared.
RatchetImportResult importLegacySessions(MirrorObject& mirror, const std::string& pickleKey,
                                         const List<RatchetSessionRecord>& sessions);

}  // namespace diz::native
