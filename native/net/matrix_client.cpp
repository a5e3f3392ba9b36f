/*
 * Turns Matrix calls into HTTP requests, and their answers into JSON, raw bytes or exceptions. A
 * request copies the token under m_tokenLock, fills an Outgoing, builds a SecretMask from that
 * token and the call's secrets, and hands all of it to exchange(). There the path is checked, the
 * request sent, rate limits are waited out and every non-2xx status becomes a MatrixError, so the
 * code behind it sees 2xx bodies only. The token is the one member that changes after
 * construction; the lock is released before the transfer, so a token set during a call counts from
 * the next request on.
 */
#include "net/matrix_client.h"

#include "net/json.h"
#include "net/rate_limit.h"
#include "net/server_answer.h"
#include "runtime/native_log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>

namespace diz::native::net {
namespace {

// Both limits count bytes, not characters; shortLine() may cut a little earlier to keep a UTF-8
// sequence whole.
constexpr std::size_t kBodyStartChars = 200;
constexpr std::size_t kErrorMessageChars = 500;
constexpr const char* kHidden = "[verborgen]";

// The first characters of a body as one line: control characters become blanks and a cut
// never splits a UTF-8 sequence.
std::string shortLine(const std::string& text, std::size_t limit) {
  // With limit 200 and an "ü" in bytes 199 and 200, text[200] is a continuation byte, so end steps
  // back to 199 and the letter is dropped whole. A text within the limit skips the loop, which
  // keeps text[end] inside the string.
  std::size_t end = std::min(limit, text.size());
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  std::string line = text.substr(0, end);
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  // The ellipsis comes on top of the limit and marks a text that was really cut.
  if (end < text.size()) line += "…";
  return line;
}

// Every secret of one request, as sent and as it stands inside JSON text (a proxy that echoes
// the request shows the latter). No text that leaves this class carries any of them, whatever
// the server echoes; a secret too short to be told apart from other text keeps the body of an
// error answer out of the texts altogether.
// A secret as an HTML page or a form may echo it.
std::string htmlEscaped(const std::string& text) {
  // One pass over the source, so the ampersand of an entity just written is not escaped again.
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// hex supplies the digits and so decides their case; plusForSpace gives the form encoding. "p w/1"
// becomes "p%20w%2F1", "p%20w%2f1" or "p+w%2F1", depending on the two.
std::string percentEncoded(const std::string& text, const char* hex, bool plusForSpace) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (plain) {
      out += c;
    } else if (plusForSpace && byte == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0x0f];
    }
  }
  return out;
}

