/*
 * Builds a throwaway certificate authority and a server certificate signed by it, in memory with
 * OpenSSL, and keeps them as PEM text that tests can write to files. make() generates both key
 * pairs and has newCert() issue the CA first, since the server certificate needs its name, key
 * identifier and private key. Failures that check() sees end in an exception, while the smart
 * pointers free the OpenSSL objects.
 */
#include "test_ca.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace diz::testing {
namespace {

// One deleter for all four OpenSSL types; overload resolution picks the matching free function.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;
using Bio = std::unique_ptr<BIO, Free>;
using Extension = std::unique_ptr<X509_EXTENSION, Free>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("TestCa: ") + what);
}

Key newKey() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key generation failed");
  return key;
}

// The context names issuer and subject because some values are computed from them: "hash" comes
// from the subject's public key, "keyid" from the issuer's key identifier. The subject's key must
// therefore be set before this is called.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  Extension ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  check(ext != nullptr, "extension");
  check(X509_add_ext(cert, ext.get(), -1) == 1, "add extension");
}

void setName(X509_NAME* name, const char* commonName) {
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Test"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
}

// A null issuer makes a self-signed CA, in which case issuerKey has to be the private key
// belonging to subjectKey. Otherwise the result is a server certificate for the names in altNames.
Cert newCert(EVP_PKEY* subjectKey, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
             const std::string& altNames = "IP:127.0.0.1,IP:::1,DNS:localhost") {
  Cert cert(X509_new());
  check(cert != nullptr, "X509_new");
  // The field counts from zero, so 2 means X.509 version 3, which extensions require.
  X509_set_version(cert.get(), 2);
  // Random serials: two CAs made in one run must never look like the same certificate.
  unsigned char serial[16];
  check(RAND_bytes(serial, sizeof serial) == 1, "serial");
  // Clears the top bit so that the serial, a signed integer in the encoding, stays positive in 16
  // bytes.
  serial[0] &= 0x7f;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  check(bn != nullptr && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get())) != nullptr, "serial");
  // The certificate holds its own copy of the number.
  BN_free(bn);
  // Starts an hour in the past, so a slightly slow clock still accepts it; it ends seven days from
  // now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 7);
  X509_set_pubkey(cert.get(), subjectKey);
  setName(X509_get_subject_name(cert.get()), commonName);
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (!issuer) {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    // The server certificate's authority key identifier is taken from this one. Without it,
    // "keyid:always" below would fail.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    addExtension(cert.get(), signer, NID_subject_alt_name, altNames.c_str());
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  }
  // Signing comes last, because the signature covers every field and extension set above.
  check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "sign");
  return cert;
}

std::string bioText(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  // The data belongs to the BIO, so it is copied with its explicit length; it is not
  // null-terminated.
  return std::string(data, static_cast<std::size_t>(size));
}

std::string certPem(X509* cert) {
  Bio bio(BIO_new(BIO_s_mem()));
  check(PEM_write_bio_X509(bio.get(), cert) == 1, "PEM cert");
  return bioText(bio.get());
}

std::string keyPem(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()));
  // Without a cipher the key is written unencrypted, so a server can load it without a passphrase.
  check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "PEM key");
  return bioText(bio.get());
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  check(out.good(), "cannot write file");
}

}  // namespace

TestCa TestCa::make() { return make({}); }

TestCa TestCa::make(const std::vector<std::string>& extraDnsNames) {
  static std::atomic<int> counter{0};
  // The atomic counter gives each CA in a process its own subject name, "Test CA 1", "Test CA 2"
  // and so on, even with parallel callers.
  const std::string caName = "Test CA " + std::to_string(++counter);
  Key caKey = newKey();
  Cert ca = newCert(caKey.get(), caName.c_str(), nullptr, caKey.get());
  Key serverKey = newKey();
  std::string altNames = "IP:127.0.0.1,IP:::1,DNS:localhost";
  for (const std::string& name : extraDnsNames) altNames += ",DNS:" + name;
  Cert server = newCert(serverKey.get(), "localhost", ca.get(), caKey.get(), altNames);
  // Only PEM text goes into the result. The CA's private key is freed on return, so no further
  // certificate can be issued from it.
  TestCa result;
  result.m_caPem = certPem(ca.get());
  result.m_serverCertPem = certPem(server.get());
  result.m_serverKeyPem = keyPem(serverKey.get());
  return result;
}

// The directory must exist already, and files of the same names are overwritten. Either output
// pointer may be null when the path is not needed.
void TestCa::writeServerFiles(const std::string& dir, std::string* certPath, std::string* keyPath) const {
  const std::string cert = dir + "/server_cert.pem";
  const std::string key = dir + "/server_key.pem";
  writeFile(cert, m_serverCertPem);
  writeFile(key, m_serverKeyPem);
  if (certPath) *certPath = cert;
  if (keyPath) *keyPath = key;
}

std::string TestCa::writeCaFile(const std::string& dir) const {
  std::string path = dir + "/ca_cert.pem";
  writeFile(path, m_caPem);
  return path;
}

}  // namespace diz::testing
