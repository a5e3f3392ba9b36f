/*
 * Registers the upload, download, thumbnail and limit routes, with handlers that share one
 * ServerState by reference, so the state must outlive them. An upload stores its bytes in
 * state.media under a new id and answers an mxc URI; download and thumbnail take the server name
 * and id from the path and look the bytes up again. Media under another server name is not found,
 * as nothing is fetched from elsewhere. Refusals are thrown as MatrixError.
 */
#include "media_endpoints.h"

#include "matrix_error.h"

#include <charconv>

namespace diz::testing::homeserver {
namespace {

// The file name as it may stand in a Content-Disposition header: printable ASCII without quotes
// or backslashes; anything else becomes '_'.
std::string headerSafe(const std::string& name) {
  std::string out;
  // Works byte by byte, so the result keeps the length of the name, and a UTF-8 "ä" of two bytes
  // becomes "__".
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    out.push_back(u >= 0x20 && u < 0x7f && c != '"' && c != '\\' ? c : '_');
  }
  return out;
}

Reply download(Call& call, const ServerState& state) {
  if (call.param(0) != state.serverName) throw MatrixError::notFound("Not found");
  const StoredMedia* media = state.media.find(call.param(1));
  if (media == nullptr) throw MatrixError::notFound("Not found");
  Reply reply;
  reply.body = media->bytes;
  reply.contentType = media->contentType;
  // rfind with position 0 tests for a prefix only. "image/png" is shown inline and "text/html" is
  // an attachment; so is "text/plain; charset=utf-8", because text/plain must match as a whole.
  const bool inlineType = media->contentType.rfind("image/", 0) == 0 || media->contentType.rfind("video/", 0) == 0 ||
                          media->contentType.rfind("audio/", 0) == 0 || media->contentType == "text/plain";
  std::string disposition = inlineType ? "inline" : "attachment";
  if (!media->fileName.empty()) disposition += "; filename=\"" + headerSafe(media->fileName) + "\"";
  reply.headers.emplace_back("Content-Disposition", disposition);
  reply.headers.emplace_back("Content-Security-Policy", "sandbox; default-src 'none';");
  return reply;
}

// A thumbnail's size: a positive integer.
int dimension(const Call& call, const char* name) {
  const auto text = call.query(name);
  if (!text) throw MatrixError::missingParam(std::string("Missing integer query parameter '") + name + "'");
  int value = 0;
  // The whole text must be the number: "96" passes, "96px" stops at the p, an empty or overflowing
  // value sets the error code, and "0" or "-5" fails the last test.
  const auto [end, failed] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (failed != std::errc() || end != text->data() + text->size() || value <= 0) {
    throw MatrixError::invalidParam(std::string("Query parameter '") + name + "' must be a positive integer");
  }
  return value;
}

// Only images can be scaled; the answer is an image, here the original (no scaling).
Reply thumbnail(Call& call, const ServerState& state) {
  // Both are called for their exceptions only; the sizes are not used. A bad size is therefore
  // reported even when the media does not exist.
  dimension(call, "width");
  dimension(call, "height");
  const std::string method = call.query("method").value_or("scale");
  if (method != "scale" && method != "crop") {
    throw MatrixError::invalidParam("Query parameter 'method' must be one of [crop, scale]");
  }
  if (call.param(0) != state.serverName) throw MatrixError::notFound("Not found");
  const StoredMedia* media = state.media.find(call.param(1));
  if (media == nullptr) throw MatrixError::notFound("Not found");
  if (media->contentType.rfind("image/", 0) != 0) throw MatrixError(400, "M_UNKNOWN", "Cannot thumbnail this media");
  Reply reply;
  reply.body = media->bytes;
  reply.contentType = media->contentType;
  reply.headers.emplace_back("Content-Disposition", "inline");
  reply.headers.emplace_back("Content-Security-Policy", "sandbox; default-src 'none';");
  return reply;
}

}  // namespace

void MediaEndpoints::add(Router& router, ServerState& state) {
  router.add("POST", "/_matrix/media/v3/upload", Access::SignedIn, [&state](Call& call) {
    const std::string& bytes = call.request().body;
    // The limit is 52,428,800 bytes; a body of exactly that size is still accepted.
    if (bytes.size() > kMaxUpload) throw MatrixError(413, "M_TOO_LARGE", "Upload too large");
    std::string contentType = call.header("Content-Type");
    if (contentType.empty()) contentType = "application/octet-stream";
    const std::string mediaId = state.ids.mediaId();
    state.media.put(mediaId,
                    StoredMedia{bytes, contentType, call.query("filename").value_or(""), call.caller().userId});
    return Reply::json(Json{{"content_uri", "mxc://" + state.serverName + "/" + mediaId}});
  });
  const auto get = [&state](Call& call) { return download(call, state); };
  for (const std::string base : {"/_matrix/client/v1/media", "/_matrix/media/v3"}) {
    const Access access = base == "/_matrix/media/v3" ? Access::Anyone : Access::SignedIn;
    router.add("GET", base + "/download/{serverName}/{mediaId}", access, get);
    // The handler never reads {fileName}: the name in the answer is the one stored at upload.
    router.add("GET", base + "/download/{serverName}/{mediaId}/{fileName}", access, get);
    router.add("GET", base + "/thumbnail/{serverName}/{mediaId}", access,
               [&state](Call& call) { return thumbnail(call, state); });
  }
  router.add("GET", "/_matrix/client/v1/media/config", Access::SignedIn, [](Call&) {
    return Reply::json(Json{{"m.upload.size", kMaxUpload}});
  });
}

}  // namespace diz::testing::homeserver
