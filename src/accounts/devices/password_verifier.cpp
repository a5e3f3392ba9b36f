/*
 * Turns an account password into a JSON text holding a salted PBKDF2 hash, and later checks a
 * typed password against such a text. Making and matching go through one derivation function, so
 * digest and output length agree on both sides. Matching takes the iteration count from the text,
 * not from kIterations, so a text with another count inside the limits can still match.
 */
#include "accounts/devices/password_verifier.h"

#include "accounts/server/account_server.h"
#include "backend/base/json.h"
#include "base/text.h"

#include <QByteArray>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace diz::accounts {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored text may not make a check arbitrarily slow (or trivially fast).
constexpr int kMinIterations = 100000;
constexpr int kMaxIterations = 10000000;

std::optional<QByteArray> derive(const QString& password, const QByteArray& salt, int iterations) {
  const QByteArray secret = password.toUtf8();
  QByteArray out(kHashBytes, '\0');
  const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                                   reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                   iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data()));
  // OpenSSL reports success with 1. On failure the buffer could still hold its zero filling, which
  // must not pass as a hash.
  if (ok != 1) return std::nullopt;
  return out;
}

}  // namespace

std::optional<QString> PasswordVerifier::make(const QString& userId, const QString& password) {
  QByteArray salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) return std::nullopt;
  const std::optional<QByteArray> hash = derive(password, salt, kIterations);
  if (!hash) return std::nullopt;
  const Json stored{{"v", 1},
                    {"user", toStdString(userId)},
                    {"kdf", "pbkdf2-sha256"},
                    {"iterations", kIterations},
                    {"salt", salt.toBase64().toStdString()},
                    {"hash", hash->toBase64().toStdString()}};
  return toQString(stored.dump());
}

bool PasswordVerifier::matches(const QString& stored, const QString& userId, const QString& password) {
  const Json read = parseBody(stored.toUtf8());
  if (!read.is_object()) return false;
  // Gives none for a missing key and for a value that is no string, so a damaged text ends in
  // false instead of a JSON type exception.
  const auto text = [&read](const char* key) -> std::optional<std::string> {
    const auto found = read.find(key);
    if (found == read.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
  };
  if (text("kdf") != std::optional<std::string>("pbkdf2-sha256") || text("user") != toStdString(userId)) return false;
  const auto iterations = read.find("iterations");
  if (iterations == read.end() || !iterations->is_number_integer()) return false;
  // Read as a wide integer so that the range check comes before the narrowing to int in the derive
  // call; the upper limit fits an int.
  const auto count = iterations->get<long long>();
  if (count < kMinIterations || count > kMaxIterations) return false;
  const std::optional<std::string> salt = text("salt");
  const std::optional<std::string> hash = text("hash");
  if (!salt || !hash) return false;
  const QByteArray saltBytes = QByteArray::fromBase64(QByteArray::fromStdString(*salt));
  const QByteArray expected = QByteArray::fromBase64(QByteArray::fromStdString(*hash));
  // Base64 decoding skips invalid characters, so damage may show only as a wrong length. The check
  // also keeps the comparison below from reading past the end of the decoded hash.
  if (saltBytes.size() != kSaltBytes || expected.size() != kHashBytes) return false;
  const std::optional<QByteArray> derived = derive(password, saltBytes, int(count));
  // CRYPTO_memcmp takes the same time wherever the bytes differ.
  return derived && CRYPTO_memcmp(derived->constData(), expected.constData(), kHashBytes) == 0;
}

// Looks at the "user" entry alone, so true does not promise that matches can use the salt and
// hash.
bool PasswordVerifier::belongsTo(const QString& stored, const QString& userId) {
  const Json read = parseBody(stored.toUtf8());
  if (!read.is_object()) return false;
  const auto user = read.find("user");
  return user != read.end() && user->is_string() && user->get<std::string>() == toStdString(userId);
}

}  // namespace diz::accounts
