// What tests steer from outside: failures and stalls injected for requests whose path starts
// with a prefix, and a log of every request received. Guarded by the server's one mutex.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace diz::testing::homeserver {

struct InjectedFailure {
  int status = 500;
  std::string body;
};

class TestControls {
 public:
  void failNext(std::string pathPrefix, int status, std::string body, int count);
  void stallNext(std::string pathPrefix, std::chrono::milliseconds delay, int count);

  void record(const std::string& method, const std::string& path);
  int requestCount(const std::string& method, const std::string& pathPrefix) const;

  // Each takes one use of the first armed entry matching the path.
  std::optional<std::chrono::milliseconds> takeStall(const std::string& path);
  std::optional<InjectedFailure> takeFailure(const std::string& path);

 private:
  struct Failure {
    std::string prefix;
    InjectedFailure failure;
    int remaining;
  };
  struct Stall {
    std::string prefix;
    std::chrono::milliseconds delay;
    int remaining;
  };

  std::vector<Failure> m_failures;
  std::vector<Stall> m_stalls;
  std::vector<std::pair<std::string, std::string>> m_requests;
};

}  // namespace diz::testing::homeserver
