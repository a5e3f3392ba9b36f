// The content of a file message (m.image, m.video, m.audio, m.file) after its upload: body =
// file name, url, info {mimetype, size, w, h, duration, thumbnail_url, thumbnail_info}, with the
// client's extra content merged in (objects merge key by key, the extra content wins).
#pragma once

#include "net/json_fwd.h"

#include <cstdint>
#include <optional>
#include <string>

namespace diz::native {

struct FileMessageInput {
  std::string fileName;
  std::string mimeType;
  std::string msgtype;
  std::uint64_t size = 0;
  std::optional<std::int32_t> width, height, durationMs;
  std::string url;  // mxc URI of the upload
  struct Thumbnail {
    std::string url;
    std::string mimeType;
    std::uint64_t size = 0;
    std::optional<std::int32_t> width, height;
  };
  std::optional<Thumbnail> thumbnail;
};

class FileMessage {
 public:
  static Json content(const FileMessageInput& input, const Json& extra);
  // Merges patch into target: objects key by key, anything else replaces.
  static void mergeInto(Json& target, const Json& patch);
};

}  // namespace diz::native
