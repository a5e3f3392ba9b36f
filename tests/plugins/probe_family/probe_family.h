#pragma once

// A plugin family as the next one would be written, in its own folder: one personal tool with
// its catalog row, its screen and its row of the translation table, all handed over by its one
// registration function.

#include "plugins/framework/family_registry.h"

#include <QString>

namespace diz::testing::probe_family {

inline const QString kToolId = QStringLiteral("probe_family");

void registerFamily(plugins::FamilyRegistry& registry);

}  // namespace diz::testing::probe_family
