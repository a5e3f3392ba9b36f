/*
 * Flattens a user record into a map whose four keys are present even when the name or picture is
 * missing.
 */
#include "elements/user_tile_entry.h"

namespace diz::elements {

QVariantMap userTileEntry(const backend::DizUser& user) {
  return {{QStringLiteral("userId"), user.userId},
          {QStringLiteral("displayName"), user.displayName.value_or(QString())},
          {QStringLiteral("avatarUrl"), user.avatarUrl ? user.avatarUrl->toString() : QString()},
          {QStringLiteral("deleted"), user.accountDeleted}};
}

}  // namespace diz::elements
