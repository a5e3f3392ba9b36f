// Encrypting an attachment for an encrypted room: AES-256-CTR under a fresh key and counter
// block, and the description ("file") that names the upload, the key as a JSON web key and the
// SHA-256 of the encrypted bytes, so that the receiver can check them before decrypting.
#pragma once

#include "net/json.h"

#include <string>

namespace diz::native::crypto {

struct EncryptedAttachment {
  std::string cipherText;
  Json description;  // without "url", which the upload gives
};

class AttachmentEncryption {
 public:
  static EncryptedAttachment encrypt(const std::string& plainText);
};

}  // namespace diz::native::crypto
