#include "backend/vault/vault_envelope.h"

#include "backend/base/backend_errors.h"
#include "backend/base/json.h"
#include "backend/base/json_quick_read.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace diz::backend {

namespace {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
const char* const kAlgorithm = "aes-256-gcm";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One context per thread for sealing, set up afresh by each use.
EVP_CIPHER_CTX* threadContext() {
  thread_local const CipherContext context{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
  return context.get();
}

// The opening side's own context per thread, holding the key it last opened with: a read of many
// items under one key sets the key up once and only the nonce per item. Sealing never uses it.
struct OpeningContext {
  CipherContext context{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
  // Empty: no key set (also after any failure, which sets everything anew next time).
  QByteArray key;
};
OpeningContext& threadOpening() {
  thread_local OpeningContext opening;
  return opening;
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

// Throws std::runtime_error with the cipher's reason. Opens into out (its bytes reused from one
// item to the next).
void openBytes(const QByteArray& sealed, const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
               QByteArray& out) {
  if (key.size() != kKeyBytes) throw std::runtime_error("key is not 32 bytes long");
  if (nonce.size() != kNonceBytes) throw std::runtime_error("nonce is not 12 bytes long");
  if (sealed.size() < kTagBytes) throw std::runtime_error("ciphertext shorter than its tag");
  const qsizetype cipherBytes = sealed.size() - kTagBytes;
  // The cipher copies the tag in; it is read where it stands.
  auto* const tag = const_cast<unsigned char*>(bytesOf(sealed) + cipherBytes);
  OpeningContext& opening = threadOpening();
  EVP_CIPHER_CTX* const context = opening.context.get();
  out.resize(cipherBytes);
  int written = 0;
  int finalWritten = 0;
  // The nonce has the cipher's default length of 12 bytes: cipher, key and nonce set in one step,
  // or only the nonce under the key set last.
  const bool keySet = !opening.key.isEmpty() && opening.key == key;
  opening.key.clear();
  if (!context ||
      (keySet ? EVP_DecryptInit_ex(context, nullptr, nullptr, nullptr, bytesOf(nonce))
              : EVP_DecryptInit_ex(context, aesGcm(), nullptr, bytesOf(key), bytesOf(nonce))) != 1 ||
      EVP_DecryptUpdate(context, nullptr, &written, bytesOf(aad), int(aad.size())) != 1 ||
      EVP_DecryptUpdate(context, bytesOf(out), &written, bytesOf(sealed), int(cipherBytes)) != 1 ||
      EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) != 1) {
    throw std::runtime_error(cipherError("decryption failed").toStdString());
  }
  if (EVP_DecryptFinal_ex(context, bytesOf(out) + written, &finalWritten) != 1) {
    throw std::runtime_error(cipherError("authentication tag mismatch").toStdString());
  }
  opening.key = key;
  out.truncate(written + finalWritten);
}

// The value of each character of the standard Base64 alphabet (0 to 63); kNoBase64 for every other
// byte, the one bit no value has.
constexpr std::uint8_t kNoBase64 = 64;
constexpr std::array<std::uint8_t, 256> kBase64Values = [] {
  std::array<std::uint8_t, 256> values{};
  for (std::uint8_t& value : values) value = kNoBase64;
  const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  return values;
}();

// Exactly what QByteArray::fromBase64Encoding accepts with AbortOnBase64DecodingErrors: the
// standard alphabet; "=" or "==" only at the end of a text whose length is a multiple of four;
// padding may be left out; the bits after the last whole byte are dropped. Decodes into out
// (its bytes reused from one item to the next), four characters at a time.
void decodeBase64(const std::string& text, const char* field, QByteArray& out) {
  const auto invalid = [field] { return std::runtime_error(std::string("\"") + field + "\" is no valid Base64"); };
  const auto* const in = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t length = text.size();
  if (length > 0 && in[length - 1] == '=') {
    if (length % 4 != 0) throw invalid();
    --length;
    if (in[length - 1] == '=') --length;
  }
  // Six bits a character, whole bytes only.
  const std::size_t bytes = length / 4 * 3 + (length % 4 == 0 ? 0 : length % 4 - 1);
  out.resize(static_cast<qsizetype>(bytes));
  unsigned char* to = bytesOf(out);
  std::size_t at = 0;
  for (; at + 4 <= length; at += 4) {
    const std::uint32_t a = kBase64Values[in[at]];
    const std::uint32_t b = kBase64Values[in[at + 1]];
    const std::uint32_t c = kBase64Values[in[at + 2]];
    const std::uint32_t d = kBase64Values[in[at + 3]];
    if (((a | b | c | d) & kNoBase64) != 0) throw invalid();
    const std::uint32_t bits = (a << 18) | (b << 12) | (c << 6) | d;
    *to++ = static_cast<unsigned char>(bits >> 16);
    *to++ = static_cast<unsigned char>(bits >> 8);
    *to++ = static_cast<unsigned char>(bits);
  }
  // One to three characters left: none, one or two bytes.
  std::uint32_t bits = 0;
  for (std::size_t i = at; i < length; ++i) {
    const std::uint32_t value = kBase64Values[in[i]];
    if ((value & kNoBase64) != 0) throw invalid();
    bits = (bits << 6) | value;
  }
  switch (length - at) {
    case 2: *to = static_cast<unsigned char>(bits >> 4); break;
    case 3:
      *to++ = static_cast<unsigned char>(bits >> 10);
      *to = static_cast<unsigned char>(bits >> 2);
      break;
    default: break;
  }
}

// Reused by every opening on the thread: a read of many items allocates no buffers per item.
struct OpenBuffers {
  QByteArray nonce;
  QByteArray sealed;
  QByteArray plain;
};
OpenBuffers& threadBuffers() {
  thread_local OpenBuffers buffers;
  return buffers;
}

// The members an envelope is told by, each the first of its name (as a lookup by name finds it);
// null where missing. Read in one pass: every protected item is checked on each read, and a
// lookup by name walks the members once each.
struct EnvelopeMembers {
  const Json* v = nullptr;
  const Json* alg = nullptr;
  const Json* ct = nullptr;
  const Json* iv = nullptr;
  const Json* kid = nullptr;

  // "v" an integer and "alg", "ct", "iv", "kid" texts.
  bool fit() const {
    return v && v->is_number_integer() && alg && alg->is_string() && ct && ct->is_string() && iv && iv->is_string() &&
           kid && kid->is_string();
  }
};

EnvelopeMembers envelopeMembers(const Json& object) {
  EnvelopeMembers members;
  int found = 0;
  for (const auto& [name, value] : object.get_ref<const Json::object_t&>()) {
    const std::string_view key = name;
    const Json** member = nullptr;
    if (key == "v") {
      member = &members.v;
    } else if (key == "alg") {
      member = &members.alg;
    } else if (key == "ct") {
      member = &members.ct;
    } else if (key == "iv") {
      member = &members.iv;
    } else if (key == "kid") {
      member = &members.kid;
    }
    if (!member || *member) continue;
    *member = &value;
    if (++found == 5) break;
  }
  return members;
}

}  // namespace

bool isVaultEnvelope(const Json& content) { return content.is_object() && envelopeMembers(content).fit(); }

QByteArray vaultAad(const QString& roomId, const QString& type, const QString& stateKey) {
  const QChar bar = QLatin1Char('|');
  // Most items: ASCII without a bar, whose UTF-8 is its characters; written in one go.
  const std::array<const QString*, 3> parts = {&roomId, &type, &stateKey};
  const auto asciiWithoutBar = [bar](const QString* part) {
    return std::all_of(part->cbegin(), part->cend(), [bar](QChar c) { return c.unicode() < 0x80 && c != bar; });
  };
  if (std::all_of(parts.cbegin(), parts.cend(), asciiWithoutBar)) {
    QByteArray out(roomId.size() + type.size() + stateKey.size() + 2, Qt::Uninitialized);
    char* to = out.data();
    for (const QString* part : parts) {
      if (part != parts.front()) *to++ = '|';
      to = std::transform(part->cbegin(), part->cend(), to, [](QChar c) { return char(c.unicode()); });
    }
    return out;
  }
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
  const EnvelopeMembers members = envelope.is_object() ? envelopeMembers(envelope) : EnvelopeMembers{};
  if (!members.fit()) throw VaultDecryptException(QStringLiteral("Kein Vault-Envelope"));
  if (members.alg->get_ref<const std::string&>() != kAlgorithm || members.v->get<qint64>() > 1) {
    throw VaultDecryptException(QStringLiteral("Unbekannte Envelope-Version"));
  }
  OpenBuffers& buffers = threadBuffers();
  try {
    decodeBase64(members.iv->get_ref<const std::string&>(), "iv", buffers.nonce);
    decodeBase64(members.ct->get_ref<const std::string&>(), "ct", buffers.sealed);
  } catch (const std::exception& e) {
    throw VaultDecryptException(QStringLiteral("Umschlag beschaedigt: ") + QString::fromUtf8(e.what()));
  }
  try {
    openBytes(buffers.sealed, key, buffers.nonce, aad, buffers.plain);
  } catch (const std::exception& e) {
    throw VaultDecryptException(QStringLiteral("Entschlüsselung fehlgeschlagen: ") + QString::fromUtf8(e.what()));
  }
  Json content;
  try {
    // The contents the app seals read quickly; the parser reads the rest (both check UTF-8
    // strictly).
    if (std::optional<Json> quick =
            quickReadJsonObject(std::string_view(buffers.plain.constData(), std::size_t(buffers.plain.size())))) {
      content = std::move(*quick);
    } else {
      content = Json::parse(buffers.plain.constBegin(), buffers.plain.constEnd());
    }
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
