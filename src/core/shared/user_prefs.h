#pragma once

#include <QString>

#include <optional>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::shared {

// A switch kept per signed-in account: base key + "_" + user id.
QString perAccountKey(const QString& baseKey, const QString& userId);

// The account's switch; without a user id the default, unread. A value still under the plain base
// key (from before accounts were kept apart) is copied to the account's key once; the base key
// stays. A value of another type under either key is a programming error and throws DizError.
bool readUserPref(backend::PreferencesStore& preferences, const QString& baseKey, const std::optional<QString>& userId,
                  bool defaultValue);

}  // namespace diz::shared
