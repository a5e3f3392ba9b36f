// A throw-away certificate authority for TLS tests: a fresh CA and a server certificate for the
// loopback names ("127.0.0.1", "::1", "localhost"), made at test time so nothing secret is
// checked in and nothing expires.
#pragma once

#include <string>
#include <vector>

namespace diz::testing {

class TestCa {
 public:
  // A new CA (EC P-256) and a server certificate signed by it. Throws std::runtime_error.
  static TestCa make();
  // The server certificate holds these host names too (pages reached at a loopback address
  // under a name of their own).
  static TestCa make(const std::vector<std::string>& extraDnsNames);

  const std::string& caPem() const { return m_caPem; }
  const std::string& serverCertPem() const { return m_serverCertPem; }
  const std::string& serverKeyPem() const { return m_serverKeyPem; }

  // Writes the server certificate and key as PEM files into dir (which must exist) and answers
  // their paths; cpp-httplib's SSLServer takes file paths.
  void writeServerFiles(const std::string& dir, std::string* certPath, std::string* keyPath) const;
  // Writes the CA certificate into dir and answers its path.
  std::string writeCaFile(const std::string& dir) const;

 private:
  std::string m_caPem;
  std::string m_serverCertPem;
  std::string m_serverKeyPem;
};

}  // namespace diz::testing
