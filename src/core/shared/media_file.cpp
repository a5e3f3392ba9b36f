/*
 * Encrypts, decrypts and stores files under a 32-byte key, reading two layouts and writing one.
 * The leading magic decides the path: with it the body goes through gcmOpenInPlace, without it
 * through ctrDecrypt. readMediaFile opens the current layout itself and hands other content to
 * decodeFile, whose callback tells it to write the plaintext back through writeMediaFile. The
 * cipher helpers report failures as DizError, which the reading functions turn into
 * MediendateiKaputt.
 */
#include "shared/media_file.h"

#include "backend/base/backend_errors.h"
#include "base/diz_error.h"
#include "log/dev_log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace diz::shared {

namespace {

const QByteArray kMagic = QByteArrayLiteral("VYNMEDIA");
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr int kCounterBytes = 16;
constexpr int kBlockBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() {
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) throw DizError(QStringLiteral("OpenSSL: kein Chiffrierkontext"));
  return context;
}

// OpenSSL takes the key as a bare pointer without a length, so a shorter key would be read past
// its end. The entry points check this before their try blocks, so a wrong key length is not
// reported as a broken file.
void requireKey(const QByteArray& key) {
  if (key.size() != kMediaKeyBytes) throw ArgumentError(QStringLiteral("Dateischlüssel muss 32 Bytes haben"));
}

const unsigned char* bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }
// The mutable overload goes through data(), which detaches a shared QByteArray; the pointer holds
// until the array is next resized or detached.
unsigned char* bytes(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }

// Throws the reason as a plain text; the callers wrap it in their error.
void ensure(bool ok, const char* reason) {
  if (!ok) throw DizError(QString::fromUtf8(reason));
}

// Decrypts `sealed` (ciphertext and tag) in place and cuts the tag off, so a file's body needs
// no second buffer; on any failure the buffer's content is no plaintext the caller may use.
void gcmOpenInPlace(const QString& name, const unsigned char* nonce, QByteArray& sealed, const QByteArray& key) {
  ensure(sealed.size() >= kTagBytes, "Datei kürzer als ihr Prüfwert");
  // The tag is the last 16 bytes: a 116-byte input has 100 bytes of ciphertext, and a 16-byte one
  // is an empty plaintext with its tag.
  const qsizetype cipherLength = sealed.size() - kTagBytes;
  const QByteArray aad = name.toUtf8();
  const CipherContext context = newContext();
  unsigned char* body = bytes(sealed);
  int length = 0;
  ensure(EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1, "GCM nicht verfügbar");
  ensure(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1, "Nonce abgelehnt");
  ensure(EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key), nonce) == 1, "Schlüssel abgelehnt");
  // A null output buffer feeds the name in as authenticated data. It must be the very name used
  // for encryption, so a file renamed on disk no longer opens; the folder is not part of it.
  ensure(EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(aad), static_cast<int>(aad.size())) == 1,
         "Name nicht angenommen");
  // The tag is set before the body is overwritten by its plaintext.
  ensure(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, body + cipherLength) == 1,
         "Prüfwert abgelehnt");
  // GCM works as a stream, so input and output may be the same buffer. This call also replaces the
  // name's byte count that the previous update left in length.
  ensure(EVP_DecryptUpdate(context.get(), body, &length, body, static_cast<int>(cipherLength)) == 1,
         "Entschlüsselung fehlgeschlagen");
  int finalLength = 0;
  // Nothing of the plaintext leaves before the tag matched.
  ensure(EVP_DecryptFinal_ex(context.get(), body + length, &finalLength) == 1, "Authentifizierung fehlgeschlagen");
  sealed.resize(length + finalLength);
}

// Gives each failure of the current layout one error type, with the failed step's text in
// brackets.
backend::MediendateiKaputt currentLayoutBroken(const DizError& cause) {
  return backend::MediendateiKaputt(QStringLiteral("Prüfwert passt nicht (") + cause.message() + QLatin1Char(')'));
}

// Needs input that passed hasMediaMagic, so that at least 20 bytes exist: the nonce is at offset 8
// and the sealed part starts at 20. The sealed part is a copy, which leaves the caller's bytes
// untouched.
QByteArray gcmDecrypt(const QString& name, const QByteArray& fileBytes, const QByteArray& key) {
  QByteArray sealed = fileBytes.mid(kMagic.size() + kNonceBytes);
  gcmOpenInPlace(name, bytes(fileBytes) + kMagic.size(), sealed, key);
  return sealed;
}

