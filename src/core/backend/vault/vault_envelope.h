#pragma once

#include "backend/base/json_fwd.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

namespace diz::backend {

// The vault envelope {"v": 1, "alg": "aes-256-gcm", "kid", "iv", "ct"} that replaces a
// protected state content: AES-256-GCM with a 12-byte nonce, a 16-byte tag after the
// ciphertext, and the room, type and state key as additional data.

// "v" an integer and "alg", "ct", "iv", "kid" texts; anything else is plain content.
bool isVaultEnvelope(const Json& content);

// The additional data: room + "|" + type + "|" + state key. When one of the three holds a "|"
// (or the text would otherwise be ambiguous), each "\" and "|" inside them is escaped with "\",
// so such an item never shares its bytes with another one; every item without "|" keeps the
// plain form.
QByteArray vaultAad(const QString& roomId, const QString& type, const QString& stateKey);

// The "com.diz." types that are never encrypted.
const QSet<QString>& vaultExemptStateTypes();

// A fresh nonce per call; throws ArgumentError "Vault-Schlüssel muss 32 Bytes haben"
// for another key length.
Json encryptStateContent(const Json& content, const QString& type, const QByteArray& key, const QString& kid,
                         const QString& roomId, const QString& stateKey);
// The same with a given nonce (fixed answers in tests, the benchmark's input).
Json encryptStateContentWithNonce(const Json& content, const QString& type, const QByteArray& key, const QString& kid,
                                  const QString& roomId, const QString& stateKey, const QByteArray& nonce);

// The content object; throws VaultDecryptException with the reason.
Json decryptEnvelope(const Json& envelope, const QString& type, const QByteArray& key, const QString& roomId,
                     const QString& stateKey);
// None instead of a failure, which goes to the developer log.
std::optional<Json> tryDecryptEnvelope(const Json& envelope, const QString& type, const QByteArray& key,
                                       const QString& roomId, const QString& stateKey);
// The two with the item's additional data already made (a reader that keys its cache by it).
Json decryptEnvelopeWithAad(const Json& envelope, const QByteArray& key, const QByteArray& aad);
std::optional<Json> tryDecryptEnvelopeWithAad(const Json& envelope, const QString& type, const QByteArray& key,
                                              const QString& stateKey, const QByteArray& aad);

}  // namespace diz::backend
