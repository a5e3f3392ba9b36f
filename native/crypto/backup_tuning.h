// How the key backup talks to the server. Tests lower the limit; the product uses the defaults.
#pragma once

#include <cstddef>

namespace diz::native::crypto {

struct BackupTuning {
  // What one answer of the backup's keys may weigh: a backup beyond it (about 18,600 sessions at
  // 900 bytes each under the general limit of an answer) is fetched room by room.
  std::size_t keysAnswerBytes = std::size_t{16} << 20;
};

}  // namespace diz::native::crypto
