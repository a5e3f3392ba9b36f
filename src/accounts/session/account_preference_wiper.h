#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace diz::backend {
class PreferencesStore;
class SecureStore;
}  // namespace diz::backend

namespace diz::accounts {

// Removes what a signed-out account leaves in the device's stores: the listed preference keys
// and those with the listed prefixes, and five secure keys. The installation's id and
// credential and the per-account keys ("…_" + user id) stay.
class AccountPreferenceWiper {
 public:
  static const QStringList& preferenceKeys();
  static const QStringList& preferencePrefixes();
  static const QStringList& secureKeys();

  static QCoro::Task<void> wipe(backend::PreferencesStore& preferences, backend::SecureStore& secureStore);
};

}  // namespace diz::accounts
