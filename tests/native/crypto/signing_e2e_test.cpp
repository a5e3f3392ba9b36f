// The cross-signing keys between two devices of one account over the fake home server: the
// first device makes the identity and puts its private keys into secret storage, the second
// takes them back with the recovery key, signs itself, and another account then finds it
// cross-signed; the keys only travel encrypted in account data.
#include "mirror_server_fixture.h"

#include "crypto/account_data_access.h"
#include "crypto/cross_signing.h"
#include "crypto/device_encryption.h"
#include "crypto/recovery_key.h"
#include "crypto/secret_storage.h"
#include "crypto/secure_random.h"
#include "crypto/signing_server.h"
#include "exchange/signing_handlers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace diz::native::testing {
namespace {

class SigningE2eTest : public MirrorServerTest {
 protected:
  // The mirror's identity engine, as the operations build it.
  struct Engine {
    explicit Engine(const DizSpiegel& m)
        : mirror(m.as<MirrorObject>()),
          server(crypto::matrixSigningServer(mirror.client())),
          signing(mirror.db(), *server, mirror.encryption()->ownDevice()) {
      mirror.encryption()->uploadDeviceKeys();
    }
    MirrorObject& mirror;
    std::unique_ptr<crypto::SigningServer> server;
    crypto::CrossSigning signing;
  };

  std::shared_ptr<crypto::AccountDataAccess> accountDataOf(const diz::testing::SeededUser& user) const {
    return crypto::matrixAccountData(std::make_shared<net::MatrixClient>(
                                         std::make_shared<net::HttpClient>(std::vector<std::string>{m_server.caPem()}),
                                         m_server.baseUrl(), user.accessToken),
                                     user.userId);
  }
  crypto::SecretStorage storageOf(const diz::testing::SeededUser& user) const {
    return crypto::SecretStorage(accountDataOf(user));
  }
};

TEST_F(SigningE2eTest, ASecondDeviceSignsItselfWithTheKeysFromSecretStorage) {
  const diz::testing::SeededUser carla = m_server.seedUserWithRooms("carla", 0, 0);
  const diz::testing::SeededUser dirk = m_server.seedUserWithRooms("dirk", 0, 0);
  const DizSpiegel first = openAs(carla, "first");
  const DizSpiegel second = MirrorOpening::withPassword(place("second"), carla.userId, carla.password, "Zweitgerät");
  const DizSpiegel other = openAs(dirk, "dirk");
  Engine one(first);
  Engine two(second);
  Engine judge(other);
  const std::string secondDevice = two.mirror.deviceId();
  ASSERT_NE(secondDevice, carla.deviceId);

  ASSERT_EQ(one.signing.createIdentity(), "Signaturidentität angelegt, Gerät signiert");
  crypto::SecretStorage storage = storageOf(carla);
  const crypto::SecretKey key = storage.addKey(crypto::secureRandom(32));
  storage.setDefaultKey(key.id);
  const std::string recoveryKey = crypto::encodeRecoveryKey(key.bytes);
  EXPECT_EQ(storeSigningKeys(one.mirror, storage, key), 3u);

  // Each private key is in account data only as ciphertext under the storage key.
  const std::optional<Json> stored = accountDataOf(carla)->get("m.cross_signing.self_signing");
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE((*stored)["encrypted"].contains(key.id)) << stored->dump();

  EXPECT_FALSE(judge.signing.checkPeer(carla.userId, secondDevice).has_value());
  EXPECT_TRUE(judge.signing.checkPeer(carla.userId, carla.deviceId).has_value());
  EXPECT_THROW(two.signing.signOwnDevice(), crypto::CryptoError);

  const crypto::SecretStorage again = storageOf(carla);
  EXPECT_EQ(adoptSigningKeys(two.mirror, again, again.openDefaultKey(recoveryKey)), 3u);
  two.signing.signOwnDevice();
  const std::optional<crypto::PeerTrust> seen = judge.signing.checkPeer(carla.userId, secondDevice);
  ASSERT_TRUE(seen.has_value());
  EXPECT_FALSE(seen->verified);
  const std::optional<crypto::PeerTrust> own = two.signing.checkPeer(carla.userId, carla.deviceId);
  ASSERT_TRUE(own.has_value());
  EXPECT_TRUE(own->verified);
}

}  // namespace
}  // namespace diz::native::testing
