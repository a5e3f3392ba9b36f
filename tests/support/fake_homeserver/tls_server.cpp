/*
 * Creates an HTTPS server from the test CA's certificate and key, and runs a server on a loopback
 * port in a thread. The two steps are separate, so the caller can register its handlers in
 * between. Setup errors are thrown with the owner's name in front.
 */
#include "tls_server.h"

#include "test_ca.h"

#include <httplib.h>
#include <openssl/pem.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace diz::testing {
namespace {

// One deleter with an overload per OpenSSL type, so each unique_ptr calls the matching free
// function, also when an exception leaves early.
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

// Binding happens before the thread starts, so the port is known and a bind error is thrown to the
// caller.
int serveOnLoopback(httplib::Server& server, std::thread& thread, const char* owner) {
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) throw std::runtime_error(std::string(owner) + ": no free port on 127.0.0.1");
  // The thread holds a reference to the server, which must outlive it; the caller owns the thread
  // and has to stop the server before joining.
  thread = std::thread([&server] { server.listen_after_bind(); });
  // httplib 0.11 announces no start: its running flag is the only sign.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server.is_running() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return port;
}

}  // namespace diz::testing
