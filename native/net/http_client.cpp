#include "net/http_client.h"

#include "net/answer_tree.h"
#include "runtime/runtime_stopping.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace diz::native::net {
namespace {

// The caller's abort, or the library shutting down (which waits for this transfer to end).
bool stopRequested(const HttpRequest& request) { return (request.abort && request.abort->load()) || runtimeStopping(); }

constexpr int kMaxRedirects = 5;
// Header lines kept per answer; the rest of an endless header block is dropped.
constexpr std::size_t kMaxHeaders = 200;
// How often the transfer loop looks at the abort flag when nothing moves on the wire.
constexpr int kPollMilliseconds = 50;

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;
using Url = std::unique_ptr<CURLU, UrlDeleter>;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

// The parts of an absolute address the client decides by. Its text form for errors leaves out
// the query, which may carry values that belong to nobody's log.
struct Target {
  std::string scheme;
  std::string host;  // without IPv6 brackets, lower case
  std::string port;
  std::string display;
};

std::string urlPart(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) != CURLUE_OK || !value)
    return {};
  std::string result(value);
  curl_free(value);
  return result;
}

Target parseTarget(const std::string& address) {
  Url url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
    throw TransportError(TransportFailure::Refused, "Netzwerkfehler: ungültige Adresse");
  Target target;
  target.scheme = lower(urlPart(url.get(), CURLUPART_SCHEME));
  target.host = lower(urlPart(url.get(), CURLUPART_HOST));
  if (target.host.size() >= 2 && target.host.front() == '[' && target.host.back() == ']')
    target.host = target.host.substr(1, target.host.size() - 2);
  target.port = urlPart(url.get(), CURLUPART_PORT);
  const std::string path = urlPart(url.get(), CURLUPART_PATH);
  const bool v6 = target.host.find(':') != std::string::npos;
  target.display = target.scheme + "://" + (v6 ? "[" + target.host + "]" : target.host) + ":" + target.port + path;
  return target;
}

bool isLoopbackHost(const std::string& host) {
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

// Checks an address before any connection is made.
Target checkTarget(const std::string& address, bool haveRoots) {
  Target target = parseTarget(address);
  if (target.scheme == "https") {
    if (!haveRoots)
      throw TransportError(TransportFailure::Tls,
                           "Netzwerkfehler: keine vertrauenswürdigen Stammzertifikate für " + target.display);
    return target;
  }
  if (target.scheme == "http") {
    if (!isLoopbackHost(target.host))
      throw TransportError(
          TransportFailure::Refused,
          "Netzwerkfehler: unverschlüsseltes http ist nur zu lokalen Adressen erlaubt (" + target.display + ")");
    return target;
  }
  throw TransportError(TransportFailure::Refused,
                       "Netzwerkfehler: nicht unterstütztes Protokoll \"" + target.scheme + "\"");
}

struct Transfer {
  const HttpRequest* request = nullptr;
  CURL* handle = nullptr;
  HttpResponse response;
  bool tooLarge = false;
  bool aborted = false;
  std::uint64_t lastSent = 0;
  std::uint64_t lastTotal = 0;
};

std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->response.body.size() + bytes > transfer->request->maxResponseBytes) {
    transfer->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  // Room for the parser's padding behind the answer, so that it is read where it lies; the
  // string grows by doubling where its length is not known.
  std::string& body = transfer->response.body;
  const std::size_t needed = body.size() + bytes + kAnswerPadding;
  if (body.capacity() < needed) {
    std::size_t room = std::max(needed, 2 * body.capacity());
    // A body whose length the server named gets room for all of it at once, within the cap,
    // instead of being copied through every doubling (a compressed one may grow on from there).
    curl_off_t announced = -1;
    if (body.empty() &&
        curl_easy_getinfo(transfer->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0) {
      const auto length = std::min(static_cast<std::size_t>(announced), transfer->request->maxResponseBytes);
      room = std::max(room, length + kAnswerPadding);
    }
    body.reserve(room);
  }
  body.append(data, bytes);
  return bytes;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// One header line at a time; a status line starts a new block (after a redirect's or an
// interim answer's), so only the final answer's lines stay.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  auto& headers = transfer->response.headers;
  if (line.starts_with("HTTP/")) {
    headers.clear();
    return bytes;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0 || headers.size() >= kMaxHeaders) return bytes;
  headers.emplace_back(lower(trimmed(line.substr(0, colon))), trimmed(line.substr(colon + 1)));
  return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow) {
  auto* transfer = static_cast<Transfer*>(user);
  const HttpRequest& request = *transfer->request;
  if (stopRequested(request)) {
    transfer->aborted = true;
    return 1;
  }
  if (request.onUploadProgress && uploadTotal > 0) {
    const auto sent = static_cast<std::uint64_t>(uploadNow);
    const auto total = static_cast<std::uint64_t>(uploadTotal);
    if (sent != transfer->lastSent || total != transfer->lastTotal) {
      transfer->lastSent = sent;
      transfer->lastTotal = total;
      request.onUploadProgress(sent, total);
    }
  }
  return 0;
}

bool isTlsFailure(CURLcode code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT: return true;
    default: return false;
  }
}

