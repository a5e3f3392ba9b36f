// Taking over a session and opening an account's mirror: the store opened with its key and
// checked for its owner, the API client made with exactly the given root certificates.
#pragma once

#include "runtime/native_types.h"
#include "runtime/ref.h"

#include <memory>
#include <string>
#include <vector>

namespace diz::native {

namespace net {
class MatrixClient;
}
namespace store {
class Database;
}
class MirrorObject;

struct OpeningPlace {
  std::string homeServer;
  std::vector<std::string> rootCertificates;
  std::string storeDirectory;
  Opt<std::string> storeKey;
};

class MirrorOpening {
 public:
  // Operation 1: GET whoami must confirm the user (and the device, where the server names it).
  static DizSession takeOverSession(const std::string& homeServer, const std::string& userId,
                                    const std::string& deviceId, const std::string& accessToken,
                                    const std::vector<std::string>& rootCertificates);
  // Operation 41: from the stored device session; missing values are taken from the store's
  // own record of its owner. Needs no network.
  static DizSpiegel atStart(const OpeningPlace& place, const std::string& deviceSessionJson);
  // Operation 89.
  static DizSpiegel afterLogin(const OpeningPlace& place, const std::string& userId, const std::string& deviceId,
                               const std::string& accessToken);
  // Operation 30: m.login.password as userId; an empty password is refused without a request.
  static DizSpiegel withPassword(const OpeningPlace& place, const std::string& userId, const std::string& password,
                                 const std::string& deviceDisplayName);
  // Operation 31: m.login.token.
  static DizSpiegel withLoginToken(const OpeningPlace& place, const std::string& loginToken,
                                   const std::string& deviceDisplayName);

  // The object behind a DizSpiegel with both engines on the store: the timeline engine first,
  // then the mirror engine, which creates its tables and claims the store (superseding an older
  // mirror of it in this process).
  // pickleKey: what the room encryption pickles its sessions with.
  static Ref<MirrorObject> assemble(std::shared_ptr<net::MatrixClient> client, std::shared_ptr<store::Database> db,
                                    std::string userId, std::string deviceId, std::string pickleKey = {});

  static constexpr const char* kMissingKeyText = "Speicherschlüssel fehlt";
};

}  // namespace diz::native
