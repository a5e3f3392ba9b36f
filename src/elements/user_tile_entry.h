#pragma once

#include "backend/base/backend_models.h"

#include <QVariantMap>

namespace diz::elements {

// A user as UserTile takes it: {"userId", "displayName", "avatarUrl", "deleted"}, the absent
// name and picture as empty texts.
QVariantMap userTileEntry(const backend::DizUser& user);

}  // namespace diz::elements