[[noreturn]] void fail(CURLcode code, const Transfer& transfer, const Target& target, const char* detail) {
  const HttpRequest& request = *transfer.request;
  const std::string where = " (" + request.method + " " + target.display + ")";
  const std::string reason = detail && *detail ? std::string(detail) : std::string(curl_easy_strerror(code));
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    throw TransportError(TransportFailure::TooLarge, "Netzwerkfehler: Antwort größer als die Grenze von " +
                                                         std::to_string(request.maxResponseBytes) + " Bytes" + where);
  if (transfer.aborted || code == CURLE_ABORTED_BY_CALLBACK)
    throw TransportError(TransportFailure::Aborted, "Netzwerkfehler: Anfrage abgebrochen" + where);
  if (code == CURLE_OPERATION_TIMEDOUT)
    throw TransportError(TransportFailure::Timeout, "Netzwerkfehler: Zeitüberschreitung nach " +
                                                        std::to_string(request.timeout.count()) + " ms" + where);
  if (isTlsFailure(code))
    throw TransportError(TransportFailure::Tls,
                         "Netzwerkfehler: TLS-Verbindung fehlgeschlagen" + where + ": " + reason);
  if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY)
    throw TransportError(TransportFailure::Connect,
                         "Netzwerkfehler: Verbindung fehlgeschlagen" + where + ": " + reason);
  if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT)
    throw TransportError(TransportFailure::Refused, "Netzwerkfehler: Adresse abgelehnt" + where + ": " + reason);
  throw TransportError(TransportFailure::Other, "Netzwerkfehler" + where + ": " + reason);
}

void setOrThrow(CURLcode code) {
  if (code != CURLE_OK)
    throw TransportError(TransportFailure::Other,
                         std::string("Netzwerkfehler: Einstellung abgelehnt: ") + curl_easy_strerror(code));
}

bool validHeader(const std::string& header) {
  return header.find_first_of("\r\n") == std::string::npos && header.find(':') != std::string::npos;
}

}  // namespace

std::string HttpResponse::header(std::string_view name) const {
  const std::string wanted = lower(std::string(name));
  for (const auto& [key, value] : headers)
    if (key == wanted) return value;
  return {};
}

namespace {

// A transfer handle and the multi handle that drives it. The multi keeps the connections the
// transfer opened, so the next request on this pair goes over the same connection when it is
// still open; one thread uses a pair at a time.
struct Channel {
  Easy easy;
  Multi multi;
};

// The TLS sessions (and resolved names) of one client, shared by all its channels across
// threads, so a new connection resumes a session instead of a full handshake. Connections
// themselves stay with their channel: libcurl does not share a connection cache between threads
// that run transfers at the same time.
class SessionShare {
 public:
  SessionShare() {
    initCurlOnce();
    m_share = curl_share_init();
    if (!m_share) return;
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &SessionShare::lock);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &SessionShare::unlock);
    curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  }
  ~SessionShare() { curl_share_cleanup(m_share); }
  SessionShare(const SessionShare&) = delete;
  SessionShare& operator=(const SessionShare&) = delete;
  CURLSH* handle() const { return m_share; }

 private:
  std::mutex& mutexFor(curl_lock_data data) {
    return data == CURL_LOCK_DATA_SSL_SESSION ? m_sessions : data == CURL_LOCK_DATA_DNS ? m_names : m_rest;
  }
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<SessionShare*>(self)->mutexFor(data).lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<SessionShare*>(self)->mutexFor(data).unlock();
  }

  CURLSH* m_share = nullptr;
  std::mutex m_sessions;
  std::mutex m_names;
  std::mutex m_rest;
};

