// A cpp-httplib server on 127.0.0.1 and a free port, plain or TLS, running on its own thread
// for the life of the object.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace diz::testing {

class LoopbackServer {
 public:
  // Plain http.
  LoopbackServer();
  // TLS with the given server certificate and key files.
  LoopbackServer(const std::string& certPath, const std::string& keyPath);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& routes() { return *m_server; }
  // Binds and starts serving; add routes before.
  void start();
  int port() const { return m_port; }
  // "http://127.0.0.1:<port>" or "https://…"; host may name another loopback spelling.
  std::string base(const std::string& host = "127.0.0.1") const;

  // For handlers that hang: waits until release() or the limit, whichever comes first.
  void holdUntilReleased(std::chrono::milliseconds limit) const;
  void release() { m_released = true; }

 private:
  std::unique_ptr<httplib::Server> m_server;
  bool m_tls = false;
  int m_port = 0;
  std::thread m_thread;
  std::atomic<bool> m_released{false};
};

}  // namespace diz::testing
