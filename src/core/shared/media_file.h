#pragma once

// The encrypted file format of the app's private files: "VYNMEDIA", a 12-byte nonce, the
// AES-256-GCM ciphertext and its 16-byte tag, with the file's name as authenticated data. Files
// of earlier versions (a 16-byte counter block, then AES-256-CTR over the PKCS#7-padded
// plaintext, no name binding, no tag) are still read, and rewritten in the current layout.

#include <QByteArray>
#include <QString>

#include <functional>

namespace diz::shared {

constexpr int kMediaKeyBytes = 32;

// The file's bytes in the current layout under a fresh nonce. A key of another length throws
// ArgumentError "Dateischlüssel muss 32 Bytes haben".
QByteArray encryptFileBytes(const QString& name, const QByteArray& plaintext, const QByteArray& key);
// At least magic and nonce long and beginning with the magic.
bool hasMediaMagic(const QByteArray& fileBytes);
// The plaintext of a file in either layout; throws MediendateiKaputt when it cannot be read (a
// tampered, truncated or renamed file never yields plaintext). After reading the older layout it
// calls onOldLayout (when set).
QByteArray decodeFile(const std::function<void()>& onOldLayout, const QString& name, const QByteArray& fileBytes,
                      const QByteArray& key);

// Reads the file `name` in `folder` and answers its plaintext. A file still in the older layout
// is then written again in the current one (atomically); when that fails, "[Medien] Umschreiben
// von <name> fehlgeschlagen: <error>" goes to the developer log and the old file stays. Throws
// MediendateiKaputt for an unreadable content and DizError when the file cannot be opened.
QByteArray readMediaFile(const QString& folder, const QString& name, const QByteArray& key);
// Writes the file `name` in `folder` atomically in the current layout; throws DizError.
void writeMediaFile(const QString& folder, const QString& name, const QByteArray& plaintext, const QByteArray& key);

// The name with every character but ASCII letters, digits, "_", "." and "-" replaced by "_", one
// per UTF-16 code unit.
QString sanitizeFileName(const QString& name);
// The first 16 hex digits of SHA-256 over the key text, to compare installations without
// showing the key.
QString keyFingerprint(const QString& keyText);

}  // namespace diz::shared
