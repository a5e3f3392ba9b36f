/*
 * Decides once per process which homeserver the tests talk to. If the environment names one, its
 * address is checked and, for https, its root certificate is read from a file; otherwise a fake is
 * started here and its certificate is written to a temporary folder. Either way, address, roots
 * and certificate file end up in the same members, and childEnvironment passes them on so that a
 * child process reaches the same server.
 */
#include "test_homeserver.h"

#include "fake_homeserver.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace diz::testing {
namespace {

std::string envText(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("VYNORA_TEST_CA_FILE cannot be read: " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// After the "127." prefix, only digits and exactly three dots are accepted.
// "127.0.0.1.example.org" fails at its first letter and "127.1" for having a single dot.
bool isLoopbackHost(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  if (host.rfind("127.", 0) != 0) return false;
  // 127.0.0.0/8 written as a dotted quad.
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return dots == 3;
}

}  // namespace

void TestHomeserver::checkAddress(const std::string& url) {
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) throw std::runtime_error("VYNORA_TEST_HOMESERVER is not an address: " + url);
  const std::string scheme = url.substr(0, schemeEnd);
  std::string authority = url.substr(schemeEnd + 3);
  authority = authority.substr(0, authority.find('/'));
  std::string host = authority;
  if (!host.empty() && host.front() == '[') {
    // An IPv6 host contains colons itself, so it is cut after the bracket: "[::1]:8008" gives
    // "[::1]". Without a closing bracket, npos + 1 wraps to 0 and the empty host is refused below.
    host = host.substr(0, host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host.empty()) throw std::runtime_error("VYNORA_TEST_HOMESERVER has no host: " + url);
  if (scheme == "https") return;
  if (scheme == "http" && isLoopbackHost(host)) return;
  if (scheme == "http") {
    throw std::runtime_error("VYNORA_TEST_HOMESERVER: plain http is accepted for loopback addresses only: " + url);
  }
  throw std::runtime_error("VYNORA_TEST_HOMESERVER: unknown scheme " + scheme);
}

bool TestHomeserver::externalNamed() { return !envText("VYNORA_TEST_HOMESERVER").empty(); }

TestHomeserver& TestHomeserver::instance() {
  // Never destroyed: native workers and the fake's threads may still use it while the process
  // ends. Its folder of files goes at exit all the same, so runs leave nothing in the temp folder.
  static TestHomeserver* server = [] {
    auto* made = new TestHomeserver();
    // atexit takes a plain function, so the lambda cannot capture anything and reaches the object
    // through this static pointer.
    static TestHomeserver* forCleanUp = made;
    std::atexit([] { forCleanUp->m_files.reset(); });
    return made;
  }();
  return *server;
}

TestHomeserver::TestHomeserver() : m_files(std::make_unique<QTemporaryDir>()) {
  const std::string external = envText("VYNORA_TEST_HOMESERVER");
  if (external.empty()) {
    m_fake = std::make_unique<FakeHomeserver>();
    m_baseUrl = m_fake->baseUrl();
    m_roots = {m_fake->caPem()};
    m_caFile = m_files->filePath(QStringLiteral("fake_ca.pem")).toStdString();
    std::ofstream(m_caFile, std::ios::binary) << m_roots.front();
    return;
  }
  checkAddress(external);
  m_baseUrl = external;
  while (!m_baseUrl.empty() && m_baseUrl.back() == '/') m_baseUrl.pop_back();
  const std::string caFile = envText("VYNORA_TEST_CA_FILE");
  // A plain http address needs no certificate, so the roots and the file name stay empty.
  if (m_baseUrl.rfind("https://", 0) == 0) {
    if (caFile.empty()) {
      throw std::runtime_error(
          "VYNORA_TEST_HOMESERVER is https: VYNORA_TEST_CA_FILE must name the PEM file of its root "
          "certificate (the native core trusts no system roots)");
    }
    m_roots = {readFile(caFile)};
    m_caFile = caFile;
  }
}

TestHomeserver::~TestHomeserver() = default;

QProcessEnvironment TestHomeserver::childEnvironment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VYNORA_TEST_HOMESERVER"), QString::fromStdString(m_baseUrl));
  if (!m_caFile.empty()) env.insert(QStringLiteral("VYNORA_TEST_CA_FILE"), QString::fromStdString(m_caFile));
  return env;
}

}  // namespace diz::testing
