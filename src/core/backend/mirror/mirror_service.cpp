#include "backend/mirror/mirror_service.h"

#include <QCoroSignal>

namespace diz::backend {

MirrorService::MirrorService(QObject* parent) : QObject(parent) {}

void MirrorService::setSession(std::optional<QString> userId, std::optional<QString> deviceId,
                               std::optional<QString> accessToken) {
  m_userId = std::move(userId);
  m_deviceId = std::move(deviceId);
  m_accessToken = std::move(accessToken);
}

void MirrorService::setHandle(std::optional<bridge::DizSpiegel> handle) {
  m_handle = std::move(handle);
  emit handleChanged();
}

void MirrorService::completeReady() {
  if (m_ready) return;
  m_ready = true;
  emit readyCompleted();
}

void MirrorService::resetReady() { m_ready = false; }

QCoro::Task<void> MirrorService::ready() {
  if (m_ready) co_return;
  co_await qCoro(this, &MirrorService::readyCompleted);
}

QCoro::Task<bool> MirrorService::waitReady(std::chrono::milliseconds limit) {
  if (m_ready) co_return true;
  const LifetimeGuard guard = m_lifetime.guard();
  const auto signalled = co_await qCoro(this, &MirrorService::readyCompleted, limit);
  guard.check();
  co_return signalled.has_value() || m_ready;
}

}  // namespace diz::backend
