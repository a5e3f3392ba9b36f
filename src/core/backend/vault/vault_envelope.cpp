#include "backend/vault/vault_envelope.h"

#include "backend/base/backend_errors.h"
#include "backend/base/json.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace diz::backend {

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
const char* const kAlgorithm = "aes-256-gcm";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One context per thread, set up afresh by each use: a read of many items allocates none.
EVP_CIPHER_CTX* threadContext() {
  thread_local const CipherContext context{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
  return context.get();
}

// Fetched once: the implicit fetch of EVP_aes_256_gcm() costs more than a small decryption.
const EVP_CIPHER* aesGcm() {
  static const EVP_CIPHER* const cipher = [] {
    const EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return fetched ? fetched : EVP_aes_256_gcm();
  }();
  return cipher;
}

const unsigned char* bytesOf(const QByteArray& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }
unsigned char* bytesOf(QByteArray& bytes) { return reinterpret_cast<unsigned char*>(bytes.data()); }

// The library's newest error, or what failed when it left none.
QString cipherError(const char* step) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return QString::fromUtf8(step);
  char text[256] = {};
  ERR_error_string_n(code, text, sizeof text);
  return QString::fromUtf8(text);
}

void checkKey(const QByteArray& key) {
  if (key.size() != kKeyBytes) throw ArgumentError(QStringLiteral("Vault-Schlüssel muss 32 Bytes haben"));
}

QString escapedPart(const QString& part) {
  QString out = part;
  out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  out.replace(QLatin1Char('|'), QStringLiteral("\\|"));
  return out;
}

QByteArray sealBytes(const QByteArray& plain, const QByteArray& key, const QByteArray& nonce, const QByteArray& aad) {
  EVP_CIPHER_CTX* const context = threadContext();
  QByteArray out(plain.size() + kTagBytes, Qt::Uninitialized);
  int written = 0;
  int finalWritten = 0;
  if (!context || EVP_EncryptInit_ex(context, aesGcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
      EVP_EncryptInit_ex(context, nullptr, nullptr, bytesOf(key), bytesOf(nonce)) != 1 ||
      EVP_EncryptUpdate(context, nullptr, &written, bytesOf(aad), int(aad.size())) != 1 ||
      EVP_EncryptUpdate(context, bytesOf(out), &written, bytesOf(plain), int(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context, bytesOf(out) + written, &finalWritten) != 1 ||
      EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, kTagBytes, bytesOf(out) + written + finalWritten) != 1) {
    throw std::runtime_error(cipherError("encryption failed").toStdString());
  }
  return out;
}

// Throws std::runtime_error with the cipher's reason.
QByteArray openBytes(const QByteArray& sealed, const QByteArray& key, const QByteArray& nonce, const QByteArray& aad) {
  if (key.size() != kKeyBytes) throw std::runtime_error("key is not 32 bytes long");
  if (nonce.size() != kNonceBytes) throw std::runtime_error("nonce is not 12 bytes long");
  if (sealed.size() < kTagBytes) throw std::runtime_error("ciphertext shorter than its tag");
  const qsizetype cipherBytes = sealed.size() - kTagBytes;
  QByteArray tag = sealed.right(kTagBytes);
  EVP_CIPHER_CTX* const context = threadContext();
  QByteArray out(cipherBytes, Qt::Uninitialized);
  int written = 0;
  int finalWritten = 0;
  if (!context || EVP_DecryptInit_ex(context, aesGcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) != 1 ||
      EVP_DecryptInit_ex(context, nullptr, nullptr, bytesOf(key), bytesOf(nonce)) != 1 ||
      EVP_DecryptUpdate(context, nullptr, &written, bytesOf(aad), int(aad.size())) != 1 ||
      EVP_DecryptUpdate(context, bytesOf(out), &written, bytesOf(sealed), int(cipherBytes)) != 1 ||
      EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, kTagBytes, bytesOf(tag)) != 1) {
    throw std::runtime_error(cipherError("decryption failed").toStdString());
  }
  if (EVP_DecryptFinal_ex(context, bytesOf(out) + written, &finalWritten) != 1) {
    throw std::runtime_error(cipherError("authentication tag mismatch").toStdString());
  }
  out.truncate(written + finalWritten);
  return out;
}

QByteArray decodeBase64(const std::string& text, const char* field) {
  // Read in place: the text stays alive for the call.
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), qsizetype(text.size())),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw std::runtime_error(std::string("\"") + field + "\" is no valid Base64");
  return *decoded;
}

}  // namespace

bool isVaultEnvelope(const Json& content) {
  if (!content.is_object()) return false;
  const auto v = content.find("v");
  if (v == content.end() || !v->is_number_integer()) return false;
  for (const char* key : {"alg", "ct", "iv", "kid"}) {
    const auto it = content.find(key);
    if (it == content.end() || !it->is_string()) return false;
  }
  return true;
}

QByteArray vaultAad(const QString& roomId, const QString& type, const QString& stateKey) {
  const QChar bar = QLatin1Char('|');
  if (!roomId.contains(bar) && !type.contains(bar) && !stateKey.contains(bar)) {
    return (roomId + bar + type + bar + stateKey).toUtf8();
  }
  // More than two unescaped-looking bars: never the plain form of another item.
  return (escapedPart(roomId) + bar + escapedPart(type) + bar + escapedPart(stateKey)).toUtf8();
}

