// The provider's page of an external sign-in in the "browser" a test stands in for: the page the
// app opens is recorded, and the person there signs in with the provider account the test scripts
// (the local app server's next poll answers).
#pragma once

#include "app_state.h"
#include "local_servers.h"
#include "shared/external_opener.h"

#include <QUrl>

#include <nlohmann/json.hpp>

#include <mutex>
#include <vector>

namespace diz::testing {

class ProviderBrowser {
 public:
  explicit ProviderBrowser(LocalServers& servers) : m_servers(servers) {
    shared::setDesktopLauncher([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~ProviderBrowser() { shared::setDesktopLauncher({}); }
  ProviderBrowser(const ProviderBrowser&) = delete;
  ProviderBrowser& operator=(const ProviderBrowser&) = delete;

  void signsInAs(const nlohmann::ordered_json& answer) {
    std::lock_guard lock(m_servers.appServer().state().mutex);
    m_servers.appServer().state().socialPolls.assign({answer});
  }

  std::vector<QUrl> opened;

 private:
  LocalServers& m_servers;
};

}  // namespace diz::testing
