// Downloading media and thumbnails (operation 55) from the account's home server: the
// authenticated media paths when the server announces them (v1.11 or later, or the unstable
// feature that preceded it), else the older unauthenticated ones. Encrypted files are
// decrypted here.
#pragma once

#include "runtime/native_types.h"

#include <cstddef>
#include <string>

namespace diz::native {

class MirrorObject;

class MediaFetch {
 public:
  static constexpr std::size_t kMaxMediaBytes = std::size_t{64} << 20;
  static constexpr std::size_t kMaxThumbnailBytes = std::size_t{16} << 20;

  // The bytes of the source (see MediaSource); a thumbnail of at least width × height scaled
  // by the server when thumbnail is set. The server cannot scale an encrypted file, so that
  // answers the whole file decrypted. NativeError with the server's text on failure.
  static Bytes fetch(MirrorObject& mirror, const std::string& sourceJson, bool thumbnail, std::int32_t width,
                     std::int32_t height);
};

}  // namespace diz::native