QByteArray ctrDecrypt(const QByteArray& fileBytes, const QByteArray& key) {
  const qsizetype cipherLength = fileBytes.size() - kCounterBytes;
  // The padding adds at least one byte, so even an empty plaintext filled a whole block and the
  // smallest valid file has 32 bytes. Excluding zero here also makes the later padded.back()
  // valid.
  ensure(cipherLength > 0 && cipherLength % kBlockBytes == 0, "Länge kein Vielfaches von 16");
  const CipherContext context = newContext();
  // The first 16 bytes of the file are the initial counter block.
  ensure(EVP_DecryptInit_ex(context.get(), EVP_aes_256_ctr(), nullptr, bytes(key), bytes(fileBytes)) == 1,
         "CTR nicht verfügbar");
  QByteArray padded(cipherLength, Qt::Uninitialized);
  int length = 0;
  ensure(EVP_DecryptUpdate(context.get(), bytes(padded), &length, bytes(fileBytes) + kCounterBytes,
                           static_cast<int>(cipherLength)) == 1,
         "Entschlüsselung fehlgeschlagen");
  int finalLength = 0;
  ensure(EVP_DecryptFinal_ex(context.get(), bytes(padded) + length, &finalLength) == 1,
         "Entschlüsselung fehlgeschlagen");
  padded.resize(length + finalLength);
  // The last byte tells how many padding bytes there are, each holding that same number. A 20-byte
  // plaintext was padded with twelve bytes of value 12 to 32, and chopping 12 gives back 20; a
  // 16-byte plaintext carries a full block of sixteen.
  const int pad = static_cast<unsigned char>(padded.back());
  ensure(pad >= 1 && pad <= kBlockBytes && pad <= padded.size(), "Auffüllung ungültig");
  for (qsizetype i = padded.size() - pad; i < padded.size(); ++i) {
    ensure(static_cast<unsigned char>(padded[i]) == pad, "Auffüllung ungültig");
  }
  padded.chop(pad);
  return padded;
}

}  // namespace

QByteArray encryptFileBytes(const QString& name, const QByteArray& plaintext, const QByteArray& key) {
  requireKey(key);
  QByteArray nonce(kNonceBytes, Qt::Uninitialized);
  // GCM must not see the same nonce twice under one key, so each call draws a new one, and
  // encrypting the same content again gives different bytes.
  if (RAND_bytes(bytes(nonce), kNonceBytes) != 1) throw DizError(QStringLiteral("Zufallsquelle nicht verfügbar"));
  const QByteArray aad = name.toUtf8();
  const CipherContext context = newContext();
  int length = 0;
  QByteArray out = kMagic + nonce;
  // Sized once for all parts: 100 bytes of plaintext give 8 + 12 + 100 + 16 = 136. The write
  // pointer is taken after this, as resizing may move the buffer.
  out.resize(kMagic.size() + kNonceBytes + plaintext.size() + kTagBytes);
  unsigned char* cipherStart = bytes(out) + kMagic.size() + kNonceBytes;
  // The order is fixed by OpenSSL: nonce length before nonce, name before content, tag after the
  // final call. The chain stops at the first failure. GCM ciphertext is as long as the plaintext,
  // so the tag goes directly behind it.
  const bool ok =
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
      EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(nonce)) == 1 &&
      EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(aad), static_cast<int>(aad.size())) == 1 &&
      EVP_EncryptUpdate(context.get(), cipherStart, &length, bytes(plaintext), static_cast<int>(plaintext.size())) ==
          1 &&
      EVP_EncryptFinal_ex(context.get(), cipherStart + length, &length) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, cipherStart + plaintext.size()) == 1;
  if (!ok) throw DizError(QStringLiteral("Verschlüsselung fehlgeschlagen"));
  return out;
}

bool hasMediaMagic(const QByteArray& fileBytes) {
  return fileBytes.size() >= kMagic.size() + kNonceBytes && fileBytes.startsWith(kMagic);
}

