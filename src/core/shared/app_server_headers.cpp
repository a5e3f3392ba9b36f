#include "shared/app_server_headers.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"

#include <functional>

namespace diz::shared {

QMap<QString, QString> authorizedAppServerHeaders(const std::optional<QString>& contentType) {
  backend::DizBackend& backend = backend::DizBackend::instance();
  const std::function<QMap<QString, QString>()> proof = backend.graph().backendSlots().installationProofHeaders;
  QMap<QString, QString> headers = proof ? proof() : QMap<QString, QString>{};
  if (const std::optional<QString> token = backend.graph().mirrorService().accessToken(); token && !token->isEmpty())
    headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
  if (contentType) headers.insert(QStringLiteral("Content-Type"), *contentType);
  return headers;
}

}  // namespace diz::shared
