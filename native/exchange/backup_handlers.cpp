#include "exchange/backup_handlers.h"

#include "crypto/key_backup.h"
#include "exchange/signing_handlers.h"
#include "handle/mirror_object.h"
#include "runtime/dispatcher.h"
#include "runtime/native_error.h"

namespace diz::native {

namespace {
crypto::KeyBackup& backupOf(const DizSpiegel& mirror) {
  crypto::KeyBackup* backup = mirror.as<MirrorObject>().backup();
  if (!backup) throw NativeError("Schlüsselsicherung ist in diesem Spiegel nicht verfügbar");
  return *backup;
}
}  // namespace

// The dispatcher moves the decoded arguments into the handlers: taken by value, they are not copied.
// NOLINTBEGIN(performance-unnecessary-value-param)
void registerBackupHandlers(Dispatcher& d) {
  d.registerHandler<78>([](DizSpiegel m) -> Bool { return backupOf(m).existsOnServer(); });
  d.registerHandler<84>([](DizSpiegel m) -> DizSicherungsStand { return backupOf(m).state(); });
  // Both halves of what a lost device needs: the backup and the signing identity. Either one
  // missing puts "FEHLT" into the text.
  d.registerHandler<79>([](DizSpiegel m) -> Text {
    return backupOf(m).statusText() + "; " + signingIdentityStatus(m.as<MirrorObject>());
  });
  // The account's signing keys go into the new default key and come back with the recovery key.
  d.registerHandler<80>([](DizSpiegel m, Opt<Text> passphrase) -> BackupSetupResult {
    BackupSetupResult result = backupOf(m).setUp(passphrase);
    keepSigningKeysUnder(m.as<MirrorObject>(), backupOf(m).secrets(), result.recoveryKey);
    return result;
  });
  d.registerHandler<83>([](DizSpiegel m, Text recoveryKey) -> U32 {
    const U32 restored = backupOf(m).restore(recoveryKey);
    takeSigningKeysFrom(m.as<MirrorObject>(), backupOf(m).secrets(), recoveryKey);
    return restored;
  });
  d.registerHandler<77>([](DizSpiegel m, Text oldSecret, Text newSecret) -> Unit {
    backupOf(m).moveToNewKey(oldSecret, newSecret);
    return {};
  });
  d.registerHandler<27>([](DizSpiegel m, Text replaced, List<Text> ringRoomIds) -> U32 {
    return backupOf(m).retire(replaced, ringRoomIds);
  });
  d.registerHandler<42>([](DizSpiegel m, Text recoveryKey, Text name, Text secret) -> Unit {
    backupOf(m).storeSecret(recoveryKey, name, secret);
    return {};
  });
  d.registerHandler<43>(
      [](DizSpiegel m, Text recoveryKey, Text name) -> Opt<Text> { return backupOf(m).readSecret(recoveryKey, name); });
}
// NOLINTEND(performance-unnecessary-value-param)

}  // namespace diz::native
