#pragma once

#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

namespace diz::backend {

class NativeSessionProvider;

// Writes global account data on the native session, and remembers per type the content it
// last wrote.
class AccountDataApi {
 public:
  explicit AccountDataApi(NativeSessionProvider& sessions);

  // "writeAccountData". On failure the record of the type goes back to what it was and the
  // error is passed on.
  QCoro::Task<void> write(QString type, Json content);
  std::optional<Json> lastWritten(const QString& type) const;

 private:
  NativeSessionProvider& m_sessions;
  QHash<QString, Json> m_lastWritten;
  LifetimeToken m_lifetime{"AccountDataApi"};
};

}  // namespace diz::backend
