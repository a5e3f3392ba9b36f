/*
 * Looks a switch up under the account's key, then under the plain base key, then falls back to the
 * default, carrying a value found under the base key over to the account.
 */
#include "shared/user_prefs.h"

#include "backend/storage/preferences_store.h"
#include "base/diz_error.h"
#include "log/dev_log.h"

namespace diz::shared {

QString perAccountKey(const QString& baseKey, const QString& userId) { return baseKey + QLatin1Char('_') + userId; }

namespace {

std::optional<bool> readBool(const backend::PreferencesStore& preferences, const QString& key) {
  // Tells a missing key, which is normal, from a value that is there but not a bool, which throws.
  if (!preferences.contains(key)) return std::nullopt;
  const std::optional<bool> value = preferences.getBool(key);
  if (!value) throw DizError(QStringLiteral("Einstellung %1 ist kein Wahrheitswert").arg(key));
  return value;
}

}  // namespace

bool readUserPref(backend::PreferencesStore& preferences, const QString& baseKey, const std::optional<QString>& userId,
                  bool defaultValue) {
  if (!userId || userId->isEmpty()) return defaultValue;
  const QString accountKey = perAccountKey(baseKey, *userId);
  // Tests whether a value exists, not what it is: a stored false is an answer and ends the search.
  if (const std::optional<bool> own = readBool(preferences, accountKey)) return *own;
  const std::optional<bool> shared = readBool(preferences, baseKey);
  if (!shared) return defaultValue;
  // The copy is a convenience for the next read; a failed write leaves the answer as it is.
  try {
    preferences.setBool(accountKey, *shared);
  } catch (const DizError& error) {
    log::devLog(QStringLiteral("Einstellungen"), accountKey + QStringLiteral(" nicht übernommen: ") + error.message());
  }
  return *shared;
}

}  // namespace diz::shared
