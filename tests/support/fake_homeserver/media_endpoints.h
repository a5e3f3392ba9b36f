// Media: upload to an mxc URI, download (authenticated and the older unauthenticated path),
// thumbnails (of images only: the original bytes, with width, height and method checked) and
// the upload limit.
#pragma once

#include "router.h"
#include "server_state.h"

namespace diz::testing::homeserver {

class MediaEndpoints {
 public:
  static constexpr std::size_t kMaxUpload = 50u << 20;

  static void add(Router& router, ServerState& state);
};

}  // namespace diz::testing::homeserver
