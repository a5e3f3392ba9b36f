// The push server of the kind ntfy under the fake home server's "/ntfy": topics keep the
// messages published to them; GET /ntfy/<topic>/json?since=<id|10m|all> holds a stream of JSON
// lines (first an "open" line, then every message since, then each new one as it is published,
// with "keepalive" lines while idle), and with poll=1 answers the messages since at once and
// closes. Refusals come from the home server's failNext on "/ntfy/".
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace diz::testing {

class FakePushServer {
 public:
  FakePushServer();
  ~FakePushServer();
  FakePushServer(const FakePushServer&) = delete;
  FakePushServer& operator=(const FakePushServer&) = delete;

  // A message on the topic, as the push gateway publishes it; its id ("m1", "m2", ...).
  std::string publish(const std::string& topic, const std::string& message);
  // While silent the open streams send nothing at all, not even keep-alive lines (a connection
  // a proxy keeps open but no longer feeds); messages published meanwhile reach only polls.
  void setSilent(bool silent);
  // While dropping the open streams pass new messages by and send only keep-alive lines (a
  // connection that stays alive but no longer carries the messages); polls still answer them.
  void setDropping(bool dropping);
  // Ends every open stream (the server closed the connection).
  void closeStreams();
  // Keep-alive lines while a stream is idle; 45 s by default, as the real server sends them.
  void setKeepaliveInterval(std::chrono::milliseconds interval);
  // Streams open now, and opened so far.
  int openStreams() const;
  int streamsOpened() const;

  // Serves one request under "/ntfy/".
  void serve(const httplib::Request& request, httplib::Response& response);
  // Ends every stream; the home server calls it before it stops.
  void stop();

 private:
  struct Message {
    std::string id;
    std::int64_t time = 0;
    std::string topic;
    std::string text;
  };
  // The messages of the topic after `since`; 10m and other durations by time, "all" all of them,
  // an id those after it (all of them for an id the server does not know).
  std::vector<Message> since(const std::string& topic, const std::string& since) const;
  static std::string lineOf(const Message& message);
  static std::string eventLine(const std::string& event, const std::string& topic);

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::map<std::string, std::vector<Message>> m_topics;
  std::uint64_t m_nextId = 1;
  std::uint64_t m_closeGeneration = 0;
  bool m_silent = false;
  bool m_dropping = false;
  bool m_stopping = false;
  std::chrono::milliseconds m_keepalive{45000};
  int m_open = 0;
  int m_opened = 0;
};

}  // namespace diz::testing
