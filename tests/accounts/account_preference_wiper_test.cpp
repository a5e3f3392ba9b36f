// What sign-out removes from the device's stores and what it keeps.

#include "accounts/session/account_preference_wiper.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "test_text.h"

using diz::accounts::AccountPreferenceWiper;
using diz::backend::InMemorySecureStore;
using diz::backend::PreferencesStore;
using diz::testing::runTask;

namespace {

// Fills a preferences store backed by a JSON file and an in-memory secure store, runs the account
// wipe over both and compares what is left with two key lists. The wipe is a coroutine, so runTask
// has to finish it before the stores are read. The second test repeats this with the secure store
// out of reach.
TEST(AccountPreferenceWiper, RemovesTheAccountsKeysAndKeepsTheInstallations) {
  QTemporaryDir dir;
  PreferencesStore prefs(dir.filePath(s("preferences.json")));
  InMemorySecureStore secure;
  // Some of these keys end in a room or user id, such as mute_until_!r:x, so the wipe has to find
  // them by their beginning and not by a fixed full name.
  const QStringList gone{s("bg_access_token"),          s("ntfy_topic_konto"),
                         s("mute_until_!r:x"),          s("note_draft_!a:x"),
                         s("ignored_events_!b:x"),      s("diz_notif_room_counts"),
                         s("localAvatarPath"),          s("localAvatarPath_@anna:x"),
                         s("diz_umgezogene_sitzungen"), s("diz_notification_preview_mode")};
  // xmute_until_ contains a wiped beginning but does not start with it, so it must stay: a match
  // anywhere in the key would fail here.
  const QStringList kept{s("diz_install_id"),
                         s("diz_client_kennung_spiegel"),
                         s("diz_client_beleg_spiegel"),
                         s("sendReadReceipts_@anna:x"),
                         s("xmute_until_"),
                         s("diz_homeserver")};
  for (const QString& key : gone + kept) prefs.setString(key, s("1"));
  for (const QString& key : AccountPreferenceWiper::secureKeys()) runTask(secure.write(key, s("geheim")));
  // This key must stay out of secureKeys(), as it is the one entry expected to outlive the wipe.
  runTask(secure.write(s("diz_client_beleg"), s("bleibt")));

  runTask(AccountPreferenceWiper::wipe(prefs, secure));
  for (const QString& key : gone) EXPECT_FALSE(prefs.contains(key)) << key.toStdString();
  for (const QString& key : kept) EXPECT_TRUE(prefs.contains(key)) << key.toStdString();
  EXPECT_EQ(secure.entries().keys(), QStringList{s("diz_client_beleg")});
  // The file holds it too.
  EXPECT_FALSE(PreferencesStore(dir.filePath(s("preferences.json"))).contains(s("mute_until_!r:x")));
}

TEST(AccountPreferenceWiper, AnUnreachableSecureStoreStillWipesThePreferences) {
  QTemporaryDir dir;
  PreferencesStore prefs(dir.filePath(s("preferences.json")));
  InMemorySecureStore secure;
  // An error from the store must not leave wipe(): it would end the test before the preferences
  // are checked.
  secure.setReachable(false);
  prefs.setString(s("feed_room_ids"), s("x"));
  runTask(AccountPreferenceWiper::wipe(prefs, secure));
  EXPECT_FALSE(prefs.contains(s("feed_room_ids")));
}

}  // namespace
