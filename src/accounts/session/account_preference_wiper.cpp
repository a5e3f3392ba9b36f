#include "accounts/session/account_preference_wiper.h"

#include "backend/storage/preferences_store.h"
#include "backend/storage/secure_store.h"

#include <algorithm>

namespace diz::accounts {

const QStringList& AccountPreferenceWiper::preferenceKeys() {
  static const QStringList keys{
      QString::fromUtf8("bg_access_token"),
      QString::fromUtf8("bg_user_id"),
      QString::fromUtf8("bg_sync_since"),
      QString::fromUtf8("localAvatarPath"),
      QString::fromUtf8("bereiche_eingeklappt"),
      QString::fromUtf8("servicekanal_abgewiesen"),
      QString::fromUtf8("servicekanal_beigetreten"),
      QString::fromUtf8("selbst_verlassen"),
      QString::fromUtf8("feed_room_ids"),
      QString::fromUtf8("feed_notifications_enabled"),
      QString::fromUtf8("ntfy_last_msg_id"),
      QString::fromUtf8("ntfy_badge_count"),
      QString::fromUtf8("diz_megolm_sitzungen"),
      QString::fromUtf8("diz_notif_preview_cache"),
      QString::fromUtf8("diz_notified_event_ids"),
      QString::fromUtf8("diz_notif_room_counts"),
      QString::fromUtf8("ntfy_topic_uuid"),
      QString::fromUtf8("ntfy_topic_konto"),
      // The sessions moved from the earlier database into this account's native store.
      QString::fromUtf8("diz_umgezogene_sitzungen"),
      // The device copy of the account's notification preview mode.
      QString::fromUtf8("diz_notification_preview_mode"),
  };
  return keys;
}

const QStringList& AccountPreferenceWiper::preferencePrefixes() {
  static const QStringList prefixes{QString::fromUtf8("ignored_events_"), QString::fromUtf8("mute_until_"),
                                    QString::fromUtf8("note_draft_"), QString::fromUtf8("localAvatarPath_")};
  return prefixes;
}

const QStringList& AccountPreferenceWiper::secureKeys() {
  static const QStringList keys{QString::fromUtf8("anfragen_verworfen"), QString::fromUtf8("diz_bg_access_token"),
                                QString::fromUtf8("servicekanal_abgewiesen"),
                                QString::fromUtf8("servicekanal_beigetreten"), QString::fromUtf8("selbst_verlassen"),
                                // The local verifier of the account password (PasswordVerifier).
                                QString::fromUtf8("diz_besitzer_pruefung")};
  return keys;
}

QCoro::Task<void> AccountPreferenceWiper::wipe(backend::PreferencesStore& preferences,
                                               backend::SecureStore& secureStore) {
  try {
    for (const QString& key : preferences.keys()) {
      const bool prefixed = std::any_of(preferencePrefixes().begin(), preferencePrefixes().end(),
                                        [&key](const QString& prefix) { return key.startsWith(prefix); });
      if (prefixed || preferenceKeys().contains(key)) preferences.remove(key);
    }
  } catch (...) {
    // The first failure ends the preference part; the secure keys are still removed.
  }
  for (const QString& key : secureKeys()) {
    try {
      co_await secureStore.remove(key);
    } catch (...) {
      // Each secure key on its own: one that cannot be removed leaves the others to go.
    }
  }
}

}  // namespace diz::accounts
