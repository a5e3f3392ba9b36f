// The mirror engine against the in-process fake home server: a store in a temporary folder, a
// seeded account's mirror, and other accounts' clients acting in the same rooms.
#pragma once

#include "mirror_fixtures.h"

#include "fake_homeserver.h"
#include "handle/mirror_object.h"
#include "mirror/mirror_core.h"
#include "mirror/mirror_opening.h"
#include "net/matrix_client.h"

#include <memory>
#include <string>
#include <vector>

namespace diz::native::testing {

class MirrorServerTest : public ::testing::Test {
 protected:
  OpeningPlace place(const std::string& storeName = "diz_native_store") const {
    return OpeningPlace{m_server.baseUrl(), {m_server.caPem()}, m_dir.sub(storeName), kStoreKey};
  }
  DizSpiegel openAs(const diz::testing::SeededUser& user, const std::string& storeName = "diz_native_store") const {
    return MirrorOpening::afterLogin(place(storeName), user.userId, user.deviceId, user.accessToken);
  }
  static MirrorCore& core(const DizSpiegel& m) { return m.as<MirrorObject>().core(); }

  // Another account's client, as the test's second user.
  net::MatrixClient clientOf(const diz::testing::SeededUser& user) const {
    return net::MatrixClient(std::make_shared<net::HttpClient>(std::vector<std::string>{m_server.caPem()}),
                             m_server.baseUrl(), user.accessToken);
  }
  static std::string roomPath(const std::string& roomId, const std::string& rest) {
    return "/_matrix/client/v3/rooms/" + net::MatrixClient::escape(roomId) + rest;
  }

  diz::testing::FakeHomeserver m_server;
  TempDir m_dir;
};

}  // namespace diz::native::testing