// Each three bytes give four characters; one or two left over give two or three, filled up with
// "=" if padded. "abcd" becomes "YWJjZA==", or "YWJjZA" without padding.
std::string base64Of(const std::string& text, bool urlSafe, bool padded) {
  const char* alphabet = urlSafe ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                                 : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as an addition because text.size() - 2 would wrap around for texts shorter than two
  // bytes.
  for (; i + 2 < text.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(text[i]) << 16) | (static_cast<unsigned char>(text[i + 1]) << 8) |
                       static_cast<unsigned char>(text[i + 2]);
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  const std::size_t rest = text.size() - i;
  if (rest > 0) {
    // The missing low bytes count as zero bits: one byte fills two characters, two bytes fill
    // three.
    unsigned v = static_cast<unsigned char>(text[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(text[i + 1]) << 8;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    if (rest == 2) out += alphabet[(v >> 6) & 63];
    if (padded) out += rest == 2 ? "=" : "==";
  }
  return out;
}

// Works byte by byte; the cast is needed because std::toupper is undefined for the negative values
// a plain char may hold.
std::string upperCased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string lowerCased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Built anew for each request and not changed afterwards: the constructor collects the spellings
// to hide, apply() replaces them. Two flags steer quoting: any non-empty secret forbids quoting a
// raw body, and one under four bytes also forbids the message of a Matrix error.
class SecretMask {
 public:
  SecretMask(const std::string& token, const std::vector<std::string>& secrets) {
    // The token leaves both flags alone, so a call without further secrets still quotes bodies,
    // with the token masked.
    add(token);
    for (const std::string& secret : secrets) {
      // An empty secret must not count, or it would switch off quoting for a request that carries
      // nothing to hide.
      if (secret.empty()) continue;
      // A page that is no Matrix error may echo the request in any form: it is never quoted.
      m_quoteRawBody = false;
      // add() does not register so short a text, so the message as a whole has to stay out
      // instead.
      if (secret.size() < 4) m_quoteBody = false;
      add(secret);
      // The replace handler keeps dump() from throwing on a secret that is not valid UTF-8.
      const std::string inJson = Json(secret).dump(-1, ' ', false, Json::error_handler_t::replace);
      // Drops the quotes that dump() puts around a string, as an echo may have the secret in the
      // middle of a longer one.
      add(inJson.substr(1, inJson.size() - 2));
      add(htmlEscaped(secret));
      add(percentEncoded(secret, "0123456789ABCDEF", false));
      add(percentEncoded(secret, "0123456789abcdef", false));
      add(percentEncoded(secret, "0123456789ABCDEF", true));
      // Echoed in another case, backwards or encoded as Base64 (each alphabet, with and without
      // padding).
      add(upperCased(secret));
      add(lowerCased(secret));
      add(std::string(secret.rbegin(), secret.rend()));
      // For many secrets several spellings are equal. Duplicates only cost a search, since the
      // first pass has already replaced the matches.
      for (const bool urlSafe : {false, true}) {
        for (const bool padded : {true, false}) add(base64Of(secret, urlSafe, padded));
      }
    }
  }

  std::string apply(std::string text) const {
    for (const std::string& hidden : m_hidden) {
      for (std::size_t at = text.find(hidden); at != std::string::npos; at = text.find(hidden, at)) {
        text.replace(at, hidden.size(), kHidden);
        // Continues behind the placeholder. Searching from the same place would loop forever on a
        // secret such as "verborgen", which the placeholder itself contains.
        at += std::char_traits<char>::length(kHidden);
      }
    }
    return text;
  }

  // The start of a body as one line, masked before it is cut, so no part of a secret stays.
  std::string start(const std::string& body, std::size_t limit) const {
    // Reads m_longest bytes beyond the limit so that a secret lying across the cut is still found.
    // With limit 200 and a longest spelling of 40, a secret in bytes 190 to 229 is inside the 240
    // bytes read; cutting at 200 first would leave ten of its characters unrecognised. It also
    // avoids copying a large body whole.
    return shortLine(apply(body.substr(0, limit + m_longest)), limit);
  }

  bool quotesBody() const { return m_quoteBody; }
  // Whether a body that is no Matrix error may be quoted at all.
  bool quotesRawBody() const { return m_quoteBody && m_quoteRawBody; }

 private:
  // Spellings under four bytes are left out, as replacing them would hit ordinary text. m_longest
  // must cover every entry, because start() reads ahead by it.
  void add(const std::string& hidden) {
    if (hidden.size() < 4) return;
    m_hidden.push_back(hidden);
    m_longest = std::max(m_longest, hidden.size());
  }

  std::vector<std::string> m_hidden;
  std::size_t m_longest = 0;
  bool m_quoteBody = true;
  bool m_quoteRawBody = true;
};

// ": <start of body>", or the note that it is not shown.
std::string bodyPart(const std::string& body, const SecretMask& mask) {
  if (!mask.quotesRawBody()) return " (Antworttext verborgen)";
  return ": " + mask.start(body, kBodyStartChars);
}

// The code as it may stand in the marker: the classifier reads [A-Z0-9_]+.
std::string markerCode(const std::string& errcode) {
  // Replacing instead of dropping keeps the length, and a "]" or blank from the server cannot end
  // the marker early: "M_FORBIDDEN] x" becomes "M_FORBIDDEN___". Lower-case letters are replaced
  // too.
  std::string code;
  for (char c : errcode) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    code += ok ? c : '_';
  }
  return code.substr(0, 100);
}

// The ranges are spelled out so that the result does not depend on the locale, as std::isalnum
// would.
bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Accepts only a path that stays below "/_matrix/" once it stands in a URL. "?" and "#" would
// start a query or fragment, which only joinQuery() may add, and dot segments could be resolved to
// another path. Variable parts must have gone through escape() before, since blanks and non-ASCII
// bytes are refused here.
bool validPath(const std::string& path) {
  if (path.rfind("/_matrix/", 0) != 0) return false;
  for (unsigned char c : path)
    if (c <= 0x20 || c == 0x7f || c == '#' || c == '?' || c == '\\' || c >= 0x80) return false;
  return path.find("/../") == std::string::npos && path.find("/./") == std::string::npos && !path.ends_with("/..") &&
         !path.ends_with("/.");
}

// Keeps order and repeated names; an empty query gives an empty text, without "?". The pairs
// from="a b" and limit="5" give "?from=a%20b&limit=5".
std::string joinQuery(const Query& query) {
  std::string text;
  for (const auto& [name, value] : query) {
    text += text.empty() ? '?' : '&';
    text += MatrixClient::escape(name) + "=" + MatrixClient::escape(value);
  }
  return text;
}

// The server part of an mxc URI: a host name or IPv4 address, or a bracketed IPv6 address,
// with an optional port.
bool validMediaServer(std::string_view server) {
  if (server.empty() || server.size() > 255) return false;
  std::string_view host = server;
  std::size_t portAt = std::string_view::npos;
  if (host.front() == '[') {
    const std::size_t close = host.find(']');
    // The bracket of "[]" closes at index 1, so a value below 2 means an empty address.
    if (close == std::string_view::npos || close < 2) return false;
    for (char c : host.substr(1, close - 1))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    // Behind the bracket only a port may follow. In "[::1]:8448" close is 4 and portAt is 5, which
    // leaves "8448" to the port check.
    if (close + 1 < host.size()) {
      if (host[close + 1] != ':') return false;
      portAt = close + 1;
    }
  } else {
    // Splits at the first colon. An IPv6 address without brackets fails, because its further
    // colons land in the port, where only digits pass. Without a colon the whole text is the host.
    portAt = host.find(':');
    for (char c : host.substr(0, portAt))
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    if (portAt == 0) return false;
  }
  if (portAt != std::string_view::npos) {
    std::string_view port = host.substr(portAt + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// With neither slash nor dot nor percent sign allowed, an id stays exactly one path segment.
bool validMediaId(std::string_view id) {
  if (id.empty() || id.size() > 255) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

// Splits "mxc://server/id" after checking both parts; anything else never becomes a path.
std::pair<std::string, std::string> splitMxc(const std::string& uri) {
  constexpr std::string_view prefix = "mxc://";
  std::string_view rest(uri);
  if (!rest.starts_with(prefix)) throw std::runtime_error("Ungültige Medienadresse: keine mxc-Adresse");
  rest.remove_prefix(prefix.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) throw std::runtime_error("Ungültige Medienadresse: Medienkennung fehlt");
  const std::string_view server = rest.substr(0, slash);
  // A second slash stays in the id and is refused by validMediaId(). The views point into uri,
  // hence the copies in the return.
  const std::string_view id = rest.substr(slash + 1);
  if (!validMediaServer(server) || !validMediaId(id))
    throw std::runtime_error("Ungültige Medienadresse: unzulässige Zeichen");
  return {std::string(server), std::string(id)};
}

// The parts of a request that differ between JSON calls, uploads and downloads; exchange() takes
// the time-out, abort flag and progress callback from CallOptions.
struct Outgoing {
  std::string method;
  std::string path;
  Query query;
  std::string contentType;
  std::string body;
  // False leaves out the Authorization header; the mask is built with the token all the same.
  bool authorised = true;
  std::size_t maxBytes = kDefaultAnswerBytes;
};

// The JSON answer within the call's limits; std::runtime_error for anything else.
Json answerOf(HttpResponse& response, const CallOptions& options, const SecretMask& mask,
              const char* missing = nullptr) {
  ParsedAnswer parsed = parseOwnedAnswer(response.body, options.answer);
  if (parsed.fault == AnswerFault::None) return std::move(parsed.value);
  // The caller's own wording replaces only the NotJson text; a broken limit is still reported as
  // such, and without a quote of the body.
  const std::string what = parsed.fault == AnswerFault::NotJson && missing
                               ? std::string(missing)
                               : answerFaultText(parsed.fault, options.answer);
  throw std::runtime_error("Server antwortete HTTP " + std::to_string(response.status) + " " + what +
                           (parsed.fault == AnswerFault::NotJson ? bodyPart(response.body, mask) : std::string()));
}

}  // namespace

MatrixClient::MatrixClient(std::shared_ptr<HttpClient> http, std::string homeServer, std::string accessToken)
    : m_http(std::move(http)), m_homeServer(std::move(homeServer)), m_accessToken(std::move(accessToken)) {
  while (!m_homeServer.empty() && m_homeServer.back() == '/') m_homeServer.pop_back();
}

// Requests already running keep the copy they took, including their repeats after a rate limit.
void MatrixClient::setAccessToken(std::string token) {
  std::lock_guard guard(m_tokenLock);
  m_accessToken = std::move(token);
}

bool MatrixClient::hasAccessToken() const {
  std::lock_guard guard(m_tokenLock);
  return !m_accessToken.empty();
}

namespace {

// A server that names no wait (or zero) is not asked again at full speed.
constexpr std::chrono::milliseconds kMinRateLimitWait{20};

// The error of a non-2xx answer, with the fields the client above reads.
MatrixError errorOf(const HttpResponse& response, const SecretMask& mask) {
  // The header is read first and only for a 429; a numeric "retry_after_ms" in the body overrides
  // it further down.
  std::optional<std::int64_t> retryAfter;
  if (response.status == 429)
    retryAfter = retryAfterHeaderMs(response.header("Retry-After"), std::chrono::system_clock::now());
  const auto marker = [](const std::optional<std::int64_t>& ms) {
    return ms ? " [DIZ_RETRY_AFTER_MS=" + std::to_string(*ms) + "]" : std::string();
  };

  const Json body = parseServerAnswer(response.body).value;
  std::string interactiveAuth;
  // Taken before the errcode is looked at, because both errors built below pass it on, with or
  // without a Matrix code.
  if (response.status == 401 && body.is_object() && body.contains("flows") && body["flows"].is_array())
    interactiveAuth = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (body.is_object() && body.contains("errcode") && body["errcode"].is_string()) {
    const std::string errcode = body["errcode"].get<std::string>();
    std::string message;
    if (body.contains("error") && body["error"].is_string()) message = body["error"].get<std::string>();
    // Asks quotesBody(), not quotesRawBody(): the message of a Matrix error may be shown, masked,
    // even when the request carried secrets, unless one of them is too short to mask.
    message = mask.quotesBody() ? mask.start(message, kErrorMessageChars) : "(Antworttext verborgen)";
    if (const auto ms = body.find("retry_after_ms"); ms != body.end() && ms->is_number())
      retryAfter = clampedMillis(ms->get<double>());
    const auto soft = body.find("soft_logout");
    // The type is checked first because get<bool>() throws on any other JSON type.
    const bool softLogout = soft != body.end() && soft->is_boolean() && soft->get<bool>();
    const std::string code = markerCode(errcode);
    // errcode() keeps the server's own spelling, while the text carries the cleaned form from
    // markerCode().
    return MatrixError(response.status, errcode, message,
                       "the server returned an error: HTTP " + std::to_string(response.status) + " " + code + ": " +
                           message + " [DIZ_ERRCODE=" + code + "]" + marker(retryAfter) +
                           (softLogout ? " [DIZ_SOFT_LOGOUT=1]" : ""),
                       retryAfter, softLogout, std::move(interactiveAuth));
  }
  // The empty errcode matters: with it, unknownPath() takes a bare 404 or 405 for a missing path,
  // which download() relies on.
  return MatrixError(
      response.status, {}, {},
      "Server antwortete HTTP " + std::to_string(response.status) + bodyPart(response.body, mask) + marker(retryAfter),
      retryAfter, false, std::move(interactiveAuth));
}

// One request with the client's error forms. Answers the response of a 2xx status; throws
// MatrixError for any other status, TransportError when no answer came. A rate limit that
// names its wait is waited out and the very same request sent again, within the call's bound.
HttpResponse exchange(const HttpClient& http, const std::string& homeServer, const std::string& token,
                      const Outgoing& out, const CallOptions& options, const SecretMask& mask) {
  // Checked before anything is sent, so a bad path reaches the caller as a plain
  // std::runtime_error and not as a transport failure.
  if (!validPath(out.path)) throw std::runtime_error("Ungültiger Anfragepfad");
  HttpRequest request;
  request.method = out.method;
  request.url = homeServer + out.path + joinQuery(out.query);
  request.headers.push_back("Accept: application/json");
  // Without a token the header is left out altogether instead of being sent with an empty value.
  if (out.authorised && !token.empty()) request.headers.push_back("Authorization: Bearer " + token);
  if (!out.contentType.empty()) request.headers.push_back("Content-Type: " + out.contentType);
  request.body = out.body;
  request.timeout = options.timeout;
  request.abort = options.abort;
  request.onUploadProgress = options.onUploadProgress;
  request.maxResponseBytes = out.maxBytes;

  // Adds up the waits only, not the transfers. As the time-out applies to each attempt, a call may
  // last longer than timeout and rateLimitWait each allow.
  std::chrono::milliseconds waited{0};
  for (;;) {
    HttpResponse response;
    try {
      response = http.perform(request);
    } catch (const TransportError& error) {
      // Logs method and path but not the query, whose values may be private.
      if (error.kind() == TransportFailure::TooLarge)
        nativeLog("Antwort größer als die Grenze von " + std::to_string(request.maxResponseBytes) +
                  " Bytes: " + out.method + " " + out.path);
      // The kind is kept for callers that decide by it; only the text is masked.
      throw TransportError(error.kind(), mask.apply(error.what()));
    }
    if (response.status >= 200 && response.status < 300) return response;

    MatrixError error = errorOf(response, mask);
    if (response.status != 429 || !error.retryAfterMs()) throw error;
    // A wait of zero or less is raised to 20 ms, so a repeat never follows at once.
    const std::chrono::milliseconds wait{std::max<std::int64_t>(*error.retryAfterMs(), kMinRateLimitWait.count())};
    // With the default bound of 60000 ms and a server that asks for 25000 each time, two waits
    // bring waited to 50000; the third exceeds the remaining 10000 and the error is thrown without
    // sleeping. A bound of zero turns repeats off, as each wait is at least 20 ms.
    if (wait > options.rateLimitWait - waited) throw error;
    if (!waitUnlessAborted(wait, options.abort))
      throw TransportError(TransportFailure::Aborted,
                           "Netzwerkfehler: Anfrage abgebrochen (" + out.method + " " + homeServer + out.path + ")");
    waited += wait;
  }
}

}  // namespace

Json MatrixClient::call(std::string_view method, const std::string& path, const Query& query, const Json* body,
                        const CallOptions& options) const {
  return callTaking(method, path, query, body, options, {});
}

Json MatrixClient::callTaking(std::string_view method, const std::string& path, const Query& query, const Json* body,
                              const CallOptions& options, const std::function<bool(std::string& body)>& take) const {
  Outgoing out;
  out.method = std::string(method);
  out.path = path;
  out.query = query;
  // A null body means "{}" for POST and PUT and no body at all for other methods. dump() throws on
  // strings that are not valid UTF-8, so such a call fails before anything is sent.
  if (body) {
    out.contentType = "application/json";
    out.body = body->dump();
  } else if (out.method == "POST" || out.method == "PUT") {
    out.contentType = "application/json";
    out.body = "{}";
  }
  // The copy lets the lock go before exchange(), which may block for a long time and would
  // otherwise hold up setAccessToken(). Header and mask both use this copy, so the token hidden is
  // the one that was sent.
  std::string token;
  {
    std::lock_guard guard(m_tokenLock);
    token = m_accessToken;
  }
  out.maxBytes = options.answer.maxBytes;
  const SecretMask mask(token, options.secrets);
  HttpResponse response = exchange(*m_http, m_homeServer, token, out, options, mask);
  // take comes before the check for an empty body, so it is offered empty ones too. It gets the
  // body by reference: whatever it leaves there when it answers false is what is parsed next.
  if (take && take(response.body)) return Json();
  if (response.body.empty()) return Json::object();
  return answerOf(response, options, mask);
}

Json MatrixClient::get(const std::string& path, const Query& query, const CallOptions& options) const {
  return call("GET", path, query, nullptr, options);
}

Json MatrixClient::getUnlessTaken(const std::string& path, const Query& query, const CallOptions& options,
                                  const std::function<bool(std::string& body)>& take) const {
  return callTaking("GET", path, query, nullptr, options, take);
}

// The body is passed by address, so even a JSON null is sent as "null" and not replaced by "{}".
Json MatrixClient::post(const std::string& path, const Json& body, const CallOptions& options) const {
  return call("POST", path, {}, &body, options);
}

Json MatrixClient::put(const std::string& path, const Json& body, const CallOptions& options) const {
  return call("PUT", path, {}, &body, options);
}

std::string MatrixClient::upload(const std::string& bytes, const std::string& fileName, const std::string& mimeType,
                                 const CallOptions& options) const {
  Outgoing out;
  out.method = "POST";
  out.path = "/_matrix/media/v3/upload";
  if (!fileName.empty()) out.query.emplace_back("filename", fileName);
  // A line break in the type would start a further header line, so such a type is dropped for the
  // generic one.
  const bool safeType = mimeType.find_first_of("\r\n") == std::string::npos;
  out.contentType = mimeType.empty() || !safeType ? "application/octet-stream" : mimeType;
  // The bytes are copied here and again into the HttpRequest, so a large upload is held three
  // times, counting the caller's.
  out.body = bytes;
  std::string token;
  {
    std::lock_guard guard(m_tokenLock);
    token = m_accessToken;
  }
  out.maxBytes = options.answer.maxBytes;
  const SecretMask mask(token, options.secrets);
  HttpResponse response = exchange(*m_http, m_homeServer, token, out, options, mask);
  const Json answer = answerOf(response, options, mask, "ohne Medienadresse");
  // Covers answers that are valid JSON but lack a textual "content_uri"; text that is no JSON at
  // all has already ended in answerOf() with the same wording.
  if (!answer.is_object() || !answer.contains("content_uri") || !answer["content_uri"].is_string())
    throw std::runtime_error("Server antwortete HTTP " + std::to_string(response.status) + " ohne Medienadresse" +
                             bodyPart(response.body, mask));
  std::string uri = answer["content_uri"].get<std::string>();
  splitMxc(uri);  // the server's answer is checked like any other mxc URI
  return uri;
}

// Tries the authenticated path first and falls back only when the server does not know that path.
// Any other error, such as a 404 with M_NOT_FOUND, goes to the caller. Each attempt is an
// exchange() of its own with the full rateLimitWait.
std::pair<std::string, std::string> MatrixClient::download(const std::string& mxcUri,
                                                           const CallOptions& options) const {
  const auto [server, id] = splitMxc(mxcUri);
  // The id passes escape() unchanged, but a port or IPv6 brackets do not: "example.org:8448"
  // becomes "example.org%3A8448".
  const std::string tail = "/" + escape(server) + "/" + escape(id);
  try {
    return getBytes("/_matrix/client/v1/media/download" + tail, {}, true, options);
  } catch (const MatrixError& error) {
    if (!error.unknownPath()) throw;
  }
  return getBytes("/_matrix/media/v3/download" + tail, {}, false, options);  // the old path takes no token
}

std::pair<std::string, std::string> MatrixClient::getBytes(const std::string& path, const Query& query, bool authorised,
                                                           const CallOptions& options) const {
  std::string token;
  {
    std::lock_guard guard(m_tokenLock);
    token = m_accessToken;
  }
  Outgoing out;
  out.method = "GET";
  out.path = path;
  out.query = query;
  out.authorised = authorised;
  // Bytes are bounded by maxResponseBytes, not by the answer limits, which belong to JSON.
  out.maxBytes = options.maxResponseBytes;
  const SecretMask mask(token, options.secrets);
  HttpResponse response = exchange(*m_http, m_homeServer, token, out, options, mask);
  return {std::move(response.body), std::move(response.contentType)};
}

std::string MatrixClient::newTransactionId() const {
  // One counter for all clients of the process, so two ids made in the same millisecond still
  // differ; the time sets apart ids from different runs, where the counter starts again at 1.
  static std::atomic<std::uint64_t> counter{0};
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return "diz" + std::to_string(now) + "." + std::to_string(++counter);
}

// Works on bytes, so "ü" in UTF-8 becomes "%C3%BC". A slash becomes "%2F" and cannot split the
// segment: "!a/b:example.org" gives "%21a%2Fb%3Aexample.org". Escape a value only once, as a "%"
// is encoded again.
std::string MatrixClient::escape(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(segment.size());
  for (unsigned char c : segment) {
    if (isUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace diz::native::net
