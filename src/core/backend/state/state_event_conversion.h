#pragma once

#include "backend/base/json_fwd.h"
#include "backend/state/fetched_state_event.h"
#include "bridge/records.h"

#include <QString>

namespace diz::backend {

// Content text of the core as an object: {} when it is no object or no JSON at all.
Json objectContentOf(const QString& contentJson);
// A state event of the core as the state cache keeps it.
FetchedStateEvent fetchedStateEventOf(const bridge::StateEventRecord& record);

}  // namespace diz::backend
