#include "push_server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <chrono>
#include <memory>

namespace diz::testing {

namespace {

std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// "10m", "30s", "2h" in seconds; -1 for anything else.
std::int64_t durationOf(const std::string& text) {
  if (text.size() < 2) return -1;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
  }
  const std::int64_t amount = std::stoll(text.substr(0, text.size() - 1));
  switch (text.back()) {
    case 's': return amount;
    case 'm': return amount * 60;
    case 'h': return amount * 3600;
    case 'd': return amount * 86400;
    default: return -1;
  }
}

}  // namespace

FakePushServer::FakePushServer() = default;

FakePushServer::~FakePushServer() { stop(); }

std::string FakePushServer::publish(const std::string& topic, const std::string& message) {
  std::lock_guard lock(m_mutex);
  Message entry{"m" + std::to_string(m_nextId++), nowSeconds(), topic, message};
  m_topics[topic].push_back(entry);
  m_changed.notify_all();
  return entry.id;
}

void FakePushServer::setSilent(bool silent) {
  std::lock_guard lock(m_mutex);
  m_silent = silent;
  m_changed.notify_all();
}

void FakePushServer::setDropping(bool dropping) {
  std::lock_guard lock(m_mutex);
  m_dropping = dropping;
  m_changed.notify_all();
}

void FakePushServer::closeStreams() {
  std::lock_guard lock(m_mutex);
  ++m_closeGeneration;
  m_changed.notify_all();
}

void FakePushServer::setKeepaliveInterval(std::chrono::milliseconds interval) {
  std::lock_guard lock(m_mutex);
  m_keepalive = interval;
  m_changed.notify_all();
}

int FakePushServer::openStreams() const {
  std::lock_guard lock(m_mutex);
  return m_open;
}

int FakePushServer::streamsOpened() const {
  std::lock_guard lock(m_mutex);
  return m_opened;
}

void FakePushServer::stop() {
  std::lock_guard lock(m_mutex);
  m_stopping = true;
  m_changed.notify_all();
}

std::vector<FakePushServer::Message> FakePushServer::since(const std::string& topic, const std::string& since) const {
  std::vector<Message> out;
  const auto found = m_topics.find(topic);
  if (found == m_topics.end()) return out;
  const std::vector<Message>& messages = found->second;
  if (since == "all") return messages;
  if (const std::int64_t seconds = durationOf(since); seconds >= 0) {
    const std::int64_t from = nowSeconds() - seconds;
    for (const Message& message : messages) {
      if (message.time >= from) out.push_back(message);
    }
    return out;
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (messages[i].id == since) start = i + 1;
  }
  out.assign(messages.begin() + static_cast<std::ptrdiff_t>(start), messages.end());
  return out;
}

std::string FakePushServer::lineOf(const Message& message) {
  return nlohmann::json{{"id", message.id},   {"time", message.time},   {"expires", message.time + 43200},
                        {"event", "message"}, {"topic", message.topic}, {"message", message.text}}
             .dump() +
         "\n";
}

std::string FakePushServer::eventLine(const std::string& event, const std::string& topic) {
  static std::uint64_t counter = 0;
  return nlohmann::json{{"id", "e" + std::to_string(++counter)},
                        {"time", nowSeconds()},
                        {"event", event},
                        {"topic", topic}}
             .dump() +
         "\n";
}

void FakePushServer::serve(const httplib::Request& request, httplib::Response& response) {
  // "/ntfy/<topic>/json"
  const std::string prefix = "/ntfy/";
  const std::string rest = request.path.substr(prefix.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos || rest.substr(slash) != "/json" || slash == 0 || request.method != "GET") {
    response.status = 404;
    response.set_content(R"({"code":40401,"http":404,"error":"page not found"})", "application/json");
    return;
  }
  const std::string topic = rest.substr(0, slash);
  const std::string sinceText = request.has_param("since") ? request.get_param_value("since") : "";
  const bool poll = request.has_param("poll") && request.get_param_value("poll") == "1";
  if (poll) {
    std::string body;
    {
      std::lock_guard lock(m_mutex);
      // A poll without since answers nothing, as the real server does.
      if (!sinceText.empty()) {
        for (const Message& message : since(topic, sinceText)) body += lineOf(message);
      }
    }
    response.status = 200;
    response.set_content(body, "application/x-ndjson; charset=utf-8");
    return;
  }
  struct StreamState {
    std::string lastId;
    bool opened = false;
    bool counted = false;
    std::uint64_t generation = 0;
  };
  auto state = std::make_shared<StreamState>();
  {
    std::lock_guard lock(m_mutex);
    state->generation = m_closeGeneration;
    // What was there before the stream: the messages since; none without since.
    const std::vector<Message> existing = sinceText.empty() ? std::vector<Message>() : since(topic, sinceText);
    const auto found = m_topics.find(topic);
    // The stream delivers from the position before `existing` on: remember the id before it.
    if (found != m_topics.end() && !found->second.empty()) {
      const std::vector<Message>& messages = found->second;
      const std::size_t before = messages.size() - existing.size();
      // Nothing since: the stream starts after the newest.
      state->lastId = before == 0 ? "" : messages[before - 1].id;
    }
    ++m_open;
    ++m_opened;
    state->counted = true;
  }
  response.status = 200;
  response.set_chunked_content_provider(
      "application/x-ndjson; charset=utf-8",
      [this, topic, state](std::size_t, httplib::DataSink& sink) {
        std::unique_lock lock(m_mutex);
        if (!state->opened) {
          state->opened = true;
          const std::string line = eventLine("open", topic);
          lock.unlock();
          return sink.write(line.data(), line.size());
        }
        const auto pending = [&] {
          const auto found = m_topics.find(topic);
          if (found == m_topics.end()) return std::vector<Message>();
          std::size_t start = 0;
          if (!state->lastId.empty()) {
            for (std::size_t i = 0; i < found->second.size(); ++i) {
              if (found->second[i].id == state->lastId) start = i + 1;
            }
          }
          return std::vector<Message>(found->second.begin() + static_cast<std::ptrdiff_t>(start), found->second.end());
        };
        const auto ended = [&] { return m_stopping || m_closeGeneration != state->generation; };
        const auto until = std::chrono::steady_clock::now() + m_keepalive;
        m_changed.wait_until(lock, until, [&] { return ended() || (!m_silent && !pending().empty()); });
        if (ended()) {
          --m_open;
          state->counted = false;
          lock.unlock();
          sink.done();
          return true;
        }
        if (m_silent) return sink.is_writable();
        std::string out;
        const std::vector<Message> fresh = pending();
        if (!m_dropping) {
          for (const Message& message : fresh) out += lineOf(message);
        }
        if (!fresh.empty()) state->lastId = fresh.back().id;
        if (out.empty()) out = eventLine("keepalive", topic);
        lock.unlock();
        return sink.write(out.data(), out.size());
      },
      [this, state](bool) {
        std::lock_guard lock(m_mutex);
        if (state->counted) --m_open;
        state->counted = false;
      });
}

}  // namespace diz::testing
