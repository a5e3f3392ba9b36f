#include "backend/vault/vault_ring_exchange.h"

#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "diz_error.h"
#include "operations.h"

namespace diz::backend {

VaultRingExchange::Functions VaultRingExchange::mirrorServiceFunctions(MirrorService& account) {
  MirrorService* const mirror = &account;
  Functions f;
  f.mirrorHandle = [mirror]() -> bridge::DizSpiegel {
    const std::optional<bridge::DizSpiegel> handle = mirror->handle();
    if (!handle) throw StateError(QStringLiteral("Kein Spiegel geöffnet — Schlüsselringe sind nicht erreichbar"));
    return *handle;
  };
  f.ownUserId = [mirror]() -> QString {
    DizBackend::instance();
    return mirror->userId().value_or(QString());
  };
  f.deviceId = [mirror]() -> QCoro::Task<QString> {
    const std::optional<bridge::DizSpiegel> handle = mirror->handle();
    if (!handle) co_return QString();
    const std::optional<QString> id = co_await bridge::nativeDeviceId(*handle);
    co_return id.value_or(QString());
  };
  return f;
}

}  // namespace diz::backend
