/*
 * Parses the client's JSON media source into a server name, a media id and, for an encrypted file,
 * its description. parse picks the form and leaves the address to parseMxc. Problems surface as
 * NativeError before anything is requested.
 */
#include "exchange/media_source.h"

#include "event/json_fields.h"
#include "event/matrix_id.h"
#include "net/json.h"
#include "runtime/native_error.h"

#include <string_view>

namespace diz::native {

namespace {

constexpr std::size_t kMaxSourceBytes = 16384;
constexpr std::size_t kMaxMediaIdBytes = 255;

// The set excludes '/', '.', '%' and '?', so an id stays a single path segment.
bool isMediaId(std::string_view id) {
  if (id.empty() || id.size() > kMaxMediaIdBytes) return false;
  for (const char c : id) {
    const bool allowed =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

MxcUri MediaSource::parseMxc(const std::string& uri) {
  constexpr std::string_view kScheme = "mxc://";
  std::string_view rest(uri);
  if (!rest.starts_with(kScheme)) throw NativeError("Ungültige Medienadresse: keine mxc-Adresse");
  rest.remove_prefix(kScheme.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) throw NativeError("Ungültige Medienadresse: Medienkennung fehlt");
  const std::string_view server = rest.substr(0, slash);
  const std::string_view mediaId = rest.substr(slash + 1);
  if (!isServerName(server)) throw NativeError("Ungültige Medienadresse: unzulässiger Servername");
  if (!isMediaId(mediaId)) throw NativeError("Ungültige Medienadresse: unzulässige Medienkennung");
  // The views point into uri, so the parts are copied into strings of their own.
  return MxcUri{std::string(server), std::string(mediaId)};
}

MediaSource MediaSource::parse(const std::string& sourceJson) {
  if (sourceJson.size() > kMaxSourceBytes) throw NativeError("Medienquelle ist zu groß");
  // With exceptions switched off, broken JSON comes back as a discarded value, tested next.
  const Json source = Json::parse(sourceJson, nullptr, false);
  if (source.is_discarded() || !source.is_object()) throw NativeError("Medienquelle ist kein JSON-Objekt");
  // An object under "file" wins over a "url" beside it. Its key and hash are not examined until
  // EncryptedFile::decrypt.
  if (const Json* file = jsonObject(source, "file")) {
    const std::string* url = jsonString(*file, "url");
    if (!url) throw NativeError("Verschlüsselte Medienquelle ohne \"url\"");
    return MediaSource{parseMxc(*url), *file};
  }
  const std::string* url = jsonString(source, "url");
  if (!url) throw NativeError("Medienquelle ohne \"url\" oder \"file\"");
  return MediaSource{parseMxc(*url), std::nullopt};
}

}  // namespace diz::native
