/*
 * Makes the app server's calls to the home server. The methods build a path and body and pass them
 * to send, which opens a new client per call, so no connection or session is kept between calls.
 * The lookups turn any status but 200 into none or an empty list, while the calls that change an
 * account hand the answer back for the caller to judge.
 */
#include "homeserver_link.h"

#include <cctype>

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace diz::testing::appserver {
namespace {

using LinkJson = nlohmann::ordered_json;

// One path segment, percent-encoded outside the unreserved characters.
std::string escapedSegment(const std::string& text) {
  std::string escaped;
  static const char* const kDigits = "0123456789ABCDEF";
  // Works byte by byte: "!a:b" becomes "%21a%3Ab", and a two-byte UTF-8 letter becomes two
  // escapes. A "/" is escaped too, so it cannot split the segment.
  for (const unsigned char c : text) {
    if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kDigits[c >> 4U];
      escaped += kDigits[c & 15U];
    }
  }
  return escaped;
}

}  // namespace

// A store holding the PEM's certificates; the client takes ownership.
X509_STORE* certificateStoreOf(const std::string& pem) {
  X509_STORE* store = X509_STORE_new();
  // The BIO reads the text in place without copying it, so pem must outlive it.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  // Reads until no further certificate is found, so a bundle is added whole and an empty text
  // gives an empty store.
  while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
    X509_STORE_add_cert(store, cert);
    // The store holds its own reference, so this one must be released.
    X509_free(cert);
  }
  return store;
}

HomeserverLink::HomeserverLink(std::string baseUrl, std::string caPem, std::string adminToken)
    : m_baseUrl(std::move(baseUrl)), m_caPem(std::move(caPem)), m_adminToken(std::move(adminToken)) {}

HomeserverAnswer HomeserverLink::resetPassword(const std::string& userId, const std::string& newPassword) const {
  std::string encoded;
  for (const char c : userId) {
    // "@test:host" becomes "%40test%3Ahost" in the path.
    if (c == '@') {
      encoded += "%40";
    } else if (c == ':') {
      encoded += "%3A";
    } else {
      encoded += c;
    }
  }
  const LinkJson body{{"new_password", newPassword}, {"logout_devices", true}};
  return send("POST", "/_synapse/admin/v1/reset_password/" + encoded, body.dump(), m_adminToken);
}

HomeserverAnswer HomeserverLink::send(const std::string& method, const std::string& path, const std::string& body,
                                      const std::string& accessToken) const {
  httplib::Client client(m_baseUrl);
  if (!m_caPem.empty()) {
    // The client frees its store when it goes, so every call needs a newly built one. With no CA
    // text the client keeps its default trust settings.
    client.set_ca_cert_store(certificateStoreOf(m_caPem));
    client.enable_server_certificate_verification(true);
  }
  client.set_connection_timeout(10);
  client.set_read_timeout(10);
  httplib::Headers headers;
  // An empty token sends no header, as the registration calls need.
  if (!accessToken.empty()) headers.emplace("Authorization", "Bearer " + accessToken);
  // Any method other than "GET" is sent as a POST; a GET ignores the body.
  const httplib::Result result = method == "GET" ? client.Get(path.c_str(), headers)
                                                 : client.Post(path.c_str(), headers, body, "application/json");
  // A refused connection, a failed certificate check or a timeout gives a default answer instead
  // of an exception.
  if (!result) return {};
  return HomeserverAnswer{result->status, result->body};
}

std::optional<std::string> HomeserverLink::whoami(const std::string& accessToken) const {
  const HomeserverAnswer answer = send("GET", "/_matrix/client/v3/account/whoami", {}, accessToken);
  if (answer.status != 200) return std::nullopt;
  const LinkJson json = LinkJson::parse(answer.body, nullptr, false);
  // Text that is not JSON parses to a discarded value, which is no object and stops here too. The
  // contains check must come before the access, since reading a missing key of a const object is
  // undefined.
  if (!json.is_object() || !json.contains("user_id") || !json["user_id"].is_string()) return std::nullopt;
  return json["user_id"].get<std::string>();
}

std::vector<std::string> HomeserverLink::joinedRooms(const std::string& accessToken) const {
  const HomeserverAnswer answer = send("GET", "/_matrix/client/v3/joined_rooms", {}, accessToken);
  std::vector<std::string> rooms;
  // A failed call looks the same as a user without rooms, so a membership check built on this list
  // then refuses.
  if (answer.status != 200) return rooms;
  const LinkJson json = LinkJson::parse(answer.body, nullptr, false);
  if (!json.is_object() || !json.contains("joined_rooms") || !json["joined_rooms"].is_array()) return rooms;
  for (const LinkJson& room : json["joined_rooms"]) {
    if (room.is_string()) rooms.push_back(room.get<std::string>());
  }
  return rooms;
}

std::optional<std::string> HomeserverLink::roomState(const std::string& accessToken, const std::string& roomId,
                                                     const std::string& type, const std::string& stateKey) const {
  // An empty state key leaves the path ending in "/", which names the state event with the empty
  // key.
  const HomeserverAnswer answer = send("GET",
                                       "/_matrix/client/v3/rooms/" + escapedSegment(roomId) + "/state/" +
                                           escapedSegment(type) + "/" + escapedSegment(stateKey),
                                       {}, accessToken);
  if (answer.status != 200) return std::nullopt;
  // The content is returned as unparsed text, so the caller must cope with broken JSON.
  return answer.body;
}

HomeserverAnswer HomeserverLink::registerAccount(const std::string& localpart, const std::string& password) const {
  LinkJson body{{"username", localpart}, {"password", password}, {"inhibit_login", true}};
  HomeserverAnswer first = send("POST", "/_matrix/client/v3/register", body.dump(), {});
  // The first request carries no "auth", so a home server that wants the interactive steps answers
  // 401 with a session. Any other status, success or refusal, is already the final answer.
  if (first.status != 401) return first;
  const LinkJson flows = LinkJson::parse(first.body, nullptr, false);
  if (!flows.is_object() || !flows.contains("session")) return first;
  // Added to the same body, so the second request repeats the name and password along with the
  // session.
  body["auth"] = LinkJson{{"type", "m.login.dummy"}, {"session", flows["session"]}};
  return send("POST", "/_matrix/client/v3/register", body.dump(), {});
}

HomeserverAnswer HomeserverLink::allowSigningReplacement(const std::string& userId,
                                                         const std::string& adminToken) const {
  std::string escaped;
  static const char* const kDigits = "0123456789ABCDEF";
  for (const unsigned char c : userId) {
    if (std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kDigits[c >> 4U];
      escaped += kDigits[c & 15U];
    }
  }
  // Uses the token passed in, not the link's own m_adminToken.
  return send("POST", "/_synapse/admin/v1/users/" + escaped + "/_allow_cross_signing_replacement_without_uia", "{}",
              adminToken);
}

}  // namespace diz::testing::appserver
