// Random identifiers of the fake server: event, room, device and media ids, access tokens and
// UIA sessions. Not for secrets outside tests.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace diz::testing::homeserver {

class IdGenerator {
 public:
  IdGenerator();

  std::string eventId();                              // "$" + 43 url-safe characters
  std::string roomId(const std::string& serverName);  // "!" + 18 letters + ":" + server
  std::string deviceId();                             // 10 capital letters
  std::string accessToken();                          // "fhs_" + 40 characters
  std::string mediaId();                              // 24 characters
  std::string session();                              // 24 characters
  std::string text(std::size_t length);               // url-safe characters

 private:
  std::string fromAlphabet(std::size_t length, const char* alphabet, unsigned bits);

  std::mt19937_64 m_random;
};

}  // namespace diz::testing::homeserver
