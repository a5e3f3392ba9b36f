// The native object behind a DizSession handle: a session taken over for one signed-in user.
#pragma once

#include "net/matrix_client.h"
#include "runtime/ref_counted.h"

#include <memory>
#include <string>

namespace diz::native {

class SessionObject : public RefCounted {
 public:
  SessionObject(std::shared_ptr<net::MatrixClient> client, std::string userId, std::string deviceId)
      : m_client(std::move(client)), m_userId(std::move(userId)), m_deviceId(std::move(deviceId)) {}

  net::MatrixClient& client() const { return *m_client; }
  const std::string& userId() const { return m_userId; }
  const std::string& deviceId() const { return m_deviceId; }

  std::int32_t externalSize() const override { return static_cast<std::int32_t>(sizeof(SessionObject)); }

 private:
  std::shared_ptr<net::MatrixClient> m_client;
  std::string m_userId;
  std::string m_deviceId;
};

}  // namespace diz::native
