// Decrypting an encrypted attachment: AES-256-CTR with the key (a JSON web key) and the counter
// block of its description, after the SHA-256 of the downloaded bytes matched the one it names.
#pragma once

#include "net/json_fwd.h"

#include <string>

namespace diz::native {

class EncryptedFile {
 public:
  // NativeError when the description is incomplete or of another kind, or the bytes are not
  // the ones it describes.
  static std::string decrypt(const Json& description, const std::string& cipherText);
};

}  // namespace diz::native