// Channels not in use, most recently used last. More idle ones than this are closed: a burst
// of parallel requests leaves no lasting crowd of open connections.
constexpr std::size_t kMaxIdleChannels = 8;

}  // namespace

struct HttpClient::Impl {
  std::string roots;  // every trusted root, PEM, one after the other
  bool haveRoots = false;
  // Declared before the channels: every transfer handle that uses the share goes first.
  SessionShare share;
  mutable std::mutex idleMutex;
  mutable std::vector<std::unique_ptr<Channel>> idle;  // guarded by idleMutex

  std::unique_ptr<Channel> takeChannel() const;
  void giveBack(std::unique_ptr<Channel> channel) const;
  HttpResponse once(const HttpRequest& request, const Target& target, std::string* redirect) const;
  HttpResponse run(Channel& channel, const HttpRequest& request, const Target& target, std::string* redirect) const;

  ~Impl() {
    std::lock_guard lock(idleMutex);
    idle.clear();
  }
};

std::unique_ptr<Channel> HttpClient::Impl::takeChannel() const {
  {
    std::lock_guard lock(idleMutex);
    if (!idle.empty()) {
      std::unique_ptr<Channel> channel = std::move(idle.back());
      idle.pop_back();
      return channel;
    }
  }
  auto channel = std::make_unique<Channel>();
  channel->easy.reset(curl_easy_init());
  channel->multi.reset(curl_multi_init());
  if (!channel->easy || !channel->multi)
    throw TransportError(TransportFailure::Other, "Netzwerkfehler: libcurl nicht verfügbar");
  return channel;
}

// The handle forgets the finished request (its buffers and callbacks pointed into it) but keeps
// its open connection, TLS session and resolved names.
void HttpClient::Impl::giveBack(std::unique_ptr<Channel> channel) const {
  curl_easy_reset(channel->easy.get());
  std::lock_guard lock(idleMutex);
  idle.push_back(std::move(channel));
  if (idle.size() > kMaxIdleChannels) idle.erase(idle.begin());
}

HttpClient::HttpClient(const std::vector<std::string>& rootCertificatesPem) : m_impl(std::make_unique<Impl>()) {
  initCurlOnce();
  for (const std::string& pem : rootCertificatesPem) {
    if (pem.find("-----BEGIN CERTIFICATE-----") == std::string::npos) continue;
    m_impl->roots += pem;
    if (pem.back() != '\n') m_impl->roots += '\n';
    m_impl->haveRoots = true;
  }
}

HttpClient::~HttpClient() = default;

// A channel whose transfer failed is closed with what it held: its connection may be in any state.
HttpResponse HttpClient::Impl::once(const HttpRequest& request, const Target& target, std::string* redirect) const {
  std::unique_ptr<Channel> channel = takeChannel();
  HttpResponse response = run(*channel, request, target, redirect);
  giveBack(std::move(channel));
  return response;
}

