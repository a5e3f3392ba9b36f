/*
 * Sends requests to the fake homeserver and turns each answer into a TestResponse. The verb
 * methods all go through raw(), which adds the token and extra headers, expands the path and
 * passes the httplib result to convert(). A missing answer is recorded as a test failure and not
 * thrown, so callers get a response with status 0. Registration is built on post() and runs the
 * server's two-step exchange.
 */
#include "test_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace diz::testing {
namespace {

// Reads one certificate from the PEM text. The BIO uses the string's memory without copying, so
// pem must stay alive until it is freed. The store takes its own reference, which is why the
// certificate can be freed here; the store itself belongs to the caller.
X509_STORE* storeWith(const std::string& pem) {
  X509_STORE* store = X509_STORE_new();
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  X509_STORE_add_cert(store, cert);
  X509_free(cert);
  BIO_free(bio);
  return store;
}

TestResponse convert(const httplib::Result& result) {
  TestResponse out;
  if (!result) {
    ADD_FAILURE() << "no answer: " << httplib::to_string(result.error());
    return out;
  }
  out.status = result->status;
  out.body = result->body;
  out.contentType = result->get_header_value("Content-Type");
  // Repeated headers are all kept, as the target is a multimap.
  for (const auto& [name, value] : result->headers) out.headers.emplace(name, value);
  // With exceptions off, a body that is not JSON gives a discarded value, turned into null below;
  // an empty body ends the same way.
  out.json = Json::parse(out.body, nullptr, false);
  if (out.json.is_discarded()) out.json = nullptr;
  return out;
}

}  // namespace

// The map compares plain strings, so the name must have the same case as in the answer. A missing
// header gives an empty string.
std::string TestResponse::header(const std::string& name) const {
  const auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

TestClient::TestClient(const FakeHomeserver& server, std::string accessToken)
    : m_http(std::make_unique<httplib::Client>(server.baseUrl())), m_token(std::move(accessToken)) {
  if (!server.caPem().empty()) {
    m_http->enable_server_certificate_verification(true);
    m_http->set_ca_cert_store(storeWith(server.caPem()));
  }
  m_http->set_read_timeout(std::chrono::seconds(60));
  m_http->set_tcp_nodelay(true);
  // A new connection per request: the server drops an idle kept-alive one after a second, and a
  // request written just as it does fails with a write error on a loaded machine.
  m_http->set_keep_alive(false);
}

// Defined here because the header only forward-declares httplib::Client, and unique_ptr needs the
// complete type to delete it.
TestClient::~TestClient() = default;

// "~/login" becomes "/_matrix/client/v3/login"; other paths pass through unchanged.
std::string TestClient::resolve(const std::string& path) const {
  if (!path.empty() && path.front() == '~') return "/_matrix/client/v3" + path.substr(1);
  return path;
}

// GET and DELETE ignore body and contentType. A method that matches none of the names is sent as
// PATCH.
TestResponse TestClient::raw(const std::string& method, const std::string& path, const std::string& body,
                             const std::string& contentType) {
  httplib::Headers headers;
  if (!m_token.empty()) headers.emplace("Authorization", "Bearer " + m_token);
  for (const auto& [name, value] : m_headers) headers.emplace(name, value);
  const std::string target = resolve(path);
  if (method == "GET") return convert(m_http->Get(target.c_str(), headers));
  if (method == "DELETE") return convert(m_http->Delete(target.c_str(), headers));
  if (method == "POST") return convert(m_http->Post(target.c_str(), headers, body, contentType.c_str()));
  if (method == "PUT") return convert(m_http->Put(target.c_str(), headers, body, contentType.c_str()));
  return convert(m_http->Patch(target.c_str(), headers, body, contentType.c_str()));
}

TestResponse TestClient::get(const std::string& path) { return raw("GET", path, "", ""); }
TestResponse TestClient::del(const std::string& path) { return raw("DELETE", path, "", ""); }
TestResponse TestClient::post(const std::string& path, const Json& body) {
  return raw("POST", path, body.dump(), "application/json");
}
TestResponse TestClient::put(const std::string& path, const Json& body) {
  return raw("PUT", path, body.dump(), "application/json");
}

// The first request is meant to fail with 401 and supply the session; the second repeats the same
// credentials with it. gtest's ASSERT macros need a void function, so EXPECT is used and a failed
// registration returns empty strings where fields are missing.
TestUser TestClient::registerUser(const std::string& localpart, const std::string& password) {
  const Json request = {{"username", localpart}, {"password", password}};
  const TestResponse offer = post("~/register", request);
  EXPECT_EQ(offer.status, 401) << offer.body;
  EXPECT_EQ(offer.json["flows"], Json::parse(R"([{"stages":["m.login.dummy"]}])")) << offer.body;
  Json complete = request;
  complete["auth"] = {{"type", "m.login.dummy"}, {"session", offer.json.value("session", "")}};
  const TestResponse done = post("~/register", complete);
  EXPECT_EQ(done.status, 200) << done.body;
  return TestUser{done.json.value("user_id", ""), done.json.value("access_token", ""),
                  done.json.value("device_id", "")};
}

// Percent-encodes one path segment, '/' included, so it must not be given a whole path.
// "@viel:fake.test" becomes "%40viel%3Afake.test".
std::string TestClient::escape(const std::string& segment) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because isalnum is undefined for negative values and a negative c >> 4 would index
  // before the hex table.
  for (const unsigned char c : segment) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

}  // namespace diz::testing