QByteArray decodeFile(const std::function<void()>& onOldLayout, const QString& name, const QByteArray& fileBytes,
                      const QByteArray& key) {
  requireKey(key);
  // A file with the magic is not retried as the older layout when it fails, since that layout has
  // no tag to check.
  if (hasMediaMagic(fileBytes)) {
    try {
      return gcmDecrypt(name, fileBytes, key);
    } catch (const DizError& error) {
      throw currentLayoutBroken(error);
    }
  }
  // A file of exactly 16 bytes passes here and is then refused by ctrDecrypt for its empty
  // ciphertext.
  if (fileBytes.size() < kCounterBytes) throw backend::MediendateiKaputt(QStringLiteral("Datei kürzer als ihr Nonce"));
  QByteArray plaintext;
  try {
    plaintext = ctrDecrypt(fileBytes, key);
  } catch (const DizError& error) {
    throw backend::MediendateiKaputt(QStringLiteral("Bestandsdatei nicht lesbar (") + error.message() +
                                     QLatin1Char(')'));
  }
  // Runs after the plaintext is complete and outside the try, so an exception from the callback is
  // not taken for a broken file.
  if (onOldLayout) onOldLayout();
  return plaintext;
}

void writeMediaFile(const QString& folder, const QString& name, const QByteArray& plaintext, const QByteArray& key) {
  // Encrypted before the target is touched, so a bad key or a cipher failure leaves an existing
  // file as it was.
  const QByteArray encrypted = encryptFileBytes(name, plaintext, key);
  // QSaveFile writes to a temporary file and replaces the target on commit; without a commit the
  // old content stays.
  QSaveFile file(QDir(folder).filePath(name));
  // Readable by its owner alone from the first byte on.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file.write(encrypted) != encrypted.size() || !file.commit())
    throw DizError(QStringLiteral("Datei %1 nicht geschrieben: %2").arg(name, file.errorString()));
}

QByteArray readMediaFile(const QString& folder, const QString& name, const QByteArray& key) {
  requireKey(key);
  QFile file(QDir(folder).filePath(name));
  if (!file.open(QIODevice::ReadOnly))
    throw DizError(QStringLiteral("Datei %1 nicht lesbar: %2").arg(name, file.errorString()));
  const auto unreadable = [&file, &name] {
    return DizError(QStringLiteral("Datei %1 nicht lesbar: %2").arg(name, file.errorString()));
  };
  const QByteArray header = file.read(kMagic.size() + kNonceBytes);
  // A null header without an error is an empty file, which goes on to decodeFile and is refused
  // there as too short.
  if (header.isNull() && file.error() != QFileDevice::NoError) throw unreadable();
  if (hasMediaMagic(header)) {
    // The body is read straight into the buffer that then holds the plaintext.
    const qsizetype bodySize = file.size() - header.size();
    QByteArray sealed(bodySize, Qt::Uninitialized);
    if (file.read(sealed.data(), bodySize) != bodySize) throw unreadable();
    try {
      gcmOpenInPlace(name, bytes(header) + kMagic.size(), sealed, key);
    } catch (const DizError& error) {
      throw currentLayoutBroken(error);
    }
    return sealed;
  }
  const QByteArray rest = file.readAll();
  if (file.error() != QFileDevice::NoError) throw unreadable();
  // Closed before the rewrite, as some platforms refuse to replace a file that is still open.
  file.close();
  bool oldLayout = false;
  // The header was already consumed from the file, so it is put back in front of the rest.
  QByteArray plaintext = decodeFile([&oldLayout] { oldLayout = true; }, name, header + rest, key);
  if (oldLayout) {
    // The plaintext is already recovered, so a failed rewrite does not fail the read; the next
    // read tries again.
    try {
      writeMediaFile(folder, name, plaintext, key);
    } catch (const DizError& error) {
      log::devLog(QStringLiteral("Medien"),
                  QStringLiteral("Umschreiben von ") + name + QStringLiteral(" fehlgeschlagen: ") + error.message());
    }
  }
  return plaintext;
}

// "Größe 1.pdf" becomes "Gr__e_1.pdf". A character outside the basic plane gives two underscores,
// and different names can end up equal.
QString sanitizeFileName(const QString& name) {
  QString out = name;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    const bool keep = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
                      u == u'.' || u == u'-';
    if (!keep) c = QLatin1Char('_');
  }
  return out;
}

// Hashes the text as given, so another spelling of the same key gives another value. Sixteen hex
// digits are the first 8 bytes of the hash.
QString keyFingerprint(const QString& keyText) {
  return QString::fromLatin1(QCryptographicHash::hash(keyText.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

}  // namespace diz::shared
