/*
 * Downloads a media file or a server-scaled thumbnail and decrypts it when its source carries an
 * encryption description. The source is parsed first, then the server's support for authenticated
 * media is looked up in a one-row table or asked for, and that answer picks the request path. If
 * the server turns out not to know the newer path, the stored answer is corrected and the older
 * path is tried within the same call. The database lock is held only around the table accesses,
 * not during requests.
 */
#include "exchange/media_fetch.h"

#include "event/json_fields.h"
#include "exchange/encrypted_file.h"
#include "exchange/media_source.h"
#include "handle/mirror_object.h"
#include "net/json.h"
#include "runtime/native_error.h"
#include "store/database.h"
#include "timeline/server_call.h"

#include <charconv>
#include <chrono>

namespace diz::native {

namespace {

// Five minutes, long enough for a large file on a slow connection.
constexpr std::chrono::milliseconds kMediaTimeout{300000};
// What the server announces is asked again after this long.
constexpr std::int64_t kFeaturesKeptMs = std::int64_t{3600} * 1000;

// The CHECK on id permits a single row, so INSERT OR REPLACE overwrites the previous answer
// instead of adding another. Both functions that use the table create it first, so neither depends
// on the other having run.
constexpr const char* kFeaturesTable =
    "CREATE TABLE IF NOT EXISTS exchange_server_features (id INTEGER PRIMARY KEY CHECK (id = 1),"
    " authenticated_media INTEGER NOT NULL, checked_ms INTEGER NOT NULL)";

// "v1.11" and later.
bool isAuthenticatedMediaVersion(const std::string& version) {
  // The shortest form let through has four characters, such as "v1.1"; names like "r0.6.1" fail on
  // the first letter.
  if (version.size() < 4 || version[0] != 'v') return false;
  const std::size_t dot = version.find('.');
  if (dot == std::string::npos) return false;
  int major = 0;
  int minor = 0;
  const char* begin = version.data();
  const char* end = begin + version.size();
  const auto majorAt = std::from_chars(begin + 1, begin + dot, major);
  const auto minorAt = std::from_chars(begin + dot + 1, end, minor);
  // Both numbers must be consumed up to their end, so "v1.11-x" is refused. Minor versions compare
  // as numbers: "v1.11" gives 1 and 11 and passes, "v1.9" gives 9 and does not, "v2.0" passes
  // through its major number.
  if (majorAt.ptr != begin + dot || minorAt.ptr != end) return false;
  return major > 1 || (major == 1 && minor >= 11);
}

bool announcesAuthenticatedMedia(const Json& versions) {
  if (const Json* list = jsonArray(versions, "versions")) {
    for (const Json& v : *list) {
      if (v.is_string() && isAuthenticatedMediaVersion(v.get_ref<const std::string&>())) return true;
    }
  }
  // Reached only when no listed version suffices. A flag that is absent or not a boolean counts as
  // not announced.
  const Json* unstable = jsonObject(versions, "unstable_features");
  const Json* flag = unstable ? jsonMember(*unstable, "org.matrix.msc3916.stable") : nullptr;
  return flag && flag->is_boolean() && flag->get<bool>();
}

void rememberFeatures(store::Database& db, bool authenticated) {
  std::lock_guard lock(db.lock());
  db.exec(kFeaturesTable);
  db.statement(
        "INSERT OR REPLACE INTO exchange_server_features (id, authenticated_media, checked_ms) VALUES (1, ?1, ?2)")
      ->bindFlag(1, authenticated)
      .bind(2, nowMillis())
      .run();
}

// From the store while fresh, else GET /_matrix/client/versions.
bool authenticatedMedia(MirrorObject& mirror) {
  store::Database& db = mirror.db();
  {
    // This scope ends before the request below, so other users of the store do not wait for the
    // server.
    std::lock_guard lock(db.lock());
    db.exec(kFeaturesTable);
    auto q = db.statement("SELECT authenticated_media FROM exchange_server_features WHERE id = 1 AND checked_ms > ?1");
    // With a clock at 10,000,000 ms the row must be newer than 6,400,000 ms; an older one yields
    // no row and the server is asked again.
    q->bind(1, nowMillis() - kFeaturesKeptMs);
    if (q->step()) return q->integer(0) != 0;
  }
  const Json versions = serverCall("Serverversionen", [&] { return mirror.client().get("/_matrix/client/versions"); });
  const bool authenticated = announcesAuthenticatedMedia(versions);
  rememberFeatures(db, authenticated);
  return authenticated;
}

}  // namespace

Bytes MediaFetch::fetch(MirrorObject& mirror, const std::string& sourceJson, bool thumbnail, std::int32_t width,
                        std::int32_t height) {
  const MediaSource source = MediaSource::parse(sourceJson);
  // An encrypted source takes the download path and the larger size limit even when a thumbnail
  // was asked for, and its width and height are then not checked.
  const bool scaled = thumbnail && !source.encryption;
  if (scaled && (width <= 0 || height <= 0)) throw NativeError("Vorschaubild: Breite und Höhe fehlen");

  const std::string tail = std::string(scaled ? "/thumbnail/" : "/download/") +
                           net::MatrixClient::escape(source.uri.server) + "/" +
                           net::MatrixClient::escape(source.uri.mediaId);
  net::Query query;
  if (scaled) query = {{"width", std::to_string(width)}, {"height", std::to_string(height)}, {"method", "scale"}};
  net::CallOptions options;
  options.timeout = kMediaTimeout;
  options.maxResponseBytes = scaled ? kMaxThumbnailBytes : kMaxMediaBytes;

  std::string body = serverCall("Medien laden", [&] {
    if (authenticatedMedia(mirror)) {
      try {
        return mirror.client().getBytes("/_matrix/client/v1/media" + tail, query, true, options).first;
      } catch (const net::MatrixError& error) {
        // Announced, yet the server does not know the path after all.
        if (!error.unknownPath()) throw;
        // Storing false with a new timestamp sends the calls of the next hour straight to the
        // older path, sparing them the failing attempt.
        rememberFeatures(mirror.db(), false);
      }
    }
    // The older paths take no token.
    return mirror.client().getBytes("/_matrix/media/v3" + tail, query, false, options).first;
  });
  // Runs on the complete body, because the hash covers the whole ciphertext.
  if (source.encryption) body = EncryptedFile::decrypt(*source.encryption, body);
  return Bytes(body.begin(), body.end());
}

}  // namespace diz::native
