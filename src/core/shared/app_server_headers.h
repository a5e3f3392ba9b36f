#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace diz::shared {

// The headers of a request to the app server's own endpoints: the installation's proof headers
// (the account's BackendSlots),
// "Authorization" with the signed-in account's token when there is one (the app server lives on
// the account's home server host), and "Content-Type" when given. Fails with the backend's state
// error when none is installed.
QMap<QString, QString> authorizedAppServerHeaders(const std::optional<QString>& contentType = std::nullopt);

}  // namespace diz::shared
