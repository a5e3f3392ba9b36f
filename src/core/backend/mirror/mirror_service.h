#pragma once

#include "backend/base/lifetime_token.h"
#include "native_handle.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace diz::backend {

// The signed-in account as the backend reads it: user id, device id, access token, the mirror
// handle of the open native store and the one-shot ready signal of the opening attempt. One per
// account graph; its services read these through small functions each time, so a new token or
// a reopened store needs no new graph. For now it only holds these values.
class MirrorService : public QObject {
  Q_OBJECT

 public:
  explicit MirrorService(QObject* parent = nullptr);

  std::optional<QString> userId() const { return m_userId; }
  std::optional<QString> deviceId() const { return m_deviceId; }
  std::optional<QString> accessToken() const { return m_accessToken; }
  std::optional<bridge::DizSpiegel> handle() const { return m_handle; }

  void setSession(std::optional<QString> userId, std::optional<QString> deviceId, std::optional<QString> accessToken);
  void setHandle(std::optional<bridge::DizSpiegel> handle);

  // The ready signal: completed at the end of every opening attempt, whatever its outcome.
  bool isReady() const { return m_ready; }
  void completeReady();
  // Puts a new, open ready signal in place (the store was closed).
  void resetReady();
  // Completes when the ready signal is (or becomes) complete.
  QCoro::Task<void> ready();
  // Waits at most `limit` for the ready signal; true when it completed in time.
  QCoro::Task<bool> waitReady(std::chrono::milliseconds limit);

 signals:
  void readyCompleted();
  // The mirror handle was set or cleared.
  void handleChanged();

 private:
  std::optional<bridge::DizSpiegel> m_handle;
  bool m_ready = false;
  std::optional<QString> m_userId;
  std::optional<QString> m_deviceId;
  std::optional<QString> m_accessToken;
  LifetimeToken m_lifetime{"MirrorService"};
};

}  // namespace diz::backend
