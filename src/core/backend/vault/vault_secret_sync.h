#pragma once

#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace diz::backend {

// The name under which a ring is kept in the account's secret storage.
QString vaultSecretName(const QString& ringId);
// 44 to 64 Base58 characters once blanks are removed: the form of a backup recovery key, as
// opposed to a passphrase, which the secret storage cannot open.
bool isRecoveryKeyText(const QString& text);

// The secret, or none when it does not exist, there is no handle, the key is a passphrase or
// the native core failed (each counted under "vault:geheimnisHolen").
QCoro::Task<std::optional<QString>> readVaultSecret(std::optional<bridge::DizSpiegel> handle, QString name,
                                                    QString recoveryKey);
// Stores the secret; fails with the state error "Vault: kein Weg zum Geheimspeicher" on the
// same grounds (counted under "vault:geheimnisAblegen").
QCoro::Task<void> storeVaultSecret(std::optional<bridge::DizSpiegel> handle, QString name, QString value,
                                   QString recoveryKey);

}  // namespace diz::backend
