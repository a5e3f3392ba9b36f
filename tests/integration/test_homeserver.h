// Where the integration tests run: the in-process fake home server by default, or the server
// that VYNORA_TEST_HOMESERVER names, so that the same tests check the library against any
// real server.
#pragma once

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace diz::testing {

class FakeHomeserver;

class TestHomeserver {
 public:
  // The one server of this test process, chosen and started on first use. Throws
  // std::runtime_error for a VYNORA_TEST_HOMESERVER that is not allowed.
  static TestHomeserver& instance();
  // Whether VYNORA_TEST_HOMESERVER names a server (a real one): asks nothing and starts nothing.
  static bool externalNamed();

  ~TestHomeserver();
  TestHomeserver(const TestHomeserver&) = delete;
  TestHomeserver& operator=(const TestHomeserver&) = delete;

  const std::string& baseUrl() const { return m_baseUrl; }
  // The only roots the native core and the tests' HTTP client trust (PEM texts); empty for
  // plain http on loopback.
  const std::vector<std::string>& rootCertificates() const { return m_roots; }
  // A file holding those roots, for cpp-httplib; empty without roots.
  const std::string& caFile() const { return m_caFile; }

  // This process's environment with this server named, for a child process of the test that
  // is to use the same server.
  QProcessEnvironment childEnvironment() const;

  bool isFake() const { return m_fake != nullptr; }
  // The fake's controls; nullptr on an external server.
  FakeHomeserver* fake() const { return m_fake.get(); }

  // Checks an external server's address: https, or plain http to a loopback host only
  // (127.0.0.0/8, ::1, localhost). Throws std::runtime_error naming the reason.
  static void checkAddress(const std::string& url);

 private:
  TestHomeserver();

  std::unique_ptr<FakeHomeserver> m_fake;
  std::unique_ptr<QTemporaryDir> m_files;
  std::string m_baseUrl;
  std::vector<std::string> m_roots;
  std::string m_caFile;
};

}  // namespace diz::testing

// Tests that steer the fake (failures, stalls, expired tokens, seeding) skip on a real server.
#define DIZ_REQUIRE_FAKE_HOMESERVER()                                                  \
  do {                                                                                 \
    if (::diz::testing::TestHomeserver::externalNamed())                               \
      GTEST_SKIP() << "needs the fake home server's controls; VYNORA_TEST_HOMESERVER " \
                      "names a real server";                                           \
  } while (false)