const QSet<QString>& vaultExemptStateTypes() {
  static const QSet<QString> exempt = {
      QStringLiteral("com.diz.vault"),
      QStringLiteral("com.diz.space_rules"),
      QStringLiteral("com.diz.role"),
      QStringLiteral("com.diz.support.config"),
      QStringLiteral("com.diz.role_config"),
      QStringLiteral("com.diz.ticket"),
      QStringLiteral("com.diz.member_roles"),
      QStringLiteral("com.diz.ticket.request"),
      QStringLiteral("com.diz.channel_access"),
      QStringLiteral("com.diz.ticket.folder"),
      QStringLiteral("com.diz.space_security"),
      QStringLiteral("com.diz.ticket.folders"),
      QStringLiteral("com.diz.space_linkvorschau"),
      QStringLiteral("com.diz.room_plugin"),
      QStringLiteral("com.diz.space_anschreiben"),
      QStringLiteral("com.diz.travel.room"),
      QStringLiteral("com.diz.kontaktbeleg"),
      QStringLiteral("com.diz.active_call"),
      QStringLiteral("com.diz.approved_members"),
      QStringLiteral("com.diz.meeting_recording"),
      QStringLiteral("com.diz.section"),
      QStringLiteral("com.diz.verified_only"),
      QStringLiteral("com.diz.channel_section"),
      QStringLiteral("com.diz.status_room"),
      QStringLiteral("com.diz.role_invite"),
      QStringLiteral("com.diz.feed_expiry"),
      QStringLiteral("com.diz.role_request"),
      QStringLiteral("com.diz.invite_request"),
      QStringLiteral("com.diz.pending_role"),
  };
  return exempt;
}

Json encryptStateContentWithNonce(const Json& content, const QString& type, const QByteArray& key, const QString& kid,
                                  const QString& roomId, const QString& stateKey, const QByteArray& nonce) {
  checkKey(key);
  const QByteArray plain = QByteArray::fromStdString(content.dump());
  const QByteArray sealed = sealBytes(plain, key, nonce, vaultAad(roomId, type, stateKey));
  Json envelope = Json::object();
  envelope["v"] = 1;
  envelope["alg"] = kAlgorithm;
  envelope["kid"] = toStdString(kid);
  envelope["iv"] = nonce.toBase64().toStdString();
  envelope["ct"] = sealed.toBase64().toStdString();
  return envelope;
}

Json encryptStateContent(const Json& content, const QString& type, const QByteArray& key, const QString& kid,
                         const QString& roomId, const QString& stateKey) {
  checkKey(key);
  QByteArray nonce(kNonceBytes, Qt::Uninitialized);
  if (RAND_bytes(bytesOf(nonce), kNonceBytes) != 1) throw std::runtime_error("secure random generator failed");
  return encryptStateContentWithNonce(content, type, key, kid, roomId, stateKey, nonce);
}

Json decryptEnvelope(const Json& envelope, const QString& type, const QByteArray& key, const QString& roomId,
                     const QString& stateKey) {
  return decryptEnvelopeWithAad(envelope, key, vaultAad(roomId, type, stateKey));
}

Json decryptEnvelopeWithAad(const Json& envelope, const QByteArray& key, const QByteArray& aad) {
  if (!isVaultEnvelope(envelope)) throw VaultDecryptException(QStringLiteral("Kein Vault-Envelope"));
  if (envelope["alg"].get<std::string>() != kAlgorithm || envelope["v"].get<qint64>() > 1) {
    throw VaultDecryptException(QStringLiteral("Unbekannte Envelope-Version"));
  }
  QByteArray nonce;
  QByteArray sealed;
  try {
    nonce = decodeBase64(envelope["iv"].get<std::string>(), "iv");
    sealed = decodeBase64(envelope["ct"].get<std::string>(), "ct");
  } catch (const std::exception& e) {
    throw VaultDecryptException(QStringLiteral("Umschlag beschaedigt: ") + QString::fromUtf8(e.what()));
  }
  QByteArray plain;
  try {
    plain = openBytes(sealed, key, nonce, aad);
  } catch (const std::exception& e) {
    throw VaultDecryptException(QStringLiteral("Entschlüsselung fehlgeschlagen: ") + QString::fromUtf8(e.what()));
  }
  Json content;
  try {
    // The parser checks UTF-8 strictly.
    content = Json::parse(plain.constBegin(), plain.constEnd());
  } catch (const std::exception& e) {
    throw VaultDecryptException(QStringLiteral("Inhalt nicht lesbar: ") + QString::fromUtf8(e.what()));
  }
  if (!content.is_object()) throw VaultDecryptException(QStringLiteral("Envelope-Inhalt ist kein Objekt"));
  return content;
}

std::optional<Json> tryDecryptEnvelope(const Json& envelope, const QString& type, const QByteArray& key,
                                       const QString& roomId, const QString& stateKey) {
  return tryDecryptEnvelopeWithAad(envelope, type, key, stateKey, vaultAad(roomId, type, stateKey));
}

std::optional<Json> tryDecryptEnvelopeWithAad(const Json& envelope, const QString& type, const QByteArray& key,
                                              const QString& stateKey, const QByteArray& aad) {
  try {
    return decryptEnvelopeWithAad(envelope, key, aad);
  } catch (const DizError& e) {
    log::devLog(QStringLiteral("Vault: ") + type + QLatin1Char('/') + stateKey + QStringLiteral(" unlesbar: ") +
                e.message());
  }
  return std::nullopt;
}

}  // namespace diz::backend
