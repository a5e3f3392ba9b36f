#include "backend/vault/vault_ring_exchange.h"

#include "backend/composition/diz_backend.h"
#include "diz_error.h"
#include "backend/mirror/mirror_service.h"
#include "operations.h"

namespace diz::backend {

VaultRingExchange& VaultRingExchange::instance() {
  static VaultRingExchange* exchange = new VaultRingExchange(mirrorServiceFunctions());
  return *exchange;
}

VaultRingExchange::Functions VaultRingExchange::mirrorServiceFunctions() {
  Functions f;
  f.mirrorHandle = []() -> bridge::DizSpiegel {
    const std::optional<bridge::DizSpiegel> handle = MirrorService::instance().handle();
    if (!handle) throw StateError(QStringLiteral("Kein Spiegel geöffnet — Schlüsselringe sind nicht erreichbar"));
    return *handle;
  };
  f.ownUserId = []() -> QString {
    DizBackend::instance();
    return MirrorService::instance().userId().value_or(QString());
  };
  f.deviceId = []() -> QCoro::Task<QString> {
    const std::optional<bridge::DizSpiegel> handle = MirrorService::instance().handle();
    if (!handle) co_return QString();
    const std::optional<QString> id = co_await bridge::nativeDeviceId(*handle);
    co_return id.value_or(QString());
  };
  return f;
}

}  // namespace diz::backend
