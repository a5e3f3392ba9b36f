#include "crypto/pickle_key.h"

#include "crypto/crypto_error.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <memory>

namespace diz::native::crypto {

namespace {
constexpr const char* kInfo = "diz_matrix olm pickle key";
constexpr std::size_t kKeyBytes = 32;
}  // namespace

std::string derivePickleKey(const std::string& storeKey) {
  if (storeKey.empty()) throw CryptoError("Schlüssel des Gerätekontos: Speicherschlüssel fehlt");
  std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), &EVP_KDF_free);
  if (!kdf) throw CryptoError("HKDF nicht verfügbar");
  std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(EVP_KDF_CTX_new(kdf.get()), &EVP_KDF_CTX_free);
  if (!ctx) throw CryptoError("HKDF nicht verfügbar");
  std::string digest = "SHA256";
  std::string key = storeKey;
  std::string info = kInfo;
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest.data(), 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, key.data(), key.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), info.size()),
      OSSL_PARAM_construct_end(),
  };
  std::string out(kKeyBytes, '\0');
  const int ok = EVP_KDF_derive(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), out.size(), params);
  OPENSSL_cleanse(key.data(), key.size());
  if (ok != 1) throw CryptoError("Schlüssel des Gerätekontos nicht ableitbar");
  return out;
}

}  // namespace diz::native::crypto
