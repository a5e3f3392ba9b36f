#pragma once

// A TLS server on loopback whose certificate a throw-away CA signed, with one route whose answer
// the test sets, and the CA's file for the app's extra-CA setting.

#include "loopback_server.h"
#include "test_ca.h"

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace diz::testing {

class HttpsFixture {
 public:
  explicit HttpsFixture(const std::string& path) : m_ca(TestCa::make()) {
    std::string certPath;
    std::string keyPath;
    m_ca.writeServerFiles(m_dir.path().toStdString(), &certPath, &keyPath);
    m_caFile = QString::fromStdString(m_ca.writeCaFile(m_dir.path().toStdString()));
    m_server = std::make_unique<LoopbackServer>(certPath, keyPath);
    m_server->routes().Get(path, [this](const httplib::Request&, httplib::Response& response) {
      ++m_requests;
      if (m_drip) {
        // Half a KiB every 50 ms, never silent for long, never done, until the fixture goes.
        response.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          if (m_stopping) return false;
          static const std::string piece(512, ' ');
          return sink.write(piece.data(), piece.size());
        });
        return;
      }
      if (m_hold) m_server->holdUntilReleased(std::chrono::seconds(30));
      const std::lock_guard lock(m_mutex);
      response.status = m_status;
      response.set_content(m_body, "application/json");
    });
    m_server->routes().Post(path, [this](const httplib::Request& request, httplib::Response& response) {
      ++m_requests;
      const std::lock_guard lock(m_mutex);
      m_lastBody = request.body;
      m_lastHeaders = request.headers;
      response.status = m_status;
      if (!m_location.empty()) response.set_header("Location", m_location);
      response.set_content(m_body, "application/json");
    });
    m_server->start();
    m_url = QString::fromStdString(m_server->base() + path);
  }

  ~HttpsFixture() {
    m_stopping = true;
    m_server.reset();
  }
  HttpsFixture(const HttpsFixture&) = delete;
  HttpsFixture& operator=(const HttpsFixture&) = delete;

  void answer(int status, std::string body) {
    const std::lock_guard lock(m_mutex);
    m_status = status;
    m_body = std::move(body);
  }
  // The next answers name this address as where to go instead.
  void redirectTo(std::string location) {
    const std::lock_guard lock(m_mutex);
    m_location = std::move(location);
  }
  // What the last POST brought.
  std::string lastBody() {
    const std::lock_guard lock(m_mutex);
    return m_lastBody;
  }
  std::string lastHeader(const std::string& name) {
    const std::lock_guard lock(m_mutex);
    const auto it = m_lastHeaders.find(name);
    return it == m_lastHeaders.end() ? std::string() : it->second;
  }
  // Requests wait until the fixture goes.
  void hold() { m_hold = true; }
  // GET answers come in small pieces and never end.
  void drip() { m_drip = true; }
  int requests() const { return m_requests; }
  QString url() const { return m_url; }
  QString caFile() const { return m_caFile; }
  QString dir() const { return m_dir.path(); }

 private:
  QTemporaryDir m_dir;
  TestCa m_ca;
  QString m_caFile;
  std::unique_ptr<LoopbackServer> m_server;
  QString m_url;
  std::mutex m_mutex;
  int m_status = 200;
  std::string m_body = "{}";
  std::string m_location;
  std::string m_lastBody;
  httplib::Headers m_lastHeaders;
  std::atomic<int> m_requests{0};
  std::atomic<bool> m_hold{false};
  std::atomic<bool> m_drip{false};
  std::atomic<bool> m_stopping{false};
};

}  // namespace diz::testing
