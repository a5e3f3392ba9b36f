/*
 * Builds the users the profile tests hand out; a name or avatar that is not given leaves that
 * field as the model made it.
 */
#pragma once

#include "backend/base/backend_models.h"
#include "test_text.h"

#include <QUrl>

#include <optional>

namespace diz::profile::testing {

inline backend::DizUser user(const char* id, std::optional<const char*> name = std::nullopt,
                             std::optional<const char*> avatar = std::nullopt) {
  backend::DizUser made;
  made.userId = s(id);
  if (name) made.displayName = s(*name);
  if (avatar) made.avatarUrl = QUrl(s(*avatar));
  return made;
}

}  // namespace diz::profile::testing