HttpResponse HttpClient::Impl::run(Channel& channel, const HttpRequest& request, const Target& target,
                                   std::string* redirect) const {
  CURL* h = channel.easy.get();
  CURLM* multi = channel.multi.get();
  Transfer transfer;
  transfer.request = &request;
  transfer.handle = h;
  char errorText[CURL_ERROR_SIZE] = {0};

  setOrThrow(curl_easy_setopt(h, CURLOPT_URL, request.url.c_str()));
  setOrThrow(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"));
  setOrThrow(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L));
  setOrThrow(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
  setOrThrow(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText));
  setOrThrow(
      curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(1, request.timeout.count()))));
  setOrThrow(curl_easy_setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1"));
  // gzip only: cheap for a server to produce and for us to unpack, unlike brotli.
  setOrThrow(curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip"));
  if (share.handle()) setOrThrow(curl_easy_setopt(h, CURLOPT_SHARE, share.handle()));

  if (target.scheme == "https") {
    // Only the given roots: no CA file, no CA directory, nothing of the system's store.
    curl_blob blob{};
    blob.data = const_cast<char*>(roots.data());
    blob.len = roots.size();
    blob.flags = CURL_BLOB_COPY;
    setOrThrow(curl_easy_setopt(h, CURLOPT_CAINFO, nullptr));
    setOrThrow(curl_easy_setopt(h, CURLOPT_CAPATH, nullptr));
    setOrThrow(curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob));
    setOrThrow(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
    setOrThrow(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
    setOrThrow(curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, 0L));
  }

  // A cap known in advance fails before the body arrives.
  setOrThrow(curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes)));
  setOrThrow(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onWrite));
  setOrThrow(curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer));
  setOrThrow(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader));
  setOrThrow(curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer));
  setOrThrow(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L));
  setOrThrow(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress));
  setOrThrow(curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer));

  const bool hasBody = !request.body.empty() || request.method == "POST" || request.method == "PUT";
  if (request.method == "GET") {
    setOrThrow(curl_easy_setopt(h, CURLOPT_HTTPGET, 1L));
  } else if (request.method == "HEAD") {
    setOrThrow(curl_easy_setopt(h, CURLOPT_NOBODY, 1L));
  } else {
    if (request.method != "POST") setOrThrow(curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str()));
  }
  if (hasBody && request.method != "GET" && request.method != "HEAD") {
    setOrThrow(curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())));
    setOrThrow(curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data()));
  }

  HeaderList headers;
  auto addHeader = [&headers](const std::string& header) {
    curl_slist* next = curl_slist_append(headers.get(), header.c_str());
    if (!next) throw TransportError(TransportFailure::Other, "Netzwerkfehler: kein Speicher für Kopfzeilen");
    if (next != headers.get()) {
      static_cast<void>(headers.release());
      headers.reset(next);
    }
  };
  for (const std::string& header : request.headers) {
    if (!validHeader(header)) throw TransportError(TransportFailure::Refused, "Netzwerkfehler: ungültige Kopfzeile");
    addHeader(header);
  }
  addHeader("Expect:");  // no 100-continue round trip before uploads
  setOrThrow(curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()));

  if (stopRequested(request))
    throw TransportError(TransportFailure::Aborted,
                         "Netzwerkfehler: Anfrage abgebrochen (" + request.method + " " + target.display + ")");

  // The multi loop wakes every few milliseconds, so an abort ends even a silent transfer fast
  // (curl's own loop may sleep a second between progress calls).
  if (curl_multi_add_handle(multi, h) != CURLM_OK)
    throw TransportError(TransportFailure::Other, "Netzwerkfehler: libcurl nicht verfügbar");
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    CURLMcode mc = curl_multi_perform(multi, &running);
    if (mc != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
    if (running == 0) {
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE) result = message->data.result;
      break;
    }
    if (stopRequested(request)) {
      transfer.aborted = true;
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
  }
  curl_multi_remove_handle(multi, h);
  if (result != CURLE_OK) fail(result, transfer, target, errorText);

  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  transfer.response.status = status;
  char* contentType = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    transfer.response.contentType = contentType;
  if (redirect && status >= 300 && status < 400) {
    char* location = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) *redirect = location;
  }
  return std::move(transfer.response);
}

HttpResponse HttpClient::perform(const HttpRequest& request) const {
  const Target first = checkTarget(request.url, m_impl->haveRoots);
  HttpRequest current = request;
  Target target = first;
  for (int hop = 0;; ++hop) {
    std::string location;
    HttpResponse response = m_impl->once(current, target, &location);
    if (location.empty()) return response;
    // Redirects stay on the same server: headers such as the access token must not follow
    // the answer of a server to somewhere else.
    const Target next = checkTarget(location, m_impl->haveRoots);
    if (next.scheme != first.scheme || next.host != first.host || next.port != first.port)
      throw TransportError(TransportFailure::Refused,
                           "Netzwerkfehler: Weiterleitung zu einem anderen Server abgelehnt (" + target.display +
                               " → " + next.display + ")");
    if (hop + 1 >= kMaxRedirects)
      throw TransportError(TransportFailure::Other, "Netzwerkfehler: zu viele Weiterleitungen (" + first.display + ")");
    if (response.status == 303 || ((response.status == 301 || response.status == 302) && current.method == "POST")) {
      current.method = "GET";
      current.body.clear();
    }
    current.url = location;
    target = next;
  }
}

}  // namespace diz::native::net
