#include "tls_server.h"

#include "test_ca.h"

#include <httplib.h>
#include <openssl/pem.h>

#include <stdexcept>
#include <string>

namespace diz::testing {
namespace {

struct PemFree {
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};

}  // namespace

std::unique_ptr<httplib::Server> makeTlsServer(const TestCa& ca, const char* owner) {
  std::unique_ptr<BIO, PemFree> certBio(
      BIO_new_mem_buf(ca.serverCertPem().data(), static_cast<int>(ca.serverCertPem().size())));
  std::unique_ptr<BIO, PemFree> keyBio(
      BIO_new_mem_buf(ca.serverKeyPem().data(), static_cast<int>(ca.serverKeyPem().size())));
  std::unique_ptr<X509, PemFree> cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
  std::unique_ptr<EVP_PKEY, PemFree> key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
  if (!cert || !key) throw std::runtime_error(std::string(owner) + ": unreadable test certificate");
  // The server context takes its own references.
  auto server = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
  if (!server->is_valid()) throw std::runtime_error(std::string(owner) + ": TLS setup failed");
  return server;
}

}  // namespace diz::testing
