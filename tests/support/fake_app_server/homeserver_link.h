// The app server's own connection to the home server (HTTPS with the home server's CA): the
// token check that every signed-in route relies on, and the account creation of a registration.
#pragma once

#include <openssl/types.h>

#include <optional>
#include <string>
#include <vector>

namespace diz::testing::appserver {

// A store holding the PEM's certificates; the client it is given to takes ownership.
X509_STORE* certificateStoreOf(const std::string& pem);

struct HomeserverAnswer {
  int status = 0;  // 0: no answer
  std::string body;
};

class HomeserverLink {
 public:
  // `adminToken`: the home server's administrator's, for the password reset.
  HomeserverLink(std::string baseUrl, std::string caPem, std::string adminToken = {});

  // The user id the home server names for the token (GET /_matrix/client/v3/account/whoami),
  // none when it refuses the token or does not answer.
  std::optional<std::string> whoami(const std::string& accessToken) const;
  // The rooms the token's user has joined (GET /_matrix/client/v3/joined_rooms); empty when the
  // home server refuses or does not answer.
  std::vector<std::string> joinedRooms(const std::string& accessToken) const;
  // The content of a room's state event as the token's user reads it (GET
  // /_matrix/client/v3/rooms/{room}/state/{type}/{key}); none when there is none or the home
  // server refuses.
  std::optional<std::string> roomState(const std::string& accessToken, const std::string& roomId,
                                       const std::string& type, const std::string& stateKey) const;
  // An account by the ordinary registration (m.login.dummy, inhibit_login); the answer of the
  // last step.
  HomeserverAnswer registerAccount(const std::string& localpart, const std::string& password) const;

  // A new password for the user through the admin API; the user's sessions end.
  HomeserverAnswer resetPassword(const std::string& userId, const std::string& newPassword) const;
  // As the home server's administrator: the account may replace its signing keys without its
  // password for a while (the server's own limit).
  HomeserverAnswer allowSigningReplacement(const std::string& userId, const std::string& adminToken) const;

  const std::string& baseUrl() const { return m_baseUrl; }

 private:
  HomeserverAnswer send(const std::string& method, const std::string& path, const std::string& body,
                        const std::string& accessToken) const;

  std::string m_baseUrl;
  std::string m_caPem;
  std::string m_adminToken;
};

}  // namespace diz::testing::appserver
