#include "loopback_server.h"

#include <stdexcept>

namespace diz::testing {

LoopbackServer::LoopbackServer() : m_server(std::make_unique<httplib::Server>()) {}

LoopbackServer::LoopbackServer(const std::string& certPath, const std::string& keyPath)
    : m_server(std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str())), m_tls(true) {
  if (!m_server->is_valid()) throw std::runtime_error("TLS server could not load its certificate");
}

LoopbackServer::~LoopbackServer() {
  release();
  m_server->stop();
  if (m_thread.joinable()) m_thread.join();
}

void LoopbackServer::start() {
  m_port = m_server->bind_to_any_port("127.0.0.1");
  if (m_port <= 0) throw std::runtime_error("no free port on 127.0.0.1");
  // The socket listens from here on; connections wait in the backlog until the loop runs.
  m_thread = std::thread([this] { m_server->listen_after_bind(); });
  // stop() only ends a loop that runs; wait for it so a quick test cannot outrun it.
  while (!m_server->is_running()) std::this_thread::yield();
}

std::string LoopbackServer::base(const std::string& host) const {
  return std::string(m_tls ? "https://" : "http://") + host + ":" + std::to_string(m_port);
}

void LoopbackServer::holdUntilReleased(std::chrono::milliseconds limit) const {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!m_released && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace diz::testing
