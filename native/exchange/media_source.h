// The media source the client passes to operation 55: {"url": "mxc://…"} for a plain file, or
// {"file": {"url": "mxc://…", "key": …, "iv": …, "hashes": …}} for an encrypted one. The mxc URI
// is taken apart strictly: a server name and a media id of allowed characters only, so that
// nothing in it can change the request path.
#pragma once

#include "net/json.h"

#include <optional>
#include <string>

namespace diz::native {

struct MxcUri {
  std::string server;
  std::string mediaId;
};

struct MediaSource {
  MxcUri uri;
  // The encrypted-file description (key, iv, hashes) of an encrypted file.
  std::optional<Json> encryption;

  // NativeError with a German text naming what is wrong.
  static MediaSource parse(const std::string& sourceJson);
  static MxcUri parseMxc(const std::string& uri);
};

}  // namespace diz::native
