// A home server and the maker's app server on one HTTPS origin on loopback, as the app expects
// them: the account-tool endpoints are served here, the app server's other "/_diz/" endpoints
// (registration, passkey sign-in, installations) and the theme manifest under "/_themes/" go on
// to the fake app server, everything else
// to the fake home server. For tests and for running the app offline (vynora_local_servers).
#pragma once

#include "account_tools_server.h"
#include "fake_app_server.h"
#include "fake_homeserver.h"
#include "media_hub.h"
#include "test_ca.h"

#include <memory>
#include <string>

namespace diz::testing {

class LoopbackServer;

class LocalServers {
 public:
  LocalServers();
  ~LocalServers();
  LocalServers(const LocalServers&) = delete;
  LocalServers& operator=(const LocalServers&) = delete;

  // "https://127.0.0.1:<port>": the one address the app is given.
  std::string baseUrl() const;
  // The CA that signed the origin's certificate.
  const std::string& caPem() const { return m_ca.caPem(); }
  // Writes the CA into dir (which must exist) and answers the file's path.
  std::string writeCaFile(const std::string& dir) const { return m_ca.writeCaFile(dir); }

  FakeHomeserver& homeserver() { return *m_homeserver; }
  AccountToolsServer& tools() { return *m_tools; }
  FakeAppServer& appServer() { return *m_appServer; }
  MediaHub& mediaHub() { return *m_mediaHub; }

 private:
  TestCa m_ca;
  std::string m_certDir;
  std::unique_ptr<FakeHomeserver> m_homeserver;
  // The app server's token endpoint names it: it goes after the app server.
  std::unique_ptr<MediaHub> m_mediaHub;
  // The app server's routes hold the tools: it goes first.
  std::unique_ptr<AccountToolsServer> m_tools;
  std::unique_ptr<FakeAppServer> m_appServer;
  std::unique_ptr<LoopbackServer> m_front;
};

}  // namespace diz::testing
